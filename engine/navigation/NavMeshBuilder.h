#pragma once
// Builds a single-tile navigation mesh in memory from walkable floor
// rectangles and box obstacles on the y = 0 floor plane, with Recast.
// Obstacles and the floor's outer edges are inflated by the agent radius, so
// an agent centre anywhere on the mesh keeps that radius clear of them.
#include <array>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>

class dtNavMesh;

namespace tr {

class Transform;

struct NavMeshBuildSettings {
  float cellSize = 0.2f;       // m, x–z voxel size; halving it roughly quadruples the build time
  float cellHeight = 0.1f;     // m, vertical voxel size
  float agentRadius = 0.5f;    // m, clearance kept from obstacles and floor edges
  float agentHeight = 2.0f;    // m; obstacles entirely above this do not block
  float agentMaxClimb = 0.3f;  // m
  float minRegionSize = 0.8f;  // m; walkable islands smaller than this squared are dropped
  float maxEdgeLength = 12.0f; // m, longest polygon edge along walls
};

// A convex quadrilateral on the floor: corners in x,z, in order around it.
// For obstacles, bottom and top (m, world y) bound the box vertically.
struct NavFootprint {
  std::array<glm::vec2, 4> corners{};
  float bottom = 0.0f;
  float top = 0.0f;
  bool operator==(const NavFootprint&) const = default;
};

// The footprint of a box given in the local space of `t`: centred at
// t.TransformPoint(localCenter), sized localSize * t.lossyScale(), turned by
// the transform's rotation about y only (any tilt is ignored).
[[nodiscard]] NavFootprint MakeFootprint(const Transform& t, const glm::vec3& localCenter,
                                         const glm::vec3& localSize);

struct NavMeshDeleter {
  void operator()(dtNavMesh* mesh) const noexcept;
};
using NavMeshPtr = std::unique_ptr<dtNavMesh, NavMeshDeleter>;

struct NavMeshBuildResult {
  NavMeshPtr mesh;       // null when nothing walkable was left or a stage failed
  int polygons = 0;
  int carvedObstacles = 0;  // obstacles that reached the walkable height band
  // The build's warnings and errors, for the caller to log: the build
  // itself writes nothing, so it can run on any thread.
  std::vector<std::string> messages;
};

// Every polygon gets area 0 and flags kNavWalkableFlag, which the default
// query filter accepts.
inline constexpr unsigned short kNavWalkableFlag = 0x01;

[[nodiscard]] NavMeshBuildResult BuildNavMesh(std::span<const NavFootprint> floors,
                                              std::span<const NavFootprint> obstacles,
                                              const NavMeshBuildSettings& settings);

}  // namespace tr
