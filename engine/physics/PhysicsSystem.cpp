/*
 * Ties the physics world's lifetime to an engine system and forwards steps, syncs and counts to
 * it.
 */
#include "engine/physics/PhysicsSystem.h"

#include "engine/physics/PhysicsWorld.h"

namespace tr {

PhysicsSystem::PhysicsSystem() : world_(std::make_unique<detail::PhysicsWorld>()) {}

// Delegating first means the world already exists when the engine learns of this system.
PhysicsSystem::PhysicsSystem(Engine& engine) : PhysicsSystem() { engine.AddSystem(*this); }

PhysicsSystem::~PhysicsSystem() {
  // The engine may already be gone. Removal comes before world_ is destroyed, as members outlive
  // the destructor body.
  if (Engine::Exists()) Engine::Get().RemoveSystem(*this);
}

void PhysicsSystem::FixedStep(float dt) { world_->Step(dt); }

void PhysicsSystem::SyncTransforms() { world_->Sync(); }

std::size_t PhysicsSystem::colliderCount() const noexcept { return world_->colliderCount(); }
std::size_t PhysicsSystem::bodyCount() const noexcept { return world_->bodyCount(); }
std::size_t PhysicsSystem::triggerPairCount() const noexcept { return world_->triggerPairCount(); }
std::size_t PhysicsSystem::colliderSyncCount() const noexcept { return world_->colliderSyncCount(); }

}  // namespace tr
