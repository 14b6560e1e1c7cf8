#pragma once
// AnimationSystem: the engine system behind frame step 6. Each frame it
// advances, in this order, every live Animator (their events fire here),
// every tween and sequence, and every live ParticleSystem (last, so that
// emitters moved by animations emit from where they now are).
//
// The application makes one and adds it to the engine (Engine::AddSystem);
// without it nothing in this module moves. Destroying it takes it out of
// the running engine and ends every tween.
#include "engine/core/Engine.h"

namespace tr {

class AnimationSystem final : public EngineSystem {
 public:
  AnimationSystem() = default;
  ~AnimationSystem() override;
  AnimationSystem(const AnimationSystem&) = delete;
  AnimationSystem& operator=(const AnimationSystem&) = delete;

  void Animate() override;
};

}  // namespace tr
