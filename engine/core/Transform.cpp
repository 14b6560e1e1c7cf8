/*
 * Each node stores a local position, rotation and scale, from which a cached world matrix is
 * derived. Local setters go through MarkDirty, which raises the node's version and flags the nodes
 * below; UpdateWorld rebuilds the matrix from the parent's and clears the flag. World-space
 * setters convert into the parent's space and then use the local ones. Reparenting also carries
 * watcher counts and versions over, and finishes by telling the scene.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace tr {

void Transform::MarkDirty() {
  ++ownVersion_;
  Invalidate();
}

void Transform::Invalidate() {
  dirty_ = true;
  ReportChange();
  // A dirty child was flagged together with its own subtree, so the walk can stop there, unless
  // watchedBelow_ shows a watcher at or under it that must still hear of the change.
  for (Transform* c : children_)
    if (!c->dirty_ || c->watchedBelow_ > 0) c->Invalidate();
}

// A change to this node or any ancestor raises the sum: own counts of 2 here, 3 in the parent and
// 5 in the root give 10. Nothing has to be written to descendants.
unsigned Transform::version() const noexcept {
  unsigned sum = 0;
  for (const Transform* t = this; t != nullptr; t = t->parent_) sum += t->ownVersion_;
  return sum;
}

// Leaves out the ancestor and what is above it, so moving the ancestor itself does not change the
// result.
unsigned Transform::versionBelow(const Transform& ancestor) const noexcept {
  unsigned sum = 0;
  for (const Transform* t = this; t != nullptr && t != &ancestor; t = t->parent_) sum += t->ownVersion_;
  return sum;
}

void Transform::CountWatchersAbove(int delta) noexcept {
  for (Transform* p = parent_; p != nullptr; p = p->parent_) p->watchedBelow_ += delta;
}

// watchedBelow_ covers the node itself as well as its descendants, so the count goes up here and
// in every ancestor. Unwatch must mirror this exactly.
void Transform::Watch(TransformWatcher& watcher) {
  watchers_.push_back(&watcher);
  ++watchedBelow_;
  CountWatchersAbove(1);
}

void Transform::Unwatch(TransformWatcher& watcher) noexcept {
  const auto removed = static_cast<int>(std::erase(watchers_, &watcher));
  watchedBelow_ -= removed;
  CountWatchersAbove(-removed);
}

void Transform::SetLocalPosition(const glm::vec3& p) {
  localPosition_ = p;
  MarkDirty();
}
void Transform::SetLocalRotation(const glm::quat& q) {
  // Normalizing keeps rounding errors from building up over repeated Rotate calls.
  localRotation_ = glm::normalize(q);
  MarkDirty();
}
void Transform::SetLocalScale(const glm::vec3& s) {
  localScale_ = s;
  MarkDirty();
}

// Applied to a vector, the rightmost factor acts first: Z, then X, then Y.
glm::quat Transform::Euler(const glm::vec3& d) {
  const glm::vec3 r = glm::radians(d);
  return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
         glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 Transform::ToEuler(const glm::quat& qIn) {
  // Inverse of Euler(): q = Ry * Rx * Rz.
  const glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
  // glm indexes column first, so m[2][1] is -sin(x). The clamp keeps a rounding overshoot from
  // turning asin into NaN.
  const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Near a pitch of 90 degrees up or down, y and z turn about the same axis; z is fixed at 0 and
    // y takes the whole turn.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  glm::vec3 deg = glm::degrees(glm::vec3(x, y, z));
  // Negative angles are shifted up by a turn: -30 becomes 330.
  for (int i = 0; i < 3; ++i)
    if (deg[i] < 0.0f) deg[i] += 360.0f;
  return deg;
}

glm::vec3 Transform::localEulerAngles() const { return ToEuler(localRotation_); }
void Transform::SetLocalEulerAngles(const glm::vec3& d) { SetLocalRotation(Euler(d)); }

void Transform::UpdateWorld() const {
  glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                    glm::scale(glm::mat4(1.0f), localScale_);
  world_ = parent_ != nullptr ? parent_->localToWorldMatrix() * local : local;
  dirty_ = false;
}

void Transform::SetPosition(const glm::vec3& world) {
  SetLocalPosition(parent_ != nullptr ? parent_->InverseTransformPoint(world) : world);
}

glm::quat Transform::rotation() const {
  glm::quat q = localRotation_;
  // Built from the rotations alone, so scale in the chain does not distort it.
  for (const Transform* p = parent_; p != nullptr; p = p->parent_) q = p->localRotation_ * q;
  return q;
}

void Transform::SetRotation(const glm::quat& world) {
  SetLocalRotation(parent_ != nullptr ? glm::inverse(parent_->rotation()) * world : world);
}

glm::vec3 Transform::eulerAngles() const { return ToEuler(rotation()); }
void Transform::SetEulerAngles(const glm::vec3& d) { SetRotation(Euler(d)); }

glm::vec3 Transform::lossyScale() const {
  glm::vec3 s = localScale_;
  for (const Transform* p = parent_; p != nullptr; p = p->parent_) s *= p->localScale_;
  return s;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
  return glm::vec3(localToWorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
  return glm::vec3(glm::inverse(localToWorldMatrix()) * glm::vec4(world, 1.0f));
}

void Transform::Translate(const glm::vec3& delta, Space space) {
  // In Self space the delta is rotated but not scaled, so its length stays in world units.
  SetPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

void Transform::Rotate(const glm::vec3& eulerDegrees, Space space) {
  const glm::quat q = Euler(eulerDegrees);
  // Multiplying on the right turns about the node's own axes, on the left about the world's.
  if (space == Space::Self)
    SetLocalRotation(localRotation_ * q);
  else
    SetRotation(q * rotation());
}

void Transform::Rotate(const glm::vec3& axis, float degrees, Space space) {
  const glm::quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  if (space == Space::Self)
    SetLocalRotation(localRotation_ * q);
  else
    SetRotation(q * rotation());
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
  const glm::vec3 dir = target - position();
  if (glm::length(dir) < 1e-6f) return;
  glm::vec3 up = worldUp;
  // Looking along the up vector, such as straight up with (0, 1, 0), leaves the roll undefined, so
  // Z stands in as up.
  if (glm::length(glm::cross(glm::normalize(dir), glm::normalize(up))) < 1e-5f) up = glm::vec3(0, 0, 1);
  SetRotation(glm::quatLookAtLH(glm::normalize(dir), glm::normalize(up)));
}

void Transform::DetachFromParent() {
  if (parent_ == nullptr) return;
  // Must come before parent_ is cleared, because the count is taken off by walking up from it.
  CountWatchersAbove(-watchedBelow_);
  auto& siblings = parent_->children_;
  siblings.erase(std::find(siblings.begin(), siblings.end(), this));
  parent_ = nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  for (const Transform* p = newParent; p != nullptr; p = p->parent_)
    if (p == this) return;  // refuse to make a cycle
  // The world pose is read while the old parent is still linked.
  const glm::vec3 worldPos = position();
  const glm::quat worldRot = rotation();
  const glm::vec3 worldScale = lossyScale();
  const unsigned oldVersion = version();
  DetachFromParent();
  ++hierarchyEpoch_;
  if (newParent != nullptr) {
    parent_ = newParent;
    newParent->children_.push_back(this);
    CountWatchersAbove(watchedBelow_);
  }
  // The sum of the versions above changed: this node's own count is set so
  // that its version (and with it every version below) still grows.
  const unsigned above = parent_ != nullptr ? parent_->version() : 0;
  // With an old version of 12 and 5 above, the own count becomes 7 and MarkDirty makes the total
  // 13. With 20 above it becomes 0, then 21 in total.
  ownVersion_ = oldVersion >= above ? oldVersion - above : 0;
  if (worldPositionStays) {
    const glm::vec3 ps = parent_ != nullptr ? parent_->lossyScale() : glm::vec3(1.0f);
    localPosition_ = parent_ != nullptr ? parent_->InverseTransformPoint(worldPos) : worldPos;
    localRotation_ = parent_ != nullptr ? glm::inverse(parent_->rotation()) * worldRot : worldRot;
    localScale_ = worldScale / ps;
  }
  MarkDirty();
  // Comes last because it may run hooks, which must find the links and pose complete.
  gameObject().scene().OnHierarchyChanged(gameObject());
}

int Transform::GetSiblingIndex() const {
  if (parent_ == nullptr) return gameObject().scene().RootIndex(gameObject());
  const auto& s = parent_->children_;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (parent_ == nullptr) return;
  auto& s = parent_->children_;
  s.erase(std::find(s.begin(), s.end(), this));
  // Clamped after removal, so the index is the final position: moving A to 1 in A, B, C gives B,
  // A, C.
  index = std::clamp(index, 0, static_cast<int>(s.size()));
  s.insert(s.begin() + index, this);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

Transform* Transform::Find(std::string_view name) const {
  for (Transform* c : children_)
    if (c->gameObject().name() == name) return c;
  return nullptr;
}

// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* p = this; p != nullptr; p = p->parent_)
    if (p == &other) return true;
  return false;
}

}  // namespace tr
