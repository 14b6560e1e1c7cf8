#pragma once
// The system clipboard, through SDL.
#include <string_view>

namespace tr {

struct Clipboard {
  // Puts `text` on the clipboard; false (with a log line) where there is
  // none, e.g. offscreen.
  static bool SetText(std::string_view text);
};

}  // namespace tr
