/*
 * Forwards each static query to the system that NavigationSystem::Current() returns, looked up
 * anew on every call, so no pointer to a destroyed system is held here. With no system, each query
 * returns its own failure answer instead.
 */
#include "engine/navigation/NavMesh.h"

#include "engine/navigation/NavigationSystem.h"

namespace tr {

bool NavMesh::SamplePosition(const glm::vec3& position, float maxDistance, NavMeshHit& hit) {
  const NavigationSystem* sys = NavigationSystem::Current();
  return sys != nullptr && sys->SamplePosition(position, maxDistance, hit);
}

NavMeshPathStatus NavMesh::CalculatePath(const glm::vec3& from, const glm::vec3& to, std::vector<glm::vec3>& corners) {
  const NavigationSystem* sys = NavigationSystem::Current();
  if (sys == nullptr) {
    corners.clear();
    return NavMeshPathStatus::Invalid;
  }
  return sys->CalculatePath(from, to, corners);
}

float NavMesh::PathLengthBound(const glm::vec3& from, const glm::vec3& to) {
  const NavigationSystem* sys = NavigationSystem::Current();
  return sys != nullptr ? sys->PathLengthBound(from, to) : 0.0f;
}

bool NavMesh::Raycast(const glm::vec3& from, const glm::vec3& to, NavMeshHit& hit) {
  const NavigationSystem* sys = NavigationSystem::Current();
  if (sys == nullptr) {
    // The start is reported with distance 0, the same answer the system gives when it finds no
    // mesh near the start.
    hit = NavMeshHit{from, glm::vec3(0.0f), 0.0f};
    return true;
  }
  return sys->Raycast(from, to, hit);
}

}  // namespace tr
