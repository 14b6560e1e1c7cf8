#pragma once
#include <filesystem>
#include <string>

namespace app {

// The data folder: `requested` if given, else the user's data folder
// (SDL_GetPrefPath, which follows XDG_DATA_HOME). Creates it. Returns an
// empty path and sets `error` when it cannot be used.
std::filesystem::path ResolveDataDir(const std::string& requested, std::string& error);

}  // namespace app
