/*
 * Keeps a collider's shape settings and passes changes to the physics world. Setters store the
 * value and go through ShapeChanged, which flags the collider and queues it if a world holds it.
 * Enabling looks up the active world; later calls use world_, which stays null while unregistered.
 */
#include "engine/physics/Collider.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"

namespace tr {

namespace {
std::uint32_t g_nextSerial = 0;
}

Collider::Collider() : serial_(++g_nextSerial) {}

Collider::~Collider() {
  // Normally OnDisable has left the world already.
  if (world_ != nullptr) world_->ForgetCollider(*this);
}

void Collider::SetIsTrigger(bool value) {
  if (isTrigger_ == value) return;
  isTrigger_ = value;
  ShapeChanged();
}

void Collider::SetCenter(const glm::vec3& center) {
  center_ = center;
  ShapeChanged();
}

void Collider::ShapeChanged() {
  // Set even without a world, so a change made while disabled is still pending when the collider
  // joins one.
  shapeChanged_ = true;
  if (world_ != nullptr) world_->Queue(*this);
}

int Collider::layer() const noexcept { return gameObject().layer(); }

void Collider::TransformChanged(Transform& /*t*/) {
  if (world_ != nullptr) world_->ColliderMoved(*this);
}

void Collider::OnEnable() {
  if (auto* world = detail::PhysicsWorld::Active()) world->AddCollider(*this);
}

void Collider::OnDisable() {
  if (world_ != nullptr) world_->RemoveCollider(*this);
}

namespace {
constexpr float kMinSize = 0.01f;
}

BoxCollider::BoxCollider(const glm::vec3& size, const glm::vec3& center) : size_(glm::max(size, glm::vec3(kMinSize))) {
  SetCenter(center);
}

void BoxCollider::SetSize(const glm::vec3& size) {
  size_ = glm::max(size, glm::vec3(kMinSize));
  ShapeChanged();
}

detail::ColliderShape BoxCollider::shape() const {
  detail::ColliderShape s;
  s.circle = false;
  // World z becomes the plane's second axis: size (2, 1, 4) gives half extents (1, 2).
  s.halfExtents = 0.5f * glm::vec2(size_.x, size_.z);
  return s;
}

// Half of kMinSize, because a radius is half a width: 0 becomes 0.005.
CircleCollider::CircleCollider(float radius, const glm::vec3& center) : radius_(std::max(radius, 0.5f * kMinSize)) {
  SetCenter(center);
}

void CircleCollider::SetRadius(float radius) {
  radius_ = std::max(radius, 0.5f * kMinSize);
  ShapeChanged();
}

detail::ColliderShape CircleCollider::shape() const {
  detail::ColliderShape s;
  s.circle = true;
  s.radius = radius_;
  return s;
}

}  // namespace tr
