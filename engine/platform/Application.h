#pragma once
// Application: process-level requests from game code.
#include <functional>
#include <string>
#include <string_view>

namespace tr {

class Application {
 public:
  // Asks the engine loop to end after the current frame.
  static void Quit();

  // Opens an http:// or https:// address in the user's browser (through
  // SDL, never a shell). Anything else, or an address with spaces or
  // control characters, is refused with a log line naming it. True when
  // the address was handed on.
  static bool OpenURL(std::string_view url);
  [[nodiscard]] static bool IsOpenableURL(std::string_view url);
  // Replaces the way addresses are opened (tests); empty restores SDL's.
  using UrlOpener = std::function<bool(const std::string& url)>;
  static void SetUrlOpener(UrlOpener opener);

  // Frames per second the windowed loop aims for (<= 0: uncapped).
  [[nodiscard]] static int targetFrameRate();
  static void SetTargetFrameRate(int fps);
};

}  // namespace tr
