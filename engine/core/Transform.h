#pragma once
// Transform: position, rotation and scale relative to the parent, and the
// parent/child hierarchy. Every GameObject has exactly one.
//
// Axes: +y is up, +z is forward, and a rotation of a about +y turns forward
// towards +x by a. Angles of the Euler helpers are in degrees, applied
// z, then x, then y.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "engine/core/Component.h"

namespace tr {

enum class Space { Self, World };

class Transform;

// What mirrors a world pose (a collider, a body) watches its transform:
// every change to the transform's world matrix (through it or a parent) or
// to its object's layer calls TransformChanged, so the system behind it
// visits only what changed.
class TransformWatcher {
 public:
  virtual void TransformChanged(Transform& t) = 0;

 protected:
  ~TransformWatcher() = default;
};

class Transform final : public Component {
 public:
  Transform() = default;

  [[nodiscard]] const glm::vec3& localPosition() const noexcept { return localPosition_; }
  [[nodiscard]] const glm::quat& localRotation() const noexcept { return localRotation_; }
  [[nodiscard]] const glm::vec3& localScale() const noexcept { return localScale_; }
  void SetLocalPosition(const glm::vec3& p);
  void SetLocalRotation(const glm::quat& q);
  void SetLocalScale(const glm::vec3& s);
  [[nodiscard]] glm::vec3 localEulerAngles() const;
  void SetLocalEulerAngles(const glm::vec3& degrees);

  [[nodiscard]] glm::vec3 position() const { return glm::vec3(localToWorldMatrix()[3]); }
  void SetPosition(const glm::vec3& world);
  [[nodiscard]] glm::quat rotation() const;
  void SetRotation(const glm::quat& world);
  [[nodiscard]] glm::vec3 eulerAngles() const;
  void SetEulerAngles(const glm::vec3& degrees);
  // World scale, ignoring any skew from rotated non-uniform parents.
  [[nodiscard]] glm::vec3 lossyScale() const;

  [[nodiscard]] glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
  [[nodiscard]] glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
  [[nodiscard]] glm::vec3 right() const { return rotation() * glm::vec3(-1, 0, 0); }

  // Valid until the transform or one of its parents changes. Inline: a
  // still transform (most of them) only returns its cached matrix.
  [[nodiscard]] const glm::mat4& localToWorldMatrix() const {
    if (dirty_) UpdateWorld();
    return world_;
  }
  [[nodiscard]] glm::mat4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
  [[nodiscard]] glm::vec3 TransformPoint(const glm::vec3& local) const;
  [[nodiscard]] glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
  [[nodiscard]] glm::vec3 TransformDirection(const glm::vec3& local) const { return rotation() * local; }

  void Translate(const glm::vec3& delta, Space space = Space::Self);
  void Rotate(const glm::vec3& eulerDegrees, Space space = Space::Self);
  void Rotate(const glm::vec3& axis, float degrees, Space space = Space::Self);
  // Turns forward towards `target`; `worldUp` is the up hint.
  void LookAt(const glm::vec3& target, const glm::vec3& worldUp = glm::vec3(0, 1, 0));

  [[nodiscard]] Transform* parent() const noexcept { return parent_; }
  // Re-parents; with worldPositionStays the world pose is kept, otherwise
  // the local values are. nullptr makes this a root.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  [[nodiscard]] const std::vector<Transform*>& children() const noexcept { return children_; }
  [[nodiscard]] int childCount() const noexcept { return static_cast<int>(children_.size()); }
  [[nodiscard]] Transform& GetChild(int index) const { return *children_.at(static_cast<std::size_t>(index)); }
  [[nodiscard]] int GetSiblingIndex() const;
  void SetAsLastSibling();
  void SetAsFirstSibling();
  void SetSiblingIndex(int index);
  // First direct child whose object has this name, or nullptr.
  [[nodiscard]] Transform* Find(std::string_view name) const;
  [[nodiscard]] bool IsChildOf(const Transform& other) const;

  // Grows whenever this transform's world matrix may have changed (never
  // goes back, also across re-parenting). Costs a walk to the root.
  [[nodiscard]] unsigned version() const noexcept;
  // The part of version() counted below `ancestor`: it stays put while only
  // the ancestor or what is above it moves. The whole version() when
  // `ancestor` is not above this transform.
  [[nodiscard]] unsigned versionBelow(const Transform& ancestor) const noexcept;

  // A watcher must Unwatch before it goes; TransformChanged must not add
  // or remove watchers.
  void Watch(TransformWatcher& watcher);
  void Unwatch(TransformWatcher& watcher) noexcept;

  // Bumped by every re-parenting anywhere: what depends on a transform's
  // ancestors can tell that they may have changed.
  [[nodiscard]] static unsigned hierarchyEpoch() noexcept { return hierarchyEpoch_; }

  static glm::quat Euler(const glm::vec3& degrees);
  static glm::vec3 ToEuler(const glm::quat& q);

 private:
  friend class GameObject;
  friend class Scene;
  void MarkDirty();
  void UpdateWorld() const;
  // This world matrix changed: marks the cached matrices below that are not
  // marked yet and tells the watchers in the subtree.
  void Invalidate();
  void ReportChange() {
    for (TransformWatcher* w : watchers_) w->TransformChanged(*this);
  }
  void DetachFromParent();
  void CountWatchersAbove(int delta) noexcept;

  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_ = glm::identity<glm::quat>();
  glm::vec3 localScale_{1.0f};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  mutable glm::mat4 world_{1.0f};
  // A node whose matrix is stale has only stale matrices below it, so
  // marking stops at a node already marked.
  mutable bool dirty_ = true;
  // version() is the sum of these from the root down: a change bumps one
  // node's count instead of every count below it.
  unsigned ownVersion_ = 0;
  std::vector<TransformWatcher*> watchers_;
  // Watchers on this node and all below it: a change visits only the
  // branches that hold one.
  int watchedBelow_ = 0;
  static inline unsigned hierarchyEpoch_ = 0;
};

}  // namespace tr
