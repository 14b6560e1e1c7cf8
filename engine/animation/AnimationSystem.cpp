/*
 * Hands the frame's times to animators, tweens and particles; particles get only the scaled time.
 */
#include "engine/animation/AnimationSystem.h"

#include "engine/animation/Animator.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/animation/Tween.h"
#include "engine/core/Time.h"

namespace tr {

AnimationSystem::~AnimationSystem() {
  // The engine may already be gone when this system is destroyed.
  if (Engine::Exists()) Engine::Get().RemoveSystem(*this);
  Tween::KillAll();
}

void AnimationSystem::Animate() {
  Animator::StepAll(Time::deltaTime, Time::unscaledDeltaTime);
  Tween::StepAll(Time::deltaTime, Time::unscaledDeltaTime);
  ParticleSystem::StepAll(Time::deltaTime);
}

}  // namespace tr
