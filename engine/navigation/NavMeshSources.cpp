/*
 * Places each component's local rectangle or box in the world through MakeFootprint; a surface is
 * flattened to y = 0, where the builder lays its floor.
 */
#include "engine/core/GameObject.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/navigation/NavMeshSurface.h"

namespace tr {

NavFootprint NavMeshSurface::Footprint() const {
  NavFootprint f = MakeFootprint(transform(), glm::vec3(center.x, 0.0f, center.y), glm::vec3(size.x, 0.0f, size.y));
  f.bottom = f.top = 0.0f;
  return f;
}

NavFootprint NavMeshObstacle::Footprint() const { return MakeFootprint(transform(), center, size); }

}  // namespace tr
