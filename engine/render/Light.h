#pragma once
// Light: a directional light shining along its transform's forward (+z).
// The first enabled one lights the scene; without one the renderer uses
// RenderSettings' default key light.
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace tr {

class Light : public Component {
 public:
  Light();
  ~Light() override;

  glm::vec3 color{1.0f, 0.95f, 0.86f};  // sRGB
  float intensity = 0.65f;              // linear multiplier, >= 0

  // The unit direction the light travels, in world space.
  [[nodiscard]] glm::vec3 direction() const;
  // The first enabled light on an active object, or nullptr.
  [[nodiscard]] static Light* Active();
};

}  // namespace tr
