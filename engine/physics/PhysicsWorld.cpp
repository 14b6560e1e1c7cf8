#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace tr::detail {
namespace {

PhysicsWorld* g_active = nullptr;

constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
// A kinematic body is a dynamic body this heavy: contacts barely move it,
// and it is put back at its Transform before every step anyway.
constexpr float kKinematicMass = 1.0e6f;
// Rays longer than this are cut (Box2D needs a finite segment).
constexpr float kMaxRayLength = 1.0e5f;
// Geometry closer than this to what a fixture was built with keeps it.
constexpr float kSameShape = 1.0e-4f;
constexpr int kFixturesPerStaticBody = 64;

// World (x, z) is Box2D (x, y).
b2Vec2 ToB2(const glm::vec3& w) { return b2Vec2(w.x, w.z); }

// The turn about +y that brings +z to the object's forward, radians.
float YawOf(const glm::quat& q) {
  const glm::vec3 f = q * glm::vec3(0.0f, 0.0f, 1.0f);
  if (f.x * f.x + f.z * f.z > 1.0e-8f) return std::atan2(f.x, f.z);
  const glm::vec3 r = q * glm::vec3(1.0f, 0.0f, 0.0f);  // forward is vertical: use local x
  return std::atan2(-r.z, r.x);
}

float WrapAngle(float a) { return std::remainder(a, 2.0f * b2_pi); }

// A turn of a about +y takes +z towards +x; Box2D's positive angle takes
// +x towards +y (= world +z). The two are opposite.
struct Pose {
  b2Vec2 p;
  float angle;
};
Pose PoseOf(const Transform& t) { return {ToB2(t.position()), -YawOf(t.rotation())}; }

// A collider's fixture in its body's frame.
struct Geometry {
  bool circle;
  b2Vec2 offset;
  float angle;
  glm::vec2 extents;  // half extents, or (radius, radius)
};

// Shapes below this size make Box2D's polygon code degenerate.
constexpr float kMinHalfExtent = 0.005f;

Geometry GeometryOf(const Collider& c, const detail::ColliderShape& shape, const Pose& body) {
  const Transform& t = c.transform();
  const glm::vec3 scale = glm::abs(t.lossyScale());
  const b2Vec2 worldCenter = ToB2(t.TransformPoint(c.center()));
  const b2Rot inverse(-body.angle);
  Geometry g{};
  g.circle = shape.circle;
  g.offset = b2Mul(inverse, worldCenter - body.p);
  g.angle = shape.circle ? 0.0f : WrapAngle(-YawOf(t.rotation()) - body.angle);
  if (shape.circle) {
    const float r = std::max(kMinHalfExtent, shape.radius * std::max(scale.x, scale.z));
    g.extents = glm::vec2(r);
  } else {
    g.extents = glm::max(glm::vec2(kMinHalfExtent), shape.halfExtents * glm::vec2(scale.x, scale.z));
  }
  return g;
}

bool Near(float a, float b) { return std::abs(a - b) <= kSameShape; }

Collider* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider*>(f->GetUserData().pointer); }

bool OnLayers(const Collider& c, std::uint32_t mask) {
  return (mask & (1u << static_cast<unsigned>(c.layer()))) != 0;
}

}  // namespace

PhysicsWorld::PhysicsWorld() {
  if (g_active != nullptr) {
    Log::Write("fatal: a second PhysicsSystem was created while one is running");
    std::abort();
  }
  g_active = this;
  world_.SetContactListener(this);
  world_.SetContactFilter(this);
  world_.SetAllowSleeping(false);
  pairs_.reserve(256);
  // Contacts of one step, at their working size from the start.
  dirty_.reserve(1024);
  batch_.reserve(1024);
  // Colliders and bodies that are already live join now.
  if (Scene::HasCurrent()) {
    std::vector<Collider*> colliders;
    Scene::Current().FindObjectsOfType(colliders);
    for (Collider* c : colliders)
      if (c->isActiveAndEnabled()) AddCollider(*c);
    std::vector<Rigidbody*> bodies;
    Scene::Current().FindObjectsOfType(bodies);
    for (Rigidbody* rb : bodies)
      if (rb->isActiveAndEnabled()) AddBody(*rb);
  }
}

