/*
 * Runs the window, GL context, input and frame timing on top of SDL. Start brings up the
 * subsystems and render device its mode calls for; Run then repeats PumpEvents, Engine::Frame and
 * Present until the engine is asked to quit. HandleEvent turns SDL events into Input events and
 * window state. Outside windowed mode, time advances by a fixed step and the frame rate is not
 * held back. Shutdown undoes Start, and g_current keeps a second platform from starting beside the
 * first.
 */
#include "engine/platform/Platform.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Haptics.h"
#include "engine/render/GLRenderDevice.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/render/RenderSettings.h"

namespace tr {
namespace {

// The started platform, or null. Start refuses while another one holds it, and Shutdown clears it.
Platform* g_current = nullptr;
// Lives outside Platform so text input can be switched before a platform exists; Start applies it
// once the window is there.
bool g_textInput = false;

// Seconds on SDL's high-resolution counter. Its zero point is arbitrary, so only differences
// between two calls mean anything.
double Now() {
  return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

// Buttons not listed, such as the shoulder buttons, give nullopt, and HandleEvent drops them.
std::optional<PadButton> MapButton(Uint8 b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return PadButton::A;
    case SDL_CONTROLLER_BUTTON_B: return PadButton::B;
    case SDL_CONTROLLER_BUTTON_X: return PadButton::X;
    case SDL_CONTROLLER_BUTTON_Y: return PadButton::Y;
    case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_BACK: return PadButton::Back;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::DpadRight;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::DpadDown;
    default: return std::nullopt;
  }
}

// Sint16 goes down to -32768, which lands just below -1 after the division, hence the clamp.
float Axis(Sint16 v) { return std::clamp(static_cast<float>(v) / 32767.0f, -1.0f, 1.0f); }

}  // namespace

struct Platform::Impl {
  PlatformConfig config;
  bool started = false;
  // The flags given to SDL_InitSubSystem, kept so that Shutdown quits exactly those.
  Uint32 subsystems = 0;
  SDL_Window* window = nullptr;
  SDL_GLContext gl = nullptr;
  std::unique_ptr<RenderDevice> device;
  // Whether SDL accepted a swap interval, not whether the config asked for one.
  bool vsync = false;
  bool minimized = false;
  bool fullscreen = false;
  IntRect windowedRect;  // the window out of fullscreen, as last seen
  bool quit = false;
  double startTime = 0.0;
  // Seconds from Start to the end of the first Present; negative until then.
  double firstPresent = -1.0;
  // When NextFrameTime last ran. A negative value makes the next step a nominal length instead of
  // a measured one.
  double lastFrame = -1.0;
  double frameDeadline = 0.0;
  float ratioX = 1.0f, ratioY = 1.0f;  // drawable pixels per window point
  SDL_GameController* pad = nullptr;
  SDL_JoystickID padId = -1;
  // The two axes arrive in separate events, so the last raw pair is kept and shaped as a whole.
  glm::vec2 rawStick{0.0f};
  glm::vec2 stick{0.0f};
  SDL_FingerID finger = 0;
  bool fingerDown = false;

  void SetIcon(const PlatformConfig& c) const {
    // Four bytes per pixel: an icon of size 32 needs 32 * 32 * 4 = 4096 bytes. With any other
    // length the window's icon is left alone.
    const auto bytes = static_cast<std::size_t>(c.iconSize) * static_cast<std::size_t>(c.iconSize) * 4;
    if (c.iconSize <= 0 || c.iconRgba.size() != bytes) return;
    // SDL only reads the pixels while it takes the icon.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(c.iconRgba.data()), c.iconSize,
                                                           c.iconSize, 32, c.iconSize * 4, SDL_PIXELFORMAT_RGBA32);
    if (icon == nullptr) return;
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
  }

