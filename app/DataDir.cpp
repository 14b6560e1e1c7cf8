/*
 * Settles on one folder for the player's data, creates it and tries a write there before handing
 * it back; a failure gives an empty path and the reason in `error`.
 */
#include "app/DataDir.h"

#include <SDL.h>
#include <fmt/format.h>

#include <fstream>

namespace app {

std::filesystem::path ResolveDataDir(const std::string& requested, std::string& error) {
  std::filesystem::path dir;
  if (!requested.empty()) {
    dir = requested;
  } else {
    char* pref = SDL_GetPrefPath("", "trolley-rush");
    if (pref == nullptr) {
      error = fmt::format("cannot find the user's data folder: {}", SDL_GetError());
      return {};
    }
    dir = pref;
    SDL_free(pref);
  }
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  // create_directories reports no error for a folder that is already there.
  if (ec || !std::filesystem::is_directory(dir)) {
    error = fmt::format("cannot use the data folder {}: {}", dir.string(), ec ? ec.message() : "not a folder");
    return {};
  }
  // A folder we cannot write to would lose the player's coins silently.
  const auto probe = dir / ".write-test";
  {
    // The braces close the file before it is removed below.
    std::ofstream f(probe);
    if (!f) {
      error = fmt::format("the data folder {} is not writable", dir.string());
      return {};
    }
  }
  std::filesystem::remove(probe, ec);
  return dir;
}

}  // namespace app