PhysicsWorld::~PhysicsWorld() {
  world_.SetContactListener(nullptr);
  world_.SetContactFilter(nullptr);
  for (Collider* c : colliders_) {
    c->transform().Unwatch(*c);
    c->moved_ = false;
    c->world_ = nullptr;
    c->fixture_ = nullptr;
    c->bucket_ = -1;
    c->queued_ = false;
    c->attached_ = nullptr;
    c->pairCount_ = 0;
    c->shapeChanged_ = true;
  }
  for (Rigidbody* rb : bodies_) {
    rb->transform().Unwatch(*rb);
    rb->moved_ = false;
    if (!rb->isKinematic()) rb->velocity_ = BodyVelocity(*rb);
    rb->world_ = nullptr;
    rb->body_ = nullptr;
    rb->colliders_.clear();
    rb->massDirty_ = true;
  }
  if (g_active == this) g_active = nullptr;
  // world_ frees every body and fixture without calling back.
}

PhysicsWorld* PhysicsWorld::Active() noexcept { return g_active; }

std::size_t PhysicsWorld::triggerPairCount() const noexcept {
  std::size_t n = 0;
  for (const auto& [key, pair] : pairs_)
    if (pair.touching > 0) ++n;
  return n;
}

// ---------------------------------------------------------------- colliders

void PhysicsWorld::AddCollider(Collider& c) {
  if (c.world_ == this) return;
  c.world_ = this;
  c.worldIndex_ = colliders_.size();
  c.filterLayer_ = c.layer();
  colliders_.push_back(&c);
  c.transform().Watch(c);
  c.shapeChanged_ = true;
  Queue(c);
}

void PhysicsWorld::Queue(Collider& c) {
  c.shapeChanged_ = true;
  if (c.queued_ || c.world_ != this) return;
  c.queued_ = true;
  pending_.push_back(&c);
}

void PhysicsWorld::Unregister(Collider& c) {
  DestroyFixture(c);
  if (c.attached_ != nullptr) {
    std::erase(c.attached_->colliders_, &c);
    MarkMassDirty(*c.attached_);
    c.attached_ = nullptr;
  }
  if (c.queued_) {
    std::erase(pending_, &c);
    c.queued_ = false;
  }
  Collider* last = colliders_.back();
  colliders_[c.worldIndex_] = last;
  last->worldIndex_ = c.worldIndex_;
  colliders_.pop_back();
  c.transform().Unwatch(c);
  if (c.moved_) {
    std::erase(movedColliders_, &c);
    c.moved_ = false;
  }
  c.world_ = nullptr;
}

void PhysicsWorld::RemoveCollider(Collider& c) {
  if (c.world_ != this) return;
  // Destroying the fixture ends its contacts (EndContact runs now).
  Unregister(c);
  if (c.pairCount_ == 0) return;
  const std::size_t first = removals_.size();
  for (const auto& [key, pair] : pairs_)
    if (pair.a == &c || pair.b == &c) removals_.push_back(key);
  std::sort(removals_.begin() + static_cast<std::ptrdiff_t>(first), removals_.end());
  if (delivering_) return;  // the delivery in progress reaches them next
  delivering_ = true;
  DrainRemovals();
  delivering_ = false;
}

void PhysicsWorld::ForgetCollider(Collider& c) noexcept {
  if (c.world_ != this) return;
  Unregister(c);
  for (auto it = pairs_.begin(); it != pairs_.end();) {
    if (it->second.a == &c || it->second.b == &c) {
      Collider* other = it->second.a == &c ? it->second.b : it->second.a;
      --other->pairCount_;
      it = pairs_.erase(it);
    } else {
      ++it;
    }
  }
  c.pairCount_ = 0;
}