  // Tries desktop core 3.3 or, with `es`, ES 3.0. The attributes are reset first so that nothing
  // set for an earlier attempt carries over.
  bool CreateContext(bool es) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // The frame is drawn (multisampled, with depth) offscreen by the device;
    // the window only receives the resolved picture.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    gl = SDL_GL_CreateContext(window);
    return gl != nullptr;
  }

  // The displays as the placement reads them, the window starting on the
  // first (the primary).
  WindowPlacementInput PlacementInput() const {
    WindowPlacementInput in;
    const int count = SDL_GetNumVideoDisplays();
    for (int i = 0; i < count; ++i) {
      SDL_Rect r{0, 0, 0, 0};
      // Usable bounds leave out taskbars and docks; the full bounds are the fallback. A display
      // that reports neither is skipped, so an index into this list can differ from SDL's display
      // number.
      if (SDL_GetDisplayUsableBounds(i, &r) != 0 && SDL_GetDisplayBounds(i, &r) != 0) continue;
      float hdpi = 0.0f;
      if (SDL_GetDisplayDPI(i, nullptr, &hdpi, nullptr) != 0) hdpi = 0.0f;
      in.displays.push_back({{r.x, r.y, r.w, r.h}, hdpi});
    }
    in.designWidth = config.width;
    in.designHeight = config.height;
    in.sizeAsked = config.sizeAsked;
    in.fullscreenAsked = config.fullscreen;
    in.remembered = config.remembered;
    return in;
  }

  bool OpenSurface() {
    const bool windowed = config.mode == PlatformMode::Windowed;
    Uint32 flags = SDL_WINDOW_OPENGL;
    WindowPlacementInput placeIn;
    WindowPlacement place;
    // The size used offscreen, at least 1 by 1; in windowed mode PlaceWindow replaces it.
    place.rect = {0, 0, std::max(1, config.width), std::max(1, config.height)};
    if (windowed) {
      placeIn = PlacementInput();
      place = PlaceWindow(placeIn);
      flags |= SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
      if (place.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    } else {
      flags |= SDL_WINDOW_HIDDEN;
    }
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    // With no display reported there is nothing to place against, so SDL centres the window.
    const int x = windowed && !placeIn.displays.empty() ? place.rect.x : static_cast<int>(SDL_WINDOWPOS_CENTERED);
    const int y = windowed && !placeIn.displays.empty() ? place.rect.y : static_cast<int>(SDL_WINDOWPOS_CENTERED);
    window = SDL_CreateWindow(config.title.c_str(), x, y, place.rect.width, place.rect.height, flags);
    if (window == nullptr) {
      Log::Error("Platform: the {} window cannot be made: {}", windowed ? "game" : "offscreen", SDL_GetError());
      return false;
    }
    if (windowed) {
      SetIcon(config);
      // Now the frame around the window and a desktop's own scaling are
      // known: placed again with them when that changes the answer.
      int top = 0, left = 0, bottom = 0, right = 0;
      if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) == 0) placeIn.borders = {top, left, bottom, right};
      int dw = 0, dh = 0, ww = 0, wh = 0;
      SDL_GL_GetDrawableSize(window, &dw, &dh);
      SDL_GetWindowSize(window, &ww, &wh);
      // A drawable 2560 pixels wide in a window of 1280 points gives 2 pixels per point.
      if (ww > 0 && dw > 0) placeIn.pixelsPerPoint = static_cast<float>(dw) / static_cast<float>(ww);
      const WindowPlacement again = PlaceWindow(placeIn);
      if (!placeIn.displays.empty() && !(again.rect == place.rect)) {
        SDL_SetWindowSize(window, again.rect.width, again.rect.height);
        SDL_SetWindowPosition(window, again.rect.x, again.rect.y);
        place = again;
      }
      windowedRect = place.rect;
      const float dpi = placeIn.displays.empty() ? 0.0f
                                                 : placeIn.displays[static_cast<std::size_t>(place.display)].dpi;
      Log::Line("Platform: window at {},{} on display {} ({:.0f} dpi){}{}", place.rect.x, place.rect.y, place.display,
                dpi, place.restored ? ", as last time" : "", place.fullscreen ? ", fullscreen" : "");
    }
    // Desktop GL is tried first, then ES. On failure the window stays open here; Start calls
    // Shutdown, which destroys it.
    if (!CreateContext(false) && !CreateContext(true)) {
      Log::Error("Platform: no OpenGL 3.3 or OpenGL ES 3.0 context: {}", SDL_GetError());
      return false;
    }
    // The swap interval below applies to the current context, so this has to come first.
    SDL_GL_MakeCurrent(window, gl);
    if (windowed && config.vsync) {
      // -1 asks for adaptive vsync, which swaps a late frame at once instead of waiting for the
      // next refresh. Where that is refused, plain vsync is tried.
      vsync = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
    } else {
      SDL_GL_SetSwapInterval(0);
      vsync = false;
    }
    fullscreen = windowed && place.fullscreen;
    auto glDevice = std::make_unique<GLRenderDevice>(config.samples, config.render);
    RenderSettings::lowDetail = glDevice->softwarePath();
    Log::Line("Platform: {} {}x{}, {}, {} path, {}x multisampling", windowed ? "window" : "offscreen surface",
              place.rect.width, place.rect.height, glDevice->description(),
              glDevice->softwarePath() ? "software" : "GPU", glDevice->samples());
    device = std::move(glDevice);
    UpdateSize();
    return true;
  }

  // The windowed place, kept while out of fullscreen and not maximised.
  void NoteWindowedRect() {
    if (window == nullptr || config.mode != PlatformMode::Windowed || fullscreen) return;
    // SDL's flags are asked because the fullscreen field says nothing about a minimised or
    // maximised window, whose rectangle is not the one to return to.
    if ((SDL_GetWindowFlags(window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN)) != 0)
      return;
    SDL_GetWindowPosition(window, &windowedRect.x, &windowedRect.y);
    SDL_GetWindowSize(window, &windowedRect.width, &windowedRect.height);
  }

  // Publishes the drawable size in pixels through Screen and works out the factors
  // PointerFromMouse needs to turn window points into pixels. A zero size keeps the previous
  // values.
  void UpdateSize() {
    if (window == nullptr) return;
    int w = 0, h = 0, ww = 0, wh = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    SDL_GetWindowSize(window, &ww, &wh);
    if (w <= 0 || h <= 0) return;  // minimised windows can report 0
    Screen::width = w;
    Screen::height = h;
    ratioX = ww > 0 ? static_cast<float>(w) / static_cast<float>(ww) : 1.0f;
    ratioY = wh > 0 ? static_cast<float>(h) / static_cast<float>(wh) : 1.0f;
    Screen::pixelRatio = ratioX;
  }

  // Several window events can report the same change, so repeats stop at the first check and
  // listeners hear of it once. The state is updated before Invoke, so a listener already sees the
  // new size and minimised flag.
  void SetMinimized(bool on, Platform& self) {
    if (on == minimized) return;
    minimized = on;
    if (!on) {
      UpdateSize();
      lastFrame = -1.0;  // the time spent minimised is not game time
    }
    self.minimizedChanged.Invoke(on);
  }

  // Both flags matter: the engine's ends Run, while `quit` lets PumpEvents leave its wait for a
  // minimised window.
  void RequestQuit() {
    quit = true;
    if (Engine::Exists()) Engine::Get().RequestQuit();
  }

  // One pad is used at a time, so a further one is ignored while the first is open. The device
  // index only serves for opening; later events are matched by the instance id in padId.
  void OpenPad(int deviceIndex) {
    if (pad != nullptr || !SDL_IsGameController(deviceIndex)) return;
    pad = SDL_GameControllerOpen(deviceIndex);
    if (pad == nullptr) {
      Log::Line("Platform: gamepad {} cannot be opened: {}", deviceIndex, SDL_GetError());
      return;
    }
    padId = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    Input::SetPadConnected(true);
    // The rumble callback keeps this raw pointer, so it must be removed before the controller is
    // closed, as ClosePad does.
    SDL_GameController* p = pad;
    Haptics::SetRumble([p](float low, float high, int ms) {
      // Maps 0..1 to SDL's 16-bit range: 0.5 becomes 32767.5 and rounds to 32768.
      auto level = [](float v) { return static_cast<Uint16>(std::lround(std::clamp(v, 0.0f, 1.0f) * 65535.0f)); };
      SDL_GameControllerRumble(p, level(low), level(high), static_cast<Uint32>(std::max(ms, 0)));
    });
  }

  void ClosePad() {
    if (pad == nullptr) return;
    // Goes before the close because the callback holds the pad's pointer. Clearing it also drops
    // haptic steps still queued.
    Haptics::SetRumble(nullptr);
    SDL_GameControllerClose(pad);
    pad = nullptr;
    padId = -1;
    rawStick = stick = glm::vec2(0.0f);
    Input::SetPadConnected(false);
  }

  // Mouse positions come in window points: with ratioX at 2, x = 100 becomes pixel 200.
  void PointerFromMouse(InputEvent::Kind kind, int x, int y) {
    Input::Push({kind, {static_cast<float>(x) * ratioX, static_cast<float>(y) * ratioY}});
  }
  // SDL gives touch positions as fractions of the window, so 0.5 on a drawable 1920 wide becomes
  // 960. The window-point ratios play no part here.
  static void PointerFromFinger(InputEvent::Kind kind, float x, float y) {
    Input::Push({kind, {x * static_cast<float>(Screen::width), y * static_cast<float>(Screen::height)}});
  }
};

