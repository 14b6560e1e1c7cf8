/*
 * Copies text to the system clipboard, and reports failure when SDL's video subsystem is not
 * running or refuses.
 */
#include "engine/platform/Clipboard.h"

#include <SDL.h>

#include <string>

#include "engine/core/Log.h"

namespace tr {

bool Clipboard::SetText(std::string_view text) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || SDL_SetClipboardText(std::string(text).c_str()) != 0) {
    Log::Line("Clipboard: not available here");
    return false;
  }
  return true;
}

}  // namespace tr
