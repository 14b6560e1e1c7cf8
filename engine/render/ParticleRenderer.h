#pragma once
// ParticleRenderer: draws a list of world-space particles as soft round
// quads that face the camera. Whoever simulates the particles (the
// animation layer's ParticleSystem) rewrites `particles` each frame; the
// renderer only reads it. Particles are drawn with alpha blending after
// the opaque scene.
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"

namespace tr {

struct Particle {
  glm::vec3 position{0.0f};  // world space
  float size = 0.1f;         // world units, full width
  glm::vec4 color{1.0f};     // straight alpha
};

class ParticleRenderer : public Component {
 public:
  ParticleRenderer();
  ~ParticleRenderer() override;

  // Capacity is kept between frames; a steady frame allocates nothing.
  std::vector<Particle> particles;
  // Additive blending instead of alpha blending (sparkles, glows).
  bool additive = false;

  // Every ParticleRenderer alive (enabled or not), in no particular order.
  [[nodiscard]] static const std::vector<ParticleRenderer*>& All();

 private:
  friend struct ParticleRendererSlot;
  std::size_t slot_ = 0;
};

}  // namespace tr