Platform::Platform() : impl_(std::make_unique<Impl>()) {}
Platform::~Platform() { Shutdown(); }

bool Platform::Start(const PlatformConfig& config) {
  if (impl_->started) Shutdown();
  if (g_current != nullptr) {
    Log::Write("Platform: another platform is already started");
    return false;
  }
  Impl& d = *impl_;
  // Clears what an earlier run left behind. Shutdown keeps values such as `quit` and firstPresent,
  // so they stay readable until this point.
  d = Impl{};
  d.config = config;
  d.startTime = Now();
  // Unless the config decides it, only a windowed platform listens for gamepads.
  const bool gamepads = config.gamepads.value_or(config.mode == PlatformMode::Windowed);
  Uint32 flags = SDL_INIT_EVENTS;
  if (config.mode != PlatformMode::NoRender) flags |= SDL_INIT_VIDEO;
  if (gamepads) flags |= SDL_INIT_GAMECONTROLLER;
  // SDL picks its video driver while the subsystem starts, so the hint must be in place before
  // SDL_InitSubSystem. It is reset on failure and in Shutdown, so a later windowed start gets the
  // usual driver.
  if (config.mode == PlatformMode::Headless) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  // Touches arrive as finger events; SDL's mouse copies of them are skipped.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_InitSubSystem(flags) != 0) {
    Log::Error("Platform: SDL cannot start: {}", SDL_GetError());
    if (config.mode == PlatformMode::Headless) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    return false;
  }
  d.subsystems = flags;
  g_current = this;
  // Set before the surface is opened: Shutdown returns at once when this is false, and a failed
  // OpenSurface would then leave its window and subsystems behind.
  d.started = true;
  if (config.mode == PlatformMode::NoRender) {
    Screen::width = std::max(1, config.width);
    Screen::height = std::max(1, config.height);
    Screen::pixelRatio = 1.0f;
    Screen::drawn = false;
    d.device = std::make_unique<NullRenderDevice>();
  } else if (!d.OpenSurface()) {
    Shutdown();
    return false;
  }
  if (config.mode != PlatformMode::NoRender) {
    // SDL can begin with text input already on, so the off state is set explicitly too.
    if (g_textInput)
      SDL_StartTextInput();
    else
      SDL_StopTextInput();
  }
  return true;
}

