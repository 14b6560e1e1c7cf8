// The platform layer: the three modes, SDL events turned into Input, the
// gamepad through a virtual SDL pad, and the fixed-step loop.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>

#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderDevice.h"
#include "tests/engine/render/KeepGLLoaded.h"
#include "tests/support/TestWorld.h"

namespace tr {
namespace {

// Drives a Platform, mostly without drawing. Hand-built SDL events go into HandleEvent, and a
// world.Frame() then lets Input show them; the gamepad and resize tests go through SDL's own queue
// and PumpEvents instead. Screen, Haptics and the text input flag are static, so the destructor
// shuts the platform down first and then resets them for the next test. The world is declared
// before the platform and therefore outlives it.
class PlatformTest : public ::testing::Test {
 protected:
  ~PlatformTest() override {
    platform.Shutdown();
    Platform::SetTextInputActive(false);
    Haptics::Reset();
    Screen::Reset();
  }
  // Without an argument the mode decides about gamepads, and NoRender leaves them off; the gamepad
  // test passes true.
  void StartNoRender(std::optional<bool> gamepads = std::nullopt) {
    PlatformConfig c;
    c.mode = PlatformMode::NoRender;
    c.gamepads = gamepads;
    ASSERT_TRUE(platform.Start(c));
  }
  test::TestWorld world;
  Platform platform;
};

// which names the mouse an event came from; SDL_TOUCH_MOUSEID there marks a click that SDL made
// from a touch.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.which = which;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

SDL_Event Key(Uint32 type, SDL_Keycode key, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = key;
  e.key.repeat = repeat;
  return e;
}

SDL_Event Window(Uint8 event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = event;
  return e;
}

TEST_F(PlatformTest, NoRenderKeepsTheVirtualScreenAndHasNoGL) {
  PlatformConfig c;
  c.mode = PlatformMode::NoRender;
  c.width = 600;
  c.height = 800;
  c.fixedDeltaTime = 0.05;
  ASSERT_TRUE(platform.Start(c));
  EXPECT_EQ(Platform::Current(), &platform);
  EXPECT_EQ(Screen::width, 600);
  EXPECT_EQ(Screen::height, 800);
  EXPECT_FALSE(platform.hasGL());
  EXPECT_FALSE(platform.device().hasPixels());
  EXPECT_FALSE(platform.padOpen()) << "no gamepads in automated runs by default";
  EXPECT_EQ(platform.NextFrameTime(), 0.05);
  EXPECT_FALSE(Screen::drawn) << "what only shows may skip its work";
  platform.Shutdown();
  EXPECT_TRUE(Screen::drawn);
  EXPECT_EQ(Platform::Current(), nullptr);
}

TEST_F(PlatformTest, MouseAndFirstFingerDriveThePointer) {
  StartNoRender();
  platform.HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 20));
  world.Frame();
  EXPECT_TRUE(Input::pointerDown());
  EXPECT_EQ(Input::pointerPosition(), glm::vec2(10, 20));
  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.x = 30;
  move.motion.y = 40;
  platform.HandleEvent(move);
  // Right button and SDL's mouse copies of touches are not the pointer.
  platform.HandleEvent(MouseButton(SDL_MOUSEBUTTONUP, 30, 40, SDL_BUTTON_RIGHT));
  // Had this release or the one above counted, the next frame would show the pointer up instead of
  // held.
  platform.HandleEvent(MouseButton(SDL_MOUSEBUTTONUP, 30, 40, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
  world.Frame();
  EXPECT_TRUE(Input::pointerHeld());
  EXPECT_EQ(Input::pointerPosition(), glm::vec2(30, 40));
  platform.HandleEvent(MouseButton(SDL_MOUSEBUTTONUP, 30, 40));
  world.Frame();
  EXPECT_TRUE(Input::pointerUp());

  // Touch positions are fractions of the surface.
  platform.HandleEvent(Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f));
  platform.HandleEvent(Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f));
  world.Frame();
  EXPECT_TRUE(Input::pointerDown());
  // On the 540 x 960 screen this is 0.5 * 540 = 270 and 0.25 * 960 = 240. Finger 8 came second and
  // does not move the pointer.
  EXPECT_EQ(Input::pointerPosition(), glm::vec2(270, 240));
  // The second finger moves and lifts while the first is down, which must neither shift nor end
  // the press. Finger 7 then gives 0.25 * 540 = 135 and 0.5 * 960 = 480.
  platform.HandleEvent(Finger(SDL_FINGERMOTION, 8, 0.1f, 0.1f));
  platform.HandleEvent(Finger(SDL_FINGERUP, 8, 0.1f, 0.1f));
  platform.HandleEvent(Finger(SDL_FINGERMOTION, 7, 0.25f, 0.5f));
  world.Frame();
  EXPECT_TRUE(Input::pointerHeld());
  EXPECT_EQ(Input::pointerPosition(), glm::vec2(135, 480));
  platform.HandleEvent(Finger(SDL_FINGERUP, 7, 0.25f, 0.5f));
  world.Frame();
  EXPECT_TRUE(Input::pointerUp());
}