void PhysicsWorld::DestroyFixture(Collider& c) {
  if (c.fixture_ == nullptr) return;
  c.fixture_->GetBody()->DestroyFixture(c.fixture_);
  c.fixture_ = nullptr;
  if (c.attached_ != nullptr) MarkMassDirty(*c.attached_);
  ReleaseStaticSlot(c);
}

b2Body& PhysicsWorld::StaticBodyFor(Collider& c) {
  if (openBuckets_.empty()) {
    b2BodyDef def;
    def.type = b2_staticBody;
    buckets_.push_back(Bucket{world_.CreateBody(&def), 0});
    openBuckets_.push_back(static_cast<int>(buckets_.size()) - 1);
  }
  const int index = openBuckets_.back();
  Bucket& bucket = buckets_[static_cast<std::size_t>(index)];
  if (++bucket.count == kFixturesPerStaticBody) openBuckets_.pop_back();
  c.bucket_ = index;
  return *bucket.body;
}

void PhysicsWorld::ReleaseStaticSlot(Collider& c) {
  if (c.bucket_ < 0) return;
  Bucket& bucket = buckets_[static_cast<std::size_t>(c.bucket_)];
  if (bucket.count-- == kFixturesPerStaticBody) openBuckets_.push_back(c.bucket_);
  c.bucket_ = -1;
}

Rigidbody* PhysicsWorld::FindBody(const Collider& c) const {
  for (const Transform* t = &c.transform(); t != nullptr; t = t->parent())
    for (const auto& comp : t->gameObject().components())
      if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb != nullptr && rb->world_ == this) return rb;
  return nullptr;
}

void PhysicsWorld::UpdateCollider(Collider& c) {
  const Transform& t = c.transform();
  c.seenVersion_ = t.version();
  // Carried by its body: the fixture lies in the body's frame, so a move of
  // the body (or of what is above it) leaves it as it was built.
  if (c.fixture_ != nullptr && c.attached_ != nullptr && !c.shapeChanged_ &&
      c.bodyEpoch_ == Transform::hierarchyEpoch() && c.layer() == c.filterLayer_ &&
      t.versionBelow(c.attached_->transform()) == c.checkedVersionBelow_ && t.lossyScale() == c.checkedScale_)
    return;
  // A body on the collider's own object is the nearest there can be, and
  // one found above it stays the nearest until something is re-parented;
  // bodies joining or leaving set shapeChanged_ on the colliders they concern.
  const bool sameBody = !c.shapeChanged_ && c.attached_ != nullptr &&
                        (&c.attached_->gameObject() == &c.gameObject() || c.bodyEpoch_ == Transform::hierarchyEpoch());
  Rigidbody* rb = sameBody ? c.attached_ : FindBody(c);
  c.bodyEpoch_ = Transform::hierarchyEpoch();
  if (rb != c.attached_) {
    DestroyFixture(c);
    if (c.attached_ != nullptr) {
      std::erase(c.attached_->colliders_, &c);
      MarkMassDirty(*c.attached_);
      c.attached_ = nullptr;
    }
  }
  // Static fixtures are placed in world coordinates.
  const Pose bodyPose = rb != nullptr ? PoseOf(rb->transform()) : Pose{b2Vec2(0.0f, 0.0f), 0.0f};
  const Geometry g = GeometryOf(c, c.shape(), bodyPose);
  if (c.fixture_ != nullptr) {
    const bool same = c.builtTrigger_ == c.isTrigger_ && Near(g.offset.x, c.builtOffset_.x) &&
                      Near(g.offset.y, c.builtOffset_.y) && Near(WrapAngle(g.angle - c.builtAngle_), 0.0f) &&
                      Near(g.extents.x, c.builtExtents_.x) && Near(g.extents.y, c.builtExtents_.y);
    // A rebuild ends the old fixture's contacts; the new fixture begins
    // them again in the next step, so a pair that keeps touching is not
    // reported (its exit and re-enter meet in one delivery).
    if (!same) DestroyFixture(c);
  }
  c.shapeChanged_ = false;

  const int layer = c.layer();
  if (layer != c.filterLayer_) {
    c.filterLayer_ = layer;
    if (c.fixture_ != nullptr) c.fixture_->Refilter();
  }
  c.checkedVersionBelow_ = rb != nullptr ? t.versionBelow(rb->transform()) : 0;
  c.checkedScale_ = t.lossyScale();
  if (c.fixture_ != nullptr) return;

  b2PolygonShape box;
  b2CircleShape circle;
  b2FixtureDef def;
  if (g.circle) {
    circle.m_p = g.offset;
    circle.m_radius = g.extents.x;
    def.shape = &circle;
  } else {
    box.SetAsBox(g.extents.x, g.extents.y, g.offset, g.angle);
    def.shape = &box;
  }
  def.isSensor = c.isTrigger_;
  def.density = c.isTrigger_ ? 0.0f : 1.0f;  // mass comes from solid shapes
  def.friction = 0.0f;                        // bodies slide along walls
  def.restitution = 0.0f;
  def.userData.pointer = reinterpret_cast<std::uintptr_t>(&c);
  if (rb != nullptr && c.attached_ != rb) {
    c.attached_ = rb;  // before the fixture exists: the contact filter reads it
    rb->colliders_.push_back(&c);
  }
  b2Body& body = rb != nullptr ? *rb->body_ : StaticBodyFor(c);
  c.fixture_ = body.CreateFixture(&def);
  c.builtTrigger_ = c.isTrigger_;
  c.builtOffset_ = glm::vec2(g.offset.x, g.offset.y);
  c.builtAngle_ = g.angle;
  c.builtExtents_ = g.extents;
  if (rb != nullptr) MarkMassDirty(*rb);
}

