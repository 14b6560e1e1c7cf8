#pragma once
// NavMesh: queries on the current navigation system's mesh. Without a mesh
// SamplePosition finds nothing, CalculatePath is Invalid and Raycast is
// blocked at its start.
#include <vector>

#include <glm/glm.hpp>

namespace tr {

struct NavMeshHit {
  glm::vec3 position{0.0f};  // the point found, on the mesh
  glm::vec3 normal{0.0f};    // Raycast: the blocking edge's normal in x,z
  float distance = 0.0f;     // m from the query's start
};

enum class NavMeshPathStatus {
  Complete,  // reaches the target
  Partial,   // ends at the reachable point closest to the target
  Invalid,   // no mesh near one of the ends
};

class NavMesh {
 public:
  // The mesh point nearest `position` if it is within maxDistance (m).
  static bool SamplePosition(const glm::vec3& position, float maxDistance, NavMeshHit& hit);
  // Fills `corners` with the straight path from `from` to `to`, both snapped
  // to the mesh: the start first, then each turn, then the end.
  static NavMeshPathStatus CalculatePath(const glm::vec3& from, const glm::vec3& to, std::vector<glm::vec3>& corners);
  // A length (m, in x,z) that the corners CalculatePath would give from
  // `from` to `to` cannot be shorter than: the straight line between the
  // snapped ends when the path is sure to reach its end, otherwise 0. Lets a
  // planner skip paths that cannot beat the best it has.
  static float PathLengthBound(const glm::vec3& from, const glm::vec3& to);
  // Walks along the mesh from `from` towards `to`. True if a mesh edge
  // stops it, with `hit` where it stopped; false if `to` is reached (hit is
  // then `to`). A start off the mesh counts as blocked at once.
  static bool Raycast(const glm::vec3& from, const glm::vec3& to, NavMeshHit& hit);
};

}  // namespace tr
