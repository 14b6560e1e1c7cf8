#pragma once
// PhysicsSystem: the engine system that runs the Box2D world of the floor
// plane (world x, z = Box2D x, y; zero gravity). One may exist at a time;
// colliders and bodies join it when they are enabled on an active object,
// also those that exist already when it is created.
//
// Each FixedStep(dt):
//   1. Transforms changed since the last step (the world watches the
//      Transforms of its bodies and colliders) move their bodies and
//      colliders; new, resized or re-parented colliders are (re)built;
//      nothing else is visited;
//   2. the world steps (8 velocity and 3 position iterations);
//   3. dynamic bodies write their pose back to their Transforms;
//   4. trigger contacts that began or ended are delivered as
//      OnTriggerEnter/OnTriggerExit.
//
// Trigger events go to every enabled component of both objects, the one
// that owns the trigger and the one that owns the other collider; the
// argument is the other object's collider. Objects that are inactive or
// waiting for removal (Destroy was called) receive none, but their partners
// still do. Per pair, enters and exits alternate, starting with an enter.
//
// Switching a collider off while it touches a trigger (disabling it,
// deactivating or destroying its object) delivers the exit at once, before
// the call that switched it off returns (for Destroy: during the removal at
// the end of the frame), so the partner still gets a live Collider. When
// that happens inside a trigger handler, the exit follows right after the
// current event. Switching a collider on inside a trigger delivers the
// enter after the next step. Resizing, moving or re-parenting a collider
// reports nothing unless it stops or starts touching.
#include <memory>

#include "engine/core/Engine.h"

namespace tr {

namespace detail {
class PhysicsWorld;
}

class PhysicsSystem final : public EngineSystem {
 public:
  PhysicsSystem();
  // Also adds itself to `engine`.
  explicit PhysicsSystem(Engine& engine);
  // Leaves every collider and body out of physics (without exits) and
  // removes itself from the running engine.
  ~PhysicsSystem() override;
  PhysicsSystem(const PhysicsSystem&) = delete;
  PhysicsSystem& operator=(const PhysicsSystem&) = delete;

  void FixedStep(float dt) override;

  // Applies Transform and collider changes made since the last step
  // without stepping (as Physics::SyncTransforms).
  void SyncTransforms();

  // Colliders and bodies currently in the world, and trigger pairs touching.
  [[nodiscard]] std::size_t colliderCount() const noexcept;
  [[nodiscard]] std::size_t bodyCount() const noexcept;
  [[nodiscard]] std::size_t triggerPairCount() const noexcept;
  // Colliders the steps have looked at to bring them to their Transforms
  // (those that moved, changed layer, shape or body), counted since the
  // system began.
  [[nodiscard]] std::size_t colliderSyncCount() const noexcept;

 private:
  std::unique_ptr<detail::PhysicsWorld> world_;
};

}  // namespace tr