// Takes things down in reverse order: the device goes while its GL context still exists, then the
// context, then the window, and SDL's subsystems last. A second call, such as the destructor's
// after an explicit one, returns at the first check.
void Platform::Shutdown() {
  Impl& d = *impl_;
  if (!d.started) return;
  d.ClosePad();
  d.device.reset();
  if (d.gl != nullptr) SDL_GL_DeleteContext(d.gl);
  if (d.window != nullptr) SDL_DestroyWindow(d.window);
  d.gl = nullptr;
  d.window = nullptr;
  SDL_QuitSubSystem(d.subsystems);
  if (d.config.mode == PlatformMode::Headless) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  d.subsystems = 0;
  d.started = false;
  // Start turns this off for a platform without rendering; here it goes back on for whatever runs
  // next.
  Screen::drawn = true;
  if (g_current == this) g_current = nullptr;
}

bool Platform::started() const noexcept { return impl_->started; }
Platform* Platform::Current() noexcept { return g_current; }
PlatformMode Platform::mode() const noexcept { return impl_->config.mode; }
const PlatformConfig& Platform::config() const noexcept { return impl_->config; }
bool Platform::hasGL() const noexcept { return impl_->gl != nullptr; }
bool Platform::minimized() const noexcept { return impl_->minimized; }
bool Platform::fullscreen() const noexcept { return impl_->fullscreen; }
bool Platform::vsyncActive() const noexcept { return impl_->vsync; }
bool Platform::quitRequested() const noexcept { return impl_->quit; }
bool Platform::padOpen() const noexcept { return impl_->pad != nullptr; }
double Platform::secondsToFirstPresent() const noexcept { return impl_->firstPresent; }
SDL_Window* Platform::window() const noexcept { return impl_->window; }

