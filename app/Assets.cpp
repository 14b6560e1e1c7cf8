/*
 * Finds the folder that holds store.json and hands back its path, or an empty path with the reason
 * in `error`. FindAssetsDir only works out the binary's folder; FindAssetsDirFrom makes the
 * choice.
 */
#include "app/Assets.h"

#include <SDL.h>
#include <fmt/format.h>

namespace app {
namespace {
bool HoldsAssets(const std::filesystem::path& dir) {
  std::error_code ec;
  // With `ec` a folder that is missing or cannot be read counts as a no instead of throwing.
  return std::filesystem::is_regular_file(dir / "store.json", ec);
}
}  // namespace

std::filesystem::path FindAssetsDirFrom(const std::filesystem::path& binaryDir, const std::string& requested,
                                        std::string& error) {
  if (!requested.empty()) {
    // A requested folder is final: the installed places are not tried after it fails.
    if (HoldsAssets(requested)) return requested;
    error = fmt::format("--assets {}: no store.json in that folder", requested);
    return {};
  }
  const std::filesystem::path candidates[] = {binaryDir / ".." / "share" / "trolley-rush" / "assets",
                                              binaryDir / "assets"};
  for (const auto& dir : candidates) {
    if (HoldsAssets(dir)) return dir.lexically_normal();
  }
  error = fmt::format("the game's assets are not installed beside the binary (looked in {} and {}); pass --assets DIR",
                      candidates[0].lexically_normal().string(), candidates[1].lexically_normal().string());
  return {};
}

std::filesystem::path FindAssetsDir(const std::string& requested, std::string& error) {
  if (!requested.empty()) return FindAssetsDirFrom({}, requested, error);
  char* base = SDL_GetBasePath();
  if (base == nullptr) {
    error = fmt::format("cannot find the game's own folder: {}; pass --assets DIR", SDL_GetError());
    return {};
  }
  const std::filesystem::path binaryDir = base;
  // binaryDir holds its own copy by now, so SDL's string can go.
  SDL_free(base);
  return FindAssetsDirFrom(binaryDir, requested, error);
}

}  // namespace app
