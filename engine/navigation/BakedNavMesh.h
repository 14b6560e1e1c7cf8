#pragma once
// A built walking area kept in a file (shipped with the store's assets), so
// a start loads it instead of building it. The file carries a key: a hash of
// the footprints and build settings it was built from and of the mesh
// library's data version. A read for another key, a file written by another
// version of this format or a damaged file is refused with the reason, and
// the caller builds instead.
//
// Layout, little-endian as written by this machine: "TRWALK" 0 1, the key
// (u64), polygons and carved obstacles (two i32), the tile data's size (u64)
// and hash (u64), then the tile data as the mesh library made it.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "engine/navigation/NavMeshBuilder.h"

namespace tr {

[[nodiscard]] std::uint64_t NavBuildKey(std::span<const NavFootprint> floors, std::span<const NavFootprint> obstacles,
                                        const NavMeshBuildSettings& settings);

// Writes `mesh` (a single tile, as BuildNavMesh makes) and its counts for
// `key`, through a temporary file renamed into place. False with `error`
// set when it cannot.
bool WriteBakedNavMesh(const std::filesystem::path& file, std::uint64_t key, const dtNavMesh& mesh, int polygons,
                       int carvedObstacles, std::string& error);

// The walking area in `file` when it was baked for `key`. Otherwise nullopt
// with `why` set: empty when there is no such file, else the reason.
[[nodiscard]] std::optional<NavMeshBuildResult> ReadBakedNavMesh(const std::filesystem::path& file, std::uint64_t key,
                                                                 std::string& why);

}  // namespace tr
