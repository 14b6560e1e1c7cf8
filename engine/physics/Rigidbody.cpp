/*
 * Keeps a body's settings and passes changes on to the physics world it is registered with.
 * Enabling adds it to the active world and disabling removes it; while world_ is null the setters
 * only store values for later. Vectors cross over to the 2D plane as (x, z), and y is dropped.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

namespace tr {

Rigidbody::~Rigidbody() {
  // Normally OnDisable has left the world already.
  if (world_ != nullptr) world_->RemoveBody(*this);
}

void Rigidbody::OnEnable() {
  if (auto* world = detail::PhysicsWorld::Active()) world->AddBody(*this);
}

void Rigidbody::OnDisable() {
  if (world_ != nullptr) world_->RemoveBody(*this);
}

void Rigidbody::SetKind(RigidbodyKind kind) {
  if (kind_ == kind) return;
  // Captured before kind_ changes, because velocity() reads velocity_ instead of the world once
  // the body is kinematic. Switching back to dynamic hands the stored value to the world again.
  if (world_ != nullptr && kind == RigidbodyKind::Kinematic) velocity_ = world_->BodyVelocity(*this);
  kind_ = kind;
  moveTarget_.reset();
  if (world_ != nullptr) {
    world_->BodySettingsChanged(*this);
    if (kind == RigidbodyKind::Dynamic) world_->SetBodyVelocity(*this);
  }
}

void Rigidbody::SetMass(float kg) {
  // The negated comparison also refuses NaN, which `kg <= 0.0f` would let through.
  if (!(kg > 0.0f)) {
    Log::Line("Rigidbody of \"{}\": mass {} refused, kept {}", name(), kg, mass_);
    return;
  }
  mass_ = kg;
  if (world_ != nullptr) world_->BodySettingsChanged(*this);
}

void Rigidbody::SetLinearDamping(float perSecond) {
  // Negative values become 0, and so does NaN, since max returns its first argument when the
  // comparison is false.
  linearDamping_ = std::max(0.0f, perSecond);
  if (world_ != nullptr) world_->BodySettingsChanged(*this);
}

void Rigidbody::SetAngularDamping(float perSecond) {
  angularDamping_ = std::max(0.0f, perSecond);
  if (world_ != nullptr) world_->BodySettingsChanged(*this);
}

void Rigidbody::SetFixedRotation(bool value) {
  fixedRotation_ = value;
  if (world_ != nullptr) world_->BodySettingsChanged(*this);
}

glm::vec3 Rigidbody::velocity() const {
  const glm::vec2 v = world_ != nullptr && !isKinematic() ? world_->BodyVelocity(*this) : velocity_;
  return glm::vec3(v.x, 0.0f, v.y);
}

void Rigidbody::SetVelocity(const glm::vec3& v) {
  velocity_ = glm::vec2(v.x, v.z);
  if (world_ != nullptr) world_->SetBodyVelocity(*this);
}

void Rigidbody::MovePosition(const glm::vec3& target) {
  if (isKinematic()) {
    const glm::vec3 p = transform().position();
    transform().SetPosition(glm::vec3(target.x, p.y, target.z));
    return;
  }
  moveTarget_ = glm::vec2(target.x, target.z);
}

void Rigidbody::TransformChanged(Transform& /*t*/) {
  if (world_ != nullptr) world_->BodyMoved(*this);
}

}  // namespace tr