// A reference cannot stand for "none", so asking before Start or after Shutdown ends the process.
RenderDevice& Platform::device() {
  if (!impl_->device) {
    Log::Write("fatal: Platform::device() before Start");
    std::abort();
  }
  return *impl_->device;
}

// Applies a round dead zone and stretches the rest, so the output grows from 0 at the zone's edge
// instead of jumping. With a dead zone of 0.2, a raw length of 0.6 gives (0.6 - 0.2) / (1 - 0.2) =
// 0.5 in the same direction. SDL's y grows downwards, so it is negated to make up positive.
glm::vec2 Platform::ShapeStick(glm::vec2 raw) noexcept {
  const float len = glm::length(raw);
  // This also keeps a zero length away from the division below.
  if (len <= kStickDeadZone) return glm::vec2(0.0f);
  const float scaled = std::min(1.0f, (len - kStickDeadZone) / (1.0f - kStickDeadZone));
  const glm::vec2 v = raw / len * scaled;
  return {std::clamp(v.x, -1.0f, 1.0f), std::clamp(-v.y, -1.0f, 1.0f)};
}

void Platform::SetTextInputActive(bool active) {
  g_textInput = active;
  if (g_current != nullptr && g_current->impl_->window != nullptr) active ? SDL_StartTextInput() : SDL_StopTextInput();
}
bool Platform::textInputActive() noexcept { return g_textInput; }

// Must be asked before Shutdown, which clears the window and leaves nothing to return.
std::optional<RememberedWindow> Platform::windowState() const {
  const Impl& d = *impl_;
  if (d.window == nullptr || d.config.mode != PlatformMode::Windowed) return std::nullopt;
  return RememberedWindow{d.windowedRect, d.fullscreen};
}