// ------------------------------------------------------------------- bodies

void PhysicsWorld::AddBody(Rigidbody& rb) {
  if (rb.world_ == this) return;
  const Transform& t = rb.transform();
  const Pose pose = PoseOf(t);
  b2BodyDef def;
  def.type = b2_dynamicBody;
  def.position = pose.p;
  def.angle = pose.angle;
  def.linearVelocity = rb.isKinematic() ? b2Vec2(0.0f, 0.0f) : b2Vec2(rb.velocity_.x, rb.velocity_.y);
  def.linearDamping = rb.linearDamping_;
  def.angularDamping = rb.angularDamping_;
  def.fixedRotation = rb.fixedRotation_ || rb.isKinematic();
  def.allowSleep = false;  // a sleeping body makes no contacts with moving triggers
  def.userData.pointer = reinterpret_cast<std::uintptr_t>(&rb);
  rb.body_ = world_.CreateBody(&def);
  rb.world_ = this;
  rb.worldIndex_ = bodies_.size();
  rb.seenVersion_ = t.version();
  rb.targetPosition_ = glm::vec2(pose.p.x, pose.p.y);
  rb.targetAngle_ = pose.angle;
  bodies_.push_back(&rb);
  rb.transform().Watch(rb);
  rb.massDirty_ = false;
  MarkMassDirty(rb);
  // Colliders at or below this object may now belong to it.
  scratch_.clear();
  rb.gameObject().GetComponentsInChildren(scratch_);
  for (Collider* c : scratch_)
    if (c->world_ == this) Queue(*c);
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
  if (rb.world_ != this) return;
  for (Collider* c : rb.colliders_) {
    c->attached_ = nullptr;
    DestroyFixture(*c);
    Queue(*c);  // rebuilt as static geometry, or on another body
  }
  rb.colliders_.clear();
  if (!rb.isKinematic()) rb.velocity_ = BodyVelocity(rb);
  world_.DestroyBody(rb.body_);
  rb.body_ = nullptr;
  rb.moveTarget_.reset();
  rb.velocityBeforeMove_.reset();
  if (rb.massDirty_) std::erase(massDirty_, &rb);
  rb.massDirty_ = true;
  Rigidbody* last = bodies_.back();
  bodies_[rb.worldIndex_] = last;
  last->worldIndex_ = rb.worldIndex_;
  bodies_.pop_back();
  rb.transform().Unwatch(rb);
  if (rb.moved_) {
    std::erase(movedBodies_, &rb);
    rb.moved_ = false;
  }
  rb.world_ = nullptr;
}

