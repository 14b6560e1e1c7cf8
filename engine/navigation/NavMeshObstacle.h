#pragma once
// NavMeshObstacle: a static box carved out of the navigation mesh, inflated
// by the build's agent radius. Placed by the object's transform (position,
// rotation about y, lossyScale). Moving it has no effect until the mesh is
// rebuilt. A box wholly above the agent height blocks nothing.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/navigation/NavMeshBuilder.h"

namespace tr {

class NavMeshObstacle final : public Component {
 public:
  NavMeshObstacle() = default;
  NavMeshObstacle(glm::vec3 centerLocal, glm::vec3 sizeLocal) : center(centerLocal), size(sizeLocal) {}

  glm::vec3 center{0.0f};  // local centre of the box
  glm::vec3 size{1.0f};    // local extent, m before scaling

  [[nodiscard]] NavFootprint Footprint() const;
};

}  // namespace tr