void Platform::SetFullscreen(bool on) {
  Impl& d = *impl_;
  if (d.window == nullptr || d.config.mode != PlatformMode::Windowed || on == d.fullscreen) return;
  // Has to run before the switch: afterwards the window's position and size are those of the whole
  // display, not the place to come back to.
  if (on) d.NoteWindowedRect();
  if (SDL_SetWindowFullscreen(d.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log::Line("Platform: fullscreen cannot be {}: {}", on ? "entered" : "left", SDL_GetError());
    return;
  }
  // Changed only once SDL has agreed, so a failed switch leaves the flag matching the window.
  d.fullscreen = on;
  d.UpdateSize();
}

void Platform::HandleEvent(const SDL_Event& e) {
  Impl& d = *impl_;
  switch (e.type) {
    case SDL_QUIT: d.RequestQuit(); break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: d.RequestQuit(); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
          d.UpdateSize();
          d.NoteWindowedRect();
          break;
        case SDL_WINDOWEVENT_MOVED: d.NoteWindowedRect(); break;
        case SDL_WINDOWEVENT_MINIMIZED: d.SetMinimized(true, *this); break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: d.SetMinimized(false, *this); break;
        // Some window managers bring a window back without a restore event.
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          // These events alone do not prove that the window is back, so SDL's minimised flag
          // decides.
          if (d.window == nullptr || (SDL_GetWindowFlags(d.window) & SDL_WINDOW_MINIMIZED) == 0)
            d.SetMinimized(false, *this);
          break;
        default: break;
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Mouse events that SDL makes from touches are dropped, since the finger cases below already
      // report them.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      d.PointerFromMouse(e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::PointerDown : InputEvent::Kind::PointerUp,
                         e.button.x, e.button.y);
      break;
    case SDL_MOUSEWHEEL: {
      // With flipped scrolling SDL reports the amounts reversed; the factor turns them back.
      const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      Input::PushWheel(glm::vec2(static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)) * flip);
      break;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      d.PointerFromMouse(InputEvent::Kind::PointerMove, e.motion.x, e.motion.y);
      break;
    case SDL_FINGERDOWN:
      if (d.fingerDown) break;  // only the first finger drives the pointer
      d.fingerDown = true;
      // Motion and lift events count only with this id, so other fingers are ignored until this
      // one lifts.
      d.finger = e.tfinger.fingerId;
      Impl::PointerFromFinger(InputEvent::Kind::PointerDown, e.tfinger.x, e.tfinger.y);
      break;
    case SDL_FINGERMOTION:
      if (d.fingerDown && e.tfinger.fingerId == d.finger)
        Impl::PointerFromFinger(InputEvent::Kind::PointerMove, e.tfinger.x, e.tfinger.y);
      break;
    case SDL_FINGERUP:
      if (d.fingerDown && e.tfinger.fingerId == d.finger) {
        d.fingerDown = false;
        Impl::PointerFromFinger(InputEvent::Kind::PointerUp, e.tfinger.x, e.tfinger.y);
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // A held key sends repeats; only the first press and the release go on to Input.
      if (e.key.repeat != 0) break;
      const SDL_Keycode key = e.key.keysym.sym;
      // F11 or Alt+Enter toggles fullscreen in windowed mode. The key still reaches Input below,
      // so the game sees it as well.
      if (e.type == SDL_KEYDOWN && d.config.mode == PlatformMode::Windowed &&
          (key == SDLK_F11 || ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT) != 0)))
        SetFullscreen(!d.fullscreen);
      const char* name = SDL_GetKeyName(key);
      // Input identifies keys by name, so a key without one cannot be reported.
      if (name == nullptr || name[0] == '\0') break;
      if (e.type == SDL_KEYDOWN)
        Input::PushKeyDown(name);
      else
        Input::PushKeyUp(name);
      break;
    }
    case SDL_TEXTINPUT:
      if (g_textInput) Input::PushText(e.text.text);
      break;
    // In this event `which` is a device index, whereas the other controller events carry an
    // instance id; that is why OpenPad takes the one and padId is compared with the other.
    case SDL_CONTROLLERDEVICEADDED: d.OpenPad(e.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (d.pad != nullptr && e.cdevice.which == d.padId) {
        d.ClosePad();
        // Another pad still plugged in takes over.
        for (int i = 0; i < SDL_NumJoysticks() && d.pad == nullptr; ++i)
          if (SDL_JoystickGetDeviceInstanceID(i) != e.cdevice.which) d.OpenPad(i);
      }
      break;
    case SDL_CONTROLLERAXISMOTION: {
      // padId is -1 while no pad is open, so events of devices that were not opened end here.
      if (e.caxis.which != d.padId) break;
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
        d.rawStick.x = Axis(e.caxis.value);
      else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
        d.rawStick.y = Axis(e.caxis.value);
      else
        break;
      const glm::vec2 shaped = ShapeStick(d.rawStick);
      // Movement inside the dead zone shapes to (0, 0) again and sends nothing, so small jitter
      // around the centre does not fill the queue.
      if (shaped != d.stick) {
        d.stick = shaped;
        Input::Push({InputEvent::Kind::PadStick, shaped});
      }
      break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      if (e.cbutton.which != d.padId) break;
      const auto b = MapButton(e.cbutton.button);
      if (!b) break;
      InputEvent ev{e.type == SDL_CONTROLLERBUTTONDOWN ? InputEvent::Kind::PadButtonDown : InputEvent::Kind::PadButtonUp};
      ev.button = *b;
      Input::Push(std::move(ev));
      break;
    }
    default: break;
  }
}