void PhysicsWorld::BodySettingsChanged(Rigidbody& rb) {
  if (rb.world_ != this) return;
  b2Body& b = *rb.body_;
  b.SetLinearDamping(rb.linearDamping_);
  b.SetAngularDamping(rb.angularDamping_);
  b.SetFixedRotation(rb.fixedRotation_ || rb.isKinematic());
  if (rb.isKinematic()) {
    b.SetLinearVelocity(b2Vec2(0.0f, 0.0f));
    b.SetAngularVelocity(0.0f);
  }
  // The contact filter treats kinematic bodies differently.
  for (Collider* c : rb.colliders_)
    if (c->fixture_ != nullptr) c->fixture_->Refilter();
  MarkMassDirty(rb);
}

void PhysicsWorld::SetBodyVelocity(Rigidbody& rb) {
  if (rb.world_ != this || rb.isKinematic()) return;
  rb.body_->SetLinearVelocity(b2Vec2(rb.velocity_.x, rb.velocity_.y));
}

glm::vec2 PhysicsWorld::BodyVelocity(const Rigidbody& rb) const {
  if (rb.body_ == nullptr) return rb.velocity_;
  if (rb.velocityBeforeMove_) return *rb.velocityBeforeMove_;
  const b2Vec2 v = rb.body_->GetLinearVelocity();
  return glm::vec2(v.x, v.y);
}

void PhysicsWorld::MarkMassDirty(Rigidbody& rb) {
  if (rb.massDirty_ || rb.world_ != this) return;
  rb.massDirty_ = true;
  massDirty_.push_back(&rb);
}

void PhysicsWorld::UpdateMass(Rigidbody& rb) {
  b2Body& b = *rb.body_;
  b.ResetMassData();  // from the solid fixtures' shapes; 1 kg without any
  b2MassData md;
  b.GetMassData(&md);
  const float target = rb.isKinematic() ? kKinematicMass : rb.mass_;
  const float s = target / md.mass;
  md.mass = target;
  md.I *= s;
  b.SetMassData(&md);
}

void PhysicsWorld::LayerMatrixChanged() {
  // Triggers ignore the matrix.
  for (Collider* c : colliders_)
    if (c->fixture_ != nullptr && !c->fixture_->IsSensor()) c->fixture_->Refilter();
}

// --------------------------------------------------------------------- step

void PhysicsWorld::ColliderMoved(Collider& c) {
  if (c.moved_ || c.world_ != this) return;
  c.moved_ = true;
  movedColliders_.push_back(&c);
}

void PhysicsWorld::BodyMoved(Rigidbody& rb) {
  if (rb.moved_ || rb.world_ != this) return;
  rb.moved_ = true;
  movedBodies_.push_back(&rb);
}

void PhysicsWorld::CollectMoved() {
  syncBodies_.clear();
  syncColliders_.clear();
  syncBodies_.swap(movedBodies_);
  syncColliders_.swap(movedColliders_);
  for (Rigidbody* rb : syncBodies_) rb->moved_ = false;
  for (Collider* c : syncColliders_) c->moved_ = false;
  for (Collider* c : pending_) syncColliders_.push_back(c);
  // In the order of the full lists, as Box2D hears of the moves in the
  // order they are made.
  const auto byBody = [](const Rigidbody* a, const Rigidbody* b) { return a->worldIndex_ < b->worldIndex_; };
  const auto byCollider = [](const Collider* a, const Collider* b) { return a->worldIndex_ < b->worldIndex_; };
  std::sort(syncBodies_.begin(), syncBodies_.end(), byBody);
  syncBodies_.erase(std::unique(syncBodies_.begin(), syncBodies_.end()), syncBodies_.end());
  std::sort(syncColliders_.begin(), syncColliders_.end(), byCollider);
  syncColliders_.erase(std::unique(syncColliders_.begin(), syncColliders_.end()), syncColliders_.end());
}

