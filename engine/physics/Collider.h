#pragma once
// Colliders: shapes on the floor plane (world x-z). The object's y position
// and its rotations about x and z are ignored; rotation about y turns the
// shape, and the object's lossyScale scales it.
//
// A collider without a Rigidbody on its object or an ancestor is static
// geometry. With one, it moves with that body. A trigger (isTrigger) blocks
// nothing and reports OnTriggerEnter/OnTriggerExit to the components of both
// objects (see PhysicsSystem.h for when and to whom).
//
// The collider's layer is its GameObject's layer, read afresh whenever it is
// asked for, so a trigger can tell what touched it.
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

class b2Fixture;

namespace tr {

class Rigidbody;

namespace detail {
class PhysicsWorld;

// A collider's shape before scaling: a box of half extents or a circle.
struct ColliderShape {
  bool circle = false;
  glm::vec2 halfExtents{0.5f};  // box, object units along local x and z
  float radius = 0.5f;          // circle, object units
};
}  // namespace detail

class Collider : public Component, private TransformWatcher {
 public:
  ~Collider() override;

  [[nodiscard]] bool isTrigger() const noexcept { return isTrigger_; }
  void SetIsTrigger(bool value);
  // Offset of the shape from the object's origin in the object's local
  // space (unscaled, like the size); y is ignored.
  [[nodiscard]] const glm::vec3& center() const noexcept { return center_; }
  void SetCenter(const glm::vec3& center);

  // The GameObject's layer, 0..31.
  [[nodiscard]] int layer() const noexcept;
  // The body this collider moves with, or nullptr while it is static (or not
  // yet placed in the world: placement happens at the next step or query).
  [[nodiscard]] Rigidbody* attachedRigidbody() const noexcept { return attached_; }

 protected:
  Collider();
  void OnEnable() override;
  void OnDisable() override;
  // Subclasses call this when their shape parameters change.
  void ShapeChanged();
  [[nodiscard]] virtual detail::ColliderShape shape() const = 0;

 private:
  friend class detail::PhysicsWorld;
  void TransformChanged(Transform& t) override;

  glm::vec3 center_{0.0f};
  bool isTrigger_ = false;

  // Owned by the physics world while registered.
  detail::PhysicsWorld* world_ = nullptr;
  std::size_t worldIndex_ = 0;
  b2Fixture* fixture_ = nullptr;
  int bucket_ = -1;  // the shared static body holding the fixture of an unattached collider
  Rigidbody* attached_ = nullptr;
  unsigned bodyEpoch_ = 0;  // Transform::hierarchyEpoch when attached_ was last found
  unsigned seenVersion_ = 0;
  int filterLayer_ = 0;  // the layer the contact filter uses
  bool shapeChanged_ = true;  // rebuild or re-attach at the next sync
  bool queued_ = false;       // in the world's list of colliders to sync before a query
  bool moved_ = false;        // in the world's list of colliders moved since the last sync
  // The fixture as built, in the body's frame (Box2D coordinates).
  glm::vec2 builtOffset_{0.0f};
  float builtAngle_ = 0.0f;
  glm::vec2 builtExtents_{0.0f};  // half extents, or (radius, radius)
  bool builtTrigger_ = false;
  // What the last full check saw: Transform::versionBelow the body and the
  // lossy scale. While both hold, the collider moved only with its body.
  unsigned checkedVersionBelow_ = 0;
  glm::vec3 checkedScale_{0.0f};
  int pairCount_ = 0;  // trigger pairs the world tracks for this collider
  // Creation order, process-wide: orders the events of one step.
  std::uint32_t serial_;
};

// A box: size along local x and z (y is kept for reference only), scaled by
// the object's lossyScale.
class BoxCollider final : public Collider {
 public:
  explicit BoxCollider(const glm::vec3& size = glm::vec3(1.0f), const glm::vec3& center = glm::vec3(0.0f));

  [[nodiscard]] const glm::vec3& size() const noexcept { return size_; }
  // Sizes are clamped to at least 1 cm.
  void SetSize(const glm::vec3& size);

 protected:
  [[nodiscard]] detail::ColliderShape shape() const override;

 private:
  glm::vec3 size_;
};

// A circle on the plane; it also stands for spheres and upright capsules
// seen from above. The radius scales by the larger of |scale.x| and |scale.z|.
class CircleCollider final : public Collider {
 public:
  explicit CircleCollider(float radius = 0.5f, const glm::vec3& center = glm::vec3(0.0f));

  [[nodiscard]] float radius() const noexcept { return radius_; }
  // Clamped to at least 5 mm.
  void SetRadius(float radius);

 protected:
  [[nodiscard]] detail::ColliderShape shape() const override;

 private:
  float radius_;
};

}  // namespace tr