TEST_F(PlatformTest, KeysArriveBySdlNameAndRepeatsAreIgnored) {
  StartNoRender();
  const struct {
    SDL_Keycode key;
    const char* name;
  } keys[] = {{SDLK_ESCAPE, "Escape"}, {SDLK_t, "T"}, {SDLK_RETURN, "Return"}, {SDLK_BACKSPACE, "Backspace"},
              {SDLK_F11, "F11"}};
  for (const auto& k : keys) {
    platform.HandleEvent(Key(SDL_KEYDOWN, k.key));
    world.Frame();
    EXPECT_TRUE(Input::GetKeyDown(k.name)) << k.name;
    // A held key sends further key-downs with repeat set. They must not count as new presses, yet
    // the key stays held until its key-up.
    platform.HandleEvent(Key(SDL_KEYDOWN, k.key, 1));
    world.Frame();
    EXPECT_FALSE(Input::GetKeyDown(k.name)) << k.name;
    EXPECT_TRUE(Input::GetKey(k.name)) << k.name;
    platform.HandleEvent(Key(SDL_KEYUP, k.key));
    world.Frame();
    EXPECT_TRUE(Input::GetKeyUp(k.name)) << k.name;
  }
}

TEST_F(PlatformTest, TextArrivesOnlyWhileTextInputIsActive) {
  StartNoRender();
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  std::strcpy(text.text.text, "h\xC3\xA9");
  platform.HandleEvent(text);
  world.Frame();
  EXPECT_EQ(Input::textInput(), "");
  Platform::SetTextInputActive(true);
  EXPECT_TRUE(Platform::textInputActive());
  platform.HandleEvent(text);
  world.Frame();
  EXPECT_EQ(Input::textInput(), "h\xC3\xA9");
}

TEST_F(PlatformTest, ClosingTheWindowOrQuittingEndsTheLoop) {
  StartNoRender();
  platform.HandleEvent(Window(SDL_WINDOWEVENT_CLOSE));
  EXPECT_TRUE(platform.quitRequested());
  EXPECT_TRUE(world.engine().quitRequested());
}

