// The version text: the project's version, the clone's `git describe` when
// the build came from one, and the versions of the libraries in use (SDL,
// Box2D and SQLite as loaded at run time; OpenAL Soft as built against, as
// it reports its own only through an open device).
#include <SDL.h>
#include <box2d/b2_common.h>
#include <fmt/format.h>
#include <sqlite3.h>

#include "app/BuildVersion.h"
#include "app/CommandLine.h"

namespace app {

std::string VersionText() {
  SDL_version sdl;
  SDL_GetVersion(&sdl);
  std::string text = fmt::format("trolley-rush {}", TR_VERSION);
  if (*TR_GIT_DESCRIBE != '\0') text += fmt::format(" ({})", TR_GIT_DESCRIBE);
  text += fmt::format("\nSDL {}.{}.{}, OpenAL Soft {}, Box2D {}.{}.{}, SQLite {}", sdl.major, sdl.minor, sdl.patch,
                      TR_OPENAL_VERSION, b2_version.major, b2_version.minor, b2_version.revision, sqlite3_libversion());
  return text;
}

}  // namespace app
