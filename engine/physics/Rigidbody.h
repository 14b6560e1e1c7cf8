#pragma once
// Rigidbody: makes the colliders of its object (and of its children that
// have no body of their own) move. Objects without one are static geometry.
//
//  Dynamic    blocked by static geometry and by other bodies; zero gravity.
//             The game drives it with MovePosition or velocity; after every
//             step the body's position (and, without fixedRotation, its
//             turn about y) is written back to the Transform.
//  Kinematic  the game moves it by setting its Transform; the body follows
//             before each step. It passes through static geometry and other
//             kinematic bodies, pushes dynamic ones, and finds triggers.
//
// Setting the Transform of either kind between steps teleports the body.
// Bodies never sleep.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

class b2Body;

namespace tr {

class Collider;
namespace detail {
class PhysicsWorld;
}

enum class RigidbodyKind { Dynamic, Kinematic };

class Rigidbody final : public Component, private TransformWatcher {
 public:
  explicit Rigidbody(RigidbodyKind kind = RigidbodyKind::Dynamic) : kind_(kind) {}
  ~Rigidbody() override;

  [[nodiscard]] RigidbodyKind kind() const noexcept { return kind_; }
  [[nodiscard]] bool isKinematic() const noexcept { return kind_ == RigidbodyKind::Kinematic; }
  void SetKind(RigidbodyKind kind);

  // Kilograms, > 0 (smaller values are refused). Default 1.
  [[nodiscard]] float mass() const noexcept { return mass_; }
  void SetMass(float kg);
  // Velocity loss per second, >= 0. Defaults 0 (linear), 0.05 (angular).
  [[nodiscard]] float linearDamping() const noexcept { return linearDamping_; }
  void SetLinearDamping(float perSecond);
  [[nodiscard]] float angularDamping() const noexcept { return angularDamping_; }
  void SetAngularDamping(float perSecond);
  // Collisions do not turn the body; the game still may, via the Transform.
  [[nodiscard]] bool fixedRotation() const noexcept { return fixedRotation_; }
  void SetFixedRotation(bool value);

  // World units per second on the plane (y is always 0 and ignored when
  // set). Dynamic bodies only: a kinematic body moves with its Transform.
  [[nodiscard]] glm::vec3 velocity() const;
  void SetVelocity(const glm::vec3& v);

  // Dynamic: moves the body to `target` (x, z) during the next step, as far
  // as contacts allow; its velocity afterwards is what it was before. Capped
  // by Box2D at 2 units per step. Kinematic: sets the Transform's x and z now.
  void MovePosition(const glm::vec3& target);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class detail::PhysicsWorld;
  void TransformChanged(Transform& t) override;

  RigidbodyKind kind_;
  float mass_ = 1.0f;
  float linearDamping_ = 0.0f;
  float angularDamping_ = 0.05f;
  bool fixedRotation_ = false;
  glm::vec2 velocity_{0.0f};  // Box2D coordinates; kept while not in a world

  // Owned by the physics world while registered.
  detail::PhysicsWorld* world_ = nullptr;
  std::size_t worldIndex_ = 0;
  b2Body* body_ = nullptr;
  std::vector<Collider*> colliders_;  // attached, in the order they were built
  unsigned seenVersion_ = 0;
  bool moved_ = false;  // in the world's list of bodies moved since the last sync
  glm::vec2 targetPosition_{0.0f};  // the Transform's pose, Box2D coordinates
  float targetAngle_ = 0.0f;
  std::optional<glm::vec2> moveTarget_;
  std::optional<glm::vec2> velocityBeforeMove_;
  bool massDirty_ = true;
};

}  // namespace tr