TEST_F(PlatformTest, MinimisingRaisesTheEventBothWays) {
  StartNoRender();
  std::vector<bool> seen;
  // The handler runs on a change of state, not per event: five events give four entries, because
  // the second minimise finds the window already minimised.
  platform.minimizedChanged.Add([&](bool m) { seen.push_back(m); });
  platform.HandleEvent(Window(SDL_WINDOWEVENT_MINIMIZED));
  EXPECT_TRUE(platform.minimized());
  platform.HandleEvent(Window(SDL_WINDOWEVENT_MINIMIZED));
  platform.HandleEvent(Window(SDL_WINDOWEVENT_RESTORED));
  EXPECT_FALSE(platform.minimized());
  // Coming back without a restore event also counts.
  platform.HandleEvent(Window(SDL_WINDOWEVENT_MINIMIZED));
  platform.HandleEvent(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
  EXPECT_FALSE(platform.minimized());
  EXPECT_EQ(seen, (std::vector<bool>{true, false, true, false}));
}

TEST_F(PlatformTest, StickHasADeadZoneAndPointsUp) {
  const struct {
    glm::vec2 raw, shaped;
  } cases[] = {
      {{0.1f, 0.1f}, {0, 0}},       {{0.2f, 0}, {0, 0}},   {{1, 0}, {1, 0}},
      {{0, 1}, {0, -1}},            {{0, -1}, {0, 1}},     {{0.6f, 0}, {0.5f, 0}},
      {{-0.6f, 0}, {-0.5f, 0}},     {{1, 1}, {0.7071f, -0.7071f}},
  };
  for (const auto& c : cases) {
    const glm::vec2 s = Platform::ShapeStick(c.raw);
    EXPECT_NEAR(s.x, c.shaped.x, 1e-4f) << c.raw.x << "," << c.raw.y;
    EXPECT_NEAR(s.y, c.shaped.y, 1e-4f) << c.raw.x << "," << c.raw.y;
  }
}

struct VirtualPad {
  // Static, because SDL takes a plain function pointer; self is the userdata pointer from the
  // description. Returning 0 tells SDL that the rumble worked.
  static int Rumble(void* self, Uint16 low, Uint16 high) {
    static_cast<VirtualPad*>(self)->rumbles.emplace_back(low, high);
    return 0;
  }
  std::vector<std::pair<Uint16, Uint16>> rumbles;
};

TEST_F(PlatformTest, GamepadFeedsInputAndRumblesForHaptics) {
  StartNoRender(true);
  VirtualPad pad;
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = "test pad";
  // SDL hands this pointer back to Rumble, so pad must live until the device is detached.
  desc.userdata = &pad;
  desc.Rumble = &VirtualPad::Rumble;
  const int index = SDL_JoystickAttachVirtualEx(&desc);
  ASSERT_GE(index, 0) << SDL_GetError();
  // Attaching queues a device event; pumping it makes the platform open the pad.
  platform.PumpEvents();
  world.Frame();
  ASSERT_TRUE(platform.padOpen());
  EXPECT_TRUE(Input::padConnected());

  // SDL finds a joystick by instance id once it is open, so this must follow the pump above.
  SDL_Joystick* joystick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
  ASSERT_NE(joystick, nullptr);
  SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, 32767);
  // Up is negative in SDL: full right and full up is {1, -1}, which comes out as {0.7071, 0.7071}.
  SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, -32768);
  SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 1);
  platform.PumpEvents();
  world.Frame();
  EXPECT_NEAR(Input::padStick().x, 0.7071f, 1e-3f);
  EXPECT_NEAR(Input::padStick().y, 0.7071f, 1e-3f) << "pushed away from the player is +y";
  EXPECT_TRUE(Input::GetPadButtonDown(PadButton::A));

  Haptics::Pulse(HapticType::Heavy);
  ASSERT_EQ(pad.rumbles.size(), 1u);
  EXPECT_EQ(pad.rumbles[0].first, 65535);

  SDL_JoystickDetachVirtual(index);
  platform.PumpEvents();
  world.Frame();
  EXPECT_FALSE(platform.padOpen());
  EXPECT_FALSE(Input::padConnected());
  // With the pad gone this pulse reaches nothing, so the count stays at 1.
  Haptics::Pulse(HapticType::Heavy);
  EXPECT_EQ(pad.rumbles.size(), 1u);
}

TEST_F(PlatformTest, HeadlessRendersOffscreenAtTheGivenSizeAndFollowsResizes) {
  PlatformConfig c;
  c.mode = PlatformMode::Headless;
  c.width = 200;
  c.height = 120;
  // A machine without offscreen OpenGL skips the test instead of failing it; the last log line is
  // given as the cause.
  if (!platform.Start(c)) GTEST_SKIP() << "no offscreen OpenGL context: " << world.log().back();
  EXPECT_EQ(Screen::width, 200);
  EXPECT_EQ(Screen::height, 120);
  EXPECT_TRUE(platform.hasGL());
  EXPECT_TRUE(platform.device().hasPixels());
  EXPECT_EQ(platform.NextFrameTime(), 1.0 / 60.0);
  EXPECT_LT(platform.secondsToFirstPresent(), 0.0);
  platform.PumpEvents();
  world.Frame();
  platform.Present();
  EXPECT_GT(platform.secondsToFirstPresent(), 0.0);
  // The new size reaches Screen through SDL's events, so it is checked after PumpEvents.
  SDL_SetWindowSize(platform.window(), 300, 150);
  platform.PumpEvents();
  EXPECT_EQ(Screen::width, 300);
  EXPECT_EQ(Screen::height, 150);
}

// Quits after a number of frames.
class QuitAfter : public Component {
 public:
  explicit QuitAfter(int frames) : left_(frames) {}

 protected:
  void Update() override {
    deltas.push_back(Time::unscaledDeltaTime);
    // The count drops before it is tested, so frames must be at least 1: 4 quits in the fourth
    // Update, while 0 would go to -1 and miss the test.
    if (--left_ == 0) Engine::Get().RequestQuit();
  }

 public:
  std::vector<float> deltas;

 private:
  int left_;
};

TEST_F(PlatformTest, RunAdvancesFixedFramesUntilQuit) {
  StartNoRender();
  auto& q = CreateGameObject("quitter").AddComponent<QuitAfter>(4);
  platform.Run(world.engine());
  // Exact equality works because the step is fixed; measured times would differ from frame to
  // frame. The frame that asks to quit is among the four.
  EXPECT_EQ(q.deltas, (std::vector<float>(4, 1.0f / 60.0f)));
}

}  // namespace
}  // namespace tr
