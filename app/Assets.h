#pragma once
#include <filesystem>
#include <string>

namespace app {

// The store's walking area, baked with --bake-walkable; a start builds it
// when the file is missing or was baked for another store.
inline constexpr const char* kWalkableFile = "walkable.bin";

// The game's assets folder: `requested` (--assets) when given; else found
// from the binary's own folder, never from the working directory:
// `<bin>/../share/trolley-rush/assets` where the game is installed, then
// `<bin>/assets` (the build tree links it there). A folder counts when it
// holds store.json. Returns an empty path and sets `error` when none does.
std::filesystem::path FindAssetsDir(const std::string& requested, std::string& error);

// The same search from an explicit binary folder (for tests).
std::filesystem::path FindAssetsDirFrom(const std::filesystem::path& binaryDir, const std::string& requested,
                                        std::string& error);

}  // namespace app