void PhysicsWorld::Sync() {
  // Only what moved, changed layer or was queued: a still collider costs
  // nothing.
  CollectMoved();
  for (Rigidbody* rb : syncBodies_) {
    const Transform& t = rb->transform();
    if (t.version() == rb->seenVersion_) continue;
    rb->seenVersion_ = t.version();
    const Pose pose = PoseOf(t);
    rb->targetPosition_ = glm::vec2(pose.p.x, pose.p.y);
    rb->targetAngle_ = pose.angle;
    rb->body_->SetTransform(pose.p, pose.angle);
  }
  colliderSyncs_ += syncColliders_.size();
  for (Collider* c : syncColliders_)
    if (c->shapeChanged_ || c->transform().version() != c->seenVersion_ || c->layer() != c->filterLayer_)
      UpdateCollider(*c);
  for (Collider* c : pending_) c->queued_ = false;
  pending_.clear();
  for (Rigidbody* rb : massDirty_) {
    rb->massDirty_ = false;
    UpdateMass(*rb);
  }
  massDirty_.clear();
}

void PhysicsWorld::SyncPending() {
  // UpdateCollider queues nothing, so the list holds still.
  for (Collider* c : pending_) {
    c->queued_ = false;
    UpdateCollider(*c);
  }
  pending_.clear();
  for (Rigidbody* rb : massDirty_) {
    rb->massDirty_ = false;
    UpdateMass(*rb);
  }
  massDirty_.clear();
}

void PhysicsWorld::PrepareBodies(float dt) {
  for (Rigidbody* rb : bodies_) {
    b2Body& b = *rb->body_;
    if (rb->isKinematic()) {
      // Already at its Transform unless a contact nudged it: this undoes
      // the nudge during the step.
      const b2Vec2 target(rb->targetPosition_.x, rb->targetPosition_.y);
      b.SetLinearVelocity((1.0f / dt) * (target - b.GetPosition()));
      b.SetAngularVelocity(0.0f);
    } else if (rb->moveTarget_) {
      const b2Vec2 v = b.GetLinearVelocity();
      rb->velocityBeforeMove_ = glm::vec2(v.x, v.y);
      const b2Vec2 target(rb->moveTarget_->x, rb->moveTarget_->y);
      // Box2D damps before it integrates; compensate so the body arrives.
      b.SetLinearVelocity(((1.0f + dt * rb->linearDamping_) / dt) * (target - b.GetPosition()));
      rb->moveTarget_.reset();
    }
  }
}

void PhysicsWorld::WriteBack() {
  for (Rigidbody* rb : bodies_) {
    if (rb->isKinematic()) continue;
    b2Body& b = *rb->body_;
    if (rb->velocityBeforeMove_) {
      b.SetLinearVelocity(b2Vec2(rb->velocityBeforeMove_->x, rb->velocityBeforeMove_->y));
      rb->velocityBeforeMove_.reset();
    }
    Transform& t = rb->transform();
    const b2Vec2 p = b.GetPosition();
    const glm::vec3 current = t.position();
    if (current.x != p.x || current.z != p.y) t.SetPosition(glm::vec3(p.x, current.y, p.y));
    if (!rb->fixedRotation_) {
      const float delta = WrapAngle(-b.GetAngle() - YawOf(t.rotation()));
      if (std::abs(delta) > 1.0e-6f) t.SetRotation(glm::angleAxis(delta, glm::vec3(0.0f, 1.0f, 0.0f)) * t.rotation());
    }
    // These changes are the body's own: the next Sync must not read them
    // as the game moving things.
    rb->seenVersion_ = t.version();
    rb->targetPosition_ = glm::vec2(p.x, p.y);
    rb->targetAngle_ = b.GetAngle();
    for (Collider* c : rb->colliders_) c->seenVersion_ = c->transform().version();
  }
}

