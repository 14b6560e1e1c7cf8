#pragma once
// NavMeshSurface: marks a rectangle of walkable floor for the navigation
// mesh. The rectangle lies on the y = 0 floor plane whatever the object's
// height; it is placed, turned about y and scaled by the object's transform.
// Read when the mesh is built (scene load or NavigationSystem::Rebuild).
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/navigation/NavMeshBuilder.h"

namespace tr {

class NavMeshSurface final : public Component {
 public:
  NavMeshSurface() = default;
  NavMeshSurface(glm::vec2 centerXZ, glm::vec2 sizeXZ) : center(centerXZ), size(sizeXZ) {}

  glm::vec2 center{0.0f};       // local x, z of the rectangle's centre
  glm::vec2 size{10.0f, 10.0f}; // local extent along x and z, m before scaling

  [[nodiscard]] NavFootprint Footprint() const;
};

}  // namespace tr
