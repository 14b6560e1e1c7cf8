#pragma once
// Platform: the surface the game draws on and the events it reads.
//   Windowed  an SDL2 window (resizable, high-DPI aware, optionally
//             fullscreen; F11 or Alt+Enter toggle desktop fullscreen)
//   Headless  an offscreen OpenGL surface of the given size through EGL
//             (SDL's offscreen video driver, no X server)
//   NoRender  no surface and no GL at all; Screen keeps the virtual size
// It writes the drawable size to Screen on start-up and on every resize,
// turns SDL events into Input events, and paces frames:
//
//   while (!engine.quitRequested()) {
//     platform.PumpEvents();
//     engine.Frame(platform.NextFrameTime());
//     platform.Present();
//   }
//
// (Run does exactly this.) One platform is started at a time.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Event.h"
#include "engine/platform/WindowPlacement.h"
#include "engine/render/RenderPath.h"

union SDL_Event;
struct SDL_Window;

namespace tr {

class Engine;
class RenderDevice;

enum class PlatformMode : std::uint8_t { Windowed, Headless, NoRender };

struct PlatformConfig {
  PlatformMode mode = PlatformMode::Windowed;
  // Window size in points (Windowed), surface pixels (Headless) or the
  // virtual screen size (NoRender). Windowed, unless sizeAsked, this is the
  // size at 96 dpi: the window opens where and how large PlaceWindow says
  // (scaled to the display's DPI, fitted into its usable area).
  int width = 540;
  int height = 960;
  bool sizeAsked = false;   // Windowed: width x height exactly (given on the command line)
  bool fullscreen = false;  // Windowed: start in desktop fullscreen
  // Windowed: the window of the last run, taken back while its place is
  // still on a display (see windowState()).
  std::optional<RememberedWindow> remembered;
  std::string title = "Trolley Rush";
  bool vsync = true;        // Windowed: synchronise with the display when it can
  int samples = 4;          // multisampling of the frame (GPU path)
  RenderPath render = RenderPath::Auto;  // GPU or software path (RenderPath.h)
  // Seconds each frame advances in Headless and NoRender runs.
  double fixedDeltaTime = 1.0 / 60.0;
  // Read gamepads; by default only in Windowed runs, so a pad on the
  // machine never steers an automated run.
  std::optional<bool> gamepads;
  // Windowed: the window's icon, iconSize x iconSize RGBA pixels, rows from
  // the top (none when empty).
  std::vector<std::uint8_t> iconRgba;
  int iconSize = 0;
};

class Platform {
 public:
  Platform();
  ~Platform();
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  // Opens the surface. False, with a log line saying why, when it cannot
  // be made (the platform then stays stopped).
  bool Start(const PlatformConfig& config);
  void Shutdown();
  [[nodiscard]] bool started() const noexcept;
  // The started platform, or nullptr.
  [[nodiscard]] static Platform* Current() noexcept;

  [[nodiscard]] PlatformMode mode() const noexcept;
  [[nodiscard]] const PlatformConfig& config() const noexcept;
  // The GL device (Windowed, Headless) or the null device (NoRender).
  // Valid while started.
  [[nodiscard]] RenderDevice& device();
  [[nodiscard]] bool hasGL() const noexcept;

  // Frame step 1 (before Engine::Frame): SDL events become Input events.
  // While the window is minimised this waits for it to come back, so no
  // frames run meanwhile.
  void PumpEvents();
  // After Engine::Frame: shows the frame (Windowed) and waits to keep
  // Time::targetFrameRate when vsync does not already.
  void Present();
  // Seconds to pass to Engine::Frame: real time since the last frame
  // (Windowed) or the fixed frame time (Headless, NoRender).
  [[nodiscard]] double NextFrameTime();
  // Runs frames until the engine is asked to quit.
  void Run(Engine& engine);

  // Handles one SDL event as PumpEvents does (tests feed events here).
  void HandleEvent(const SDL_Event& event);

  // Text input for input fields; off at start. Remembered without a surface.
  static void SetTextInputActive(bool active);
  [[nodiscard]] static bool textInputActive() noexcept;

  [[nodiscard]] bool minimized() const noexcept;
  // Raised with true when the window is minimised, false when it is back.
  Event<bool> minimizedChanged;
  [[nodiscard]] bool fullscreen() const noexcept;
  void SetFullscreen(bool on);
  // Windowed: the window's inside as last seen out of fullscreen (desktop
  // coordinates, points) and whether it is fullscreen now, for the next
  // start's PlatformConfig::remembered; empty in the other modes.
  [[nodiscard]] std::optional<RememberedWindow> windowState() const;
  [[nodiscard]] bool vsyncActive() const noexcept;
  // Set by a window close or SDL_QUIT (also passed on to the engine).
  [[nodiscard]] bool quitRequested() const noexcept;
  [[nodiscard]] bool padOpen() const noexcept;

  // Seconds from the start of Start() to the end of the first Present().
  [[nodiscard]] double secondsToFirstPresent() const noexcept;
  [[nodiscard]] SDL_Window* window() const noexcept;

  // Left stick dead zone (radial, of the full deflection).
  static constexpr float kStickDeadZone = 0.2f;
  // Maps a raw stick (SDL axes, -1..1, +y down) to Input's (+y up) with the
  // dead zone applied and the rest rescaled to reach 1.
  [[nodiscard]] static glm::vec2 ShapeStick(glm::vec2 raw) noexcept;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace tr