void PhysicsWorld::Step(float dt) {
  if (!(dt > 0.0f)) return;
  if (delivering_) {
    Log::Write("Physics step asked for from a trigger handler; ignored");
    return;
  }
  Sync();
  PrepareBodies(dt);
  world_.Step(dt, kVelocityIterations, kPositionIterations);
  WriteBack();
  DeliverStepEvents();
}

// ----------------------------------------------------------------- contacts

void PhysicsWorld::BeginContact(b2Contact* contact) {
  b2Fixture* fa = contact->GetFixtureA();
  b2Fixture* fb = contact->GetFixtureB();
  if (!fa->IsSensor() && !fb->IsSensor()) return;
  Collider* a = ColliderOf(fa);
  Collider* b = ColliderOf(fb);
  if (a->serial_ > b->serial_) std::swap(a, b);
  const PairKey key = (static_cast<PairKey>(a->serial_) << 32) | b->serial_;
  auto [it, inserted] = pairs_.try_emplace(key, Pair{a, b, 0, false});
  if (inserted) {
    ++a->pairCount_;
    ++b->pairCount_;
  }
  ++it->second.touching;
  dirty_.push_back(key);
}

void PhysicsWorld::EndContact(b2Contact* contact) {
  // Looked up whatever the fixtures are now, so every begin is balanced.
  const Collider* a = ColliderOf(contact->GetFixtureA());
  const Collider* b = ColliderOf(contact->GetFixtureB());
  if (a->serial_ > b->serial_) std::swap(a, b);
  const PairKey key = (static_cast<PairKey>(a->serial_) << 32) | b->serial_;
  auto it = pairs_.find(key);
  if (it == pairs_.end()) return;
  if (it->second.touching > 0) --it->second.touching;
  dirty_.push_back(key);
}

bool PhysicsWorld::ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) {
  if (fixtureA->IsSensor() || fixtureB->IsSensor()) return true;
  const Collider* a = ColliderOf(fixtureA);
  const Collider* b = ColliderOf(fixtureB);
  if (!LayersCollide(a->filterLayer_, b->filterLayer_)) return false;
  auto dynamic = [](const Collider* c) { return c->attached_ != nullptr && !c->attached_->isKinematic(); };
  return dynamic(a) || dynamic(b);
}

void PhysicsWorld::DeliverStepEvents() {
  delivering_ = true;
  batch_.swap(dirty_);
  // Box2D reports contacts in the order of its contact list; deliver them
  // in the order the colliders were created instead, which the game controls.
  std::sort(batch_.begin(), batch_.end());
  batch_.erase(std::unique(batch_.begin(), batch_.end()), batch_.end());
  // Index loops: handlers switch colliders off, which queues more.
  for (std::size_t i = 0; i < batch_.size(); ++i) {
    Reconcile(batch_[i]);
    DrainRemovals();
  }
  DrainRemovals();
  batch_.clear();
  delivering_ = false;
}

void PhysicsWorld::DrainRemovals() {
  for (std::size_t i = 0; i < removals_.size(); ++i) Reconcile(removals_[i]);
  removals_.clear();
}

void PhysicsWorld::Reconcile(PairKey key) {
  auto it = pairs_.find(key);
  if (it == pairs_.end()) return;
  Pair& p = it->second;
  Collider& a = *p.a;
  Collider& b = *p.b;
  if (p.touching > 0 && !p.reported) {
    p.reported = true;
    SendTo(a.gameObject(), true, b);
    SendTo(b.gameObject(), true, a);
  } else if (p.touching == 0 && p.reported) {
    p.reported = false;
    SendTo(a.gameObject(), false, b);
    SendTo(b.gameObject(), false, a);
  }
  // Handlers may have changed the table: look again.
  it = pairs_.find(key);
  if (it != pairs_.end() && it->second.touching == 0 && !it->second.reported) ErasePair(key);
}

