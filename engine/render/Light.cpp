/*
 * Keeps a list of the living lights in construction order: each adds itself when built and erases
 * itself when destroyed, so Active() returns the oldest enabled one.
 */
#include "engine/render/Light.h"

#include <algorithm>
#include <vector>

#include "engine/core/Transform.h"

namespace tr {
namespace {
std::vector<Light*>& Lights() {
  static std::vector<Light*> list;
  return list;
}
}  // namespace

Light::Light() { Lights().push_back(this); }
Light::~Light() { std::erase(Lights(), this); }

glm::vec3 Light::direction() const { return glm::normalize(transform().forward()); }

Light* Light::Active() {
  for (Light* l : Lights())
    if (l->isActiveAndEnabled()) return l;
  return nullptr;
}

}  // namespace tr