void Platform::PumpEvents() {
  Impl& d = *impl_;
  if (!d.started) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) HandleEvent(e);
  // A minimised window runs no frames: wait here until it is back.
  while (d.minimized && !d.quit && d.config.mode == PlatformMode::Windowed) {
    // Sleeps until an event arrives or 250 ms pass, so the wait uses little CPU and the loop
    // conditions are still looked at regularly.
    if (SDL_WaitEventTimeout(&e, 250)) HandleEvent(e);
  }
  // Runs after the events, so due steps go to the pad that is open now and not to one just
  // unplugged.
  Haptics::Update(Now());
}

// Call it once per frame: in windowed mode it returns the time since its previous call. The first
// frame, and the first after being minimised, has no usable predecessor and takes the target
// period, or 1/60 s when the rate is uncapped.
double Platform::NextFrameTime() {
  Impl& d = *impl_;
  if (d.config.mode != PlatformMode::Windowed) return d.config.fixedDeltaTime;
  const double now = Now();
  const double fallback = Time::targetFrameRate > 0 ? 1.0 / Time::targetFrameRate : 1.0 / 60.0;
  const double dt = d.lastFrame < 0.0 ? fallback : now - d.lastFrame;
  d.lastFrame = now;
  return dt;
}

void Platform::Present() {
  Impl& d = *impl_;
  if (!d.started) return;
  if (d.config.mode == PlatformMode::Windowed && d.window != nullptr) {
    d.device->Present();
    SDL_GL_SwapWindow(d.window);
    // Keep the target rate also when vsync is off or the display is faster.
    if (Time::targetFrameRate > 0) {
      const double period = 1.0 / Time::targetFrameRate;
      const double now = Now();
      // Deadlines advance by whole periods, so small timing errors do not add up. At 50 fps the
      // period is 20 ms: after a deadline of 10.00 the next is 10.02, even if this frame ended at
      // 10.015. When the old deadline is more than one period back, pacing restarts from now
      // instead of rushing frames to catch up.
      if (d.frameDeadline <= 0.0 || now - d.frameDeadline > period) d.frameDeadline = now;
      d.frameDeadline += period;
      const double wait = d.frameDeadline - Now();
      // SDL_Delay can oversleep, so it is asked to stop about 1 ms early and the loop below spins
      // up to the deadline. A wait of 5 ms sleeps for about 4.
      if (wait > 0.002) SDL_Delay(static_cast<Uint32>((wait - 0.001) * 1000.0));
      while (Now() < d.frameDeadline) {
      }
    }
  }
  if (d.firstPresent < 0.0) d.firstPresent = Now() - d.startTime;
}

void Platform::Run(Engine& engine) {
  while (!engine.quitRequested()) {
    PumpEvents();
    // PumpEvents may have received the quit request, in which case no further frame is run.
    // Pumping first also means that new input is there for the frame that follows.
    if (engine.quitRequested()) break;
    engine.Frame(NextFrameTime());
    Present();
  }
}

}  // namespace tr