void PhysicsWorld::ErasePair(PairKey key) {
  auto it = pairs_.find(key);
  --it->second.a->pairCount_;
  --it->second.b->pairCount_;
  pairs_.erase(it);
}

void PhysicsWorld::SendTo(GameObject& obj, bool enter, Collider& other) {
  if (!obj.activeInHierarchy() || obj.destroyPending()) return;
  const auto& comps = obj.components();
  // Index loop: a handler may add components.
  for (std::size_t i = 0; i < comps.size(); ++i) {
    Component* c = comps[i].get();
    if (!c->isActiveAndEnabled()) continue;
    if (enter)
      c->OnTriggerEnter(other);
    else
      c->OnTriggerExit(other);
  }
}

// ------------------------------------------------------------------ queries

int PhysicsWorld::OverlapCircle(const glm::vec3& center, float radius, std::uint32_t layerMask,
                                std::vector<Collider*>& results, QueryTriggers triggers) {
  results.clear();
  if (!(radius > 0.0f)) return 0;
  SyncPending();
  struct Query final : b2QueryCallback {
    b2CircleShape circle;
    b2Transform xf;
    std::uint32_t mask = 0;
    bool skipTriggers = false;
    std::vector<Collider*>* out = nullptr;
    bool ReportFixture(b2Fixture* f) override {
      Collider* c = ColliderOf(f);
      if ((skipTriggers && f->IsSensor()) || !OnLayers(*c, mask)) return true;
      if (b2TestOverlap(&circle, 0, f->GetShape(), 0, xf, f->GetBody()->GetTransform())) out->push_back(c);
      return true;
    }
  } query;
  query.circle.m_radius = radius;
  query.xf.Set(ToB2(center), 0.0f);
  query.mask = layerMask;
  query.skipTriggers = triggers == QueryTriggers::Ignore;
  query.out = &results;
  b2AABB box;
  box.lowerBound = ToB2(center) - b2Vec2(radius, radius);
  box.upperBound = ToB2(center) + b2Vec2(radius, radius);
  world_.QueryAABB(&query, box);
  return static_cast<int>(results.size());
}

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                           std::uint32_t layerMask, RaycastHit& hit, QueryTriggers triggers) {
  const glm::vec2 flat(direction.x, direction.z);
  const float len = std::sqrt(flat.x * flat.x + flat.y * flat.y);
  if (!(maxDistance > 0.0f) || !(len > 1.0e-6f)) return false;
  SyncPending();
  const float reach = std::min(maxDistance, kMaxRayLength);
  struct Cast final : b2RayCastCallback {
    std::uint32_t mask = 0;
    bool skipTriggers = false;
    b2Fixture* best = nullptr;
    b2Vec2 point{0.0f, 0.0f};
    b2Vec2 normal{0.0f, 0.0f};
    float fraction = 1.0f;
    float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float t) override {
      if ((skipTriggers && f->IsSensor()) || !OnLayers(*ColliderOf(f), mask)) return -1.0f;
      best = f;
      point = p;
      normal = n;
      fraction = t;
      return t;  // clip: only closer hits follow
    }
  } cast;
  cast.mask = layerMask;
  cast.skipTriggers = triggers == QueryTriggers::Ignore;
  const b2Vec2 p1(origin.x, origin.z);
  const b2Vec2 p2 = p1 + (reach / len) * b2Vec2(flat.x, flat.y);
  world_.RayCast(&cast, p1, p2);
  if (cast.best == nullptr) return false;
  hit.collider = ColliderOf(cast.best);
  hit.point = glm::vec3(cast.point.x, origin.y, cast.point.y);
  hit.normal = glm::vec3(cast.normal.x, 0.0f, cast.normal.y);
  hit.distance = cast.fraction * reach;
  return true;
}

}  // namespace tr::detail
