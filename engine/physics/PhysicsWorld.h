#pragma once
// Internal to engine/physics: the Box2D world behind PhysicsSystem and the
// bookkeeping between colliders, bodies, fixtures and trigger pairs.
//
// Box2D runs its callbacks inside Step while the world is locked, so they
// only count contacts here; the game hears about them afterwards. Bodies of
// both kinds are Box2D dynamic bodies, because Box2D finds no contacts
// between two non-dynamic bodies: a kinematic one is a very heavy dynamic
// body placed at its Transform before each step, and the contact filter
// keeps it from colliding with static geometry and other kinematic bodies.
#include <box2d/box2d.h>

#include <cstdint>
#include <glm/vec2.hpp>
#include <memory_resource>
#include <unordered_map>
#include <vector>

#include "engine/physics/Physics.h"

namespace tr {
class Collider;
class GameObject;
class Rigidbody;
}  // namespace tr

namespace tr::detail {

// The layer matrix of Physics, for the contact filter.
[[nodiscard]] bool LayersCollide(int a, int b) noexcept;

class PhysicsWorld final : private b2ContactListener, private b2ContactFilter {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The world colliders and bodies join, or nullptr.
  [[nodiscard]] static PhysicsWorld* Active() noexcept;

  // Joining is cheap: fixtures are built at the next sync.
  void AddCollider(Collider& c);
  // The collider changed shape or trigger flag: sync it before the next query.
  void Queue(Collider& c);
  // Delivers the exits of the collider's trigger pairs (see PhysicsSystem.h).
  void RemoveCollider(Collider& c);
  // Drops a collider without any event (it is going away unannounced).
  void ForgetCollider(Collider& c) noexcept;
  void AddBody(Rigidbody& rb);
  void RemoveBody(Rigidbody& rb);
  // Its Transform (or a parent) moved, or its layer changed.
  void ColliderMoved(Collider& c);
  void BodyMoved(Rigidbody& rb);
  // Kind, mass, damping or fixed rotation changed.
  void BodySettingsChanged(Rigidbody& rb);
  void SetBodyVelocity(Rigidbody& rb);
  [[nodiscard]] glm::vec2 BodyVelocity(const Rigidbody& rb) const;
  void LayerMatrixChanged();

  // Moves bodies and colliders to their Transforms and (re)builds fixtures.
  void Sync();
  // Only the colliders queued since the last sync (what queries need).
  void SyncPending();
  // Sync, step, write dynamic bodies back, deliver trigger events.
  void Step(float dt);

  int OverlapCircle(const glm::vec3& center, float radius, std::uint32_t layerMask, std::vector<Collider*>& results,
                    QueryTriggers triggers);
  bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, std::uint32_t layerMask,
               RaycastHit& hit, QueryTriggers triggers);

  [[nodiscard]] std::size_t colliderCount() const noexcept { return colliders_.size(); }
  [[nodiscard]] std::size_t bodyCount() const noexcept { return bodies_.size(); }
  [[nodiscard]] std::size_t triggerPairCount() const noexcept;
  // Colliders a sync has looked at (moved, re-layered or queued ones),
  // counted since the world began.
  [[nodiscard]] std::size_t colliderSyncCount() const noexcept { return colliderSyncs_; }

 private:
  // A trigger pair: `a` is the older collider (lower serial). `touching` counts Box2D
  // contacts that touch now; `reported` is what the game has been told.
  struct Pair {
    Collider* a = nullptr;
    Collider* b = nullptr;
    int touching = 0;
    bool reported = false;
  };
  using PairKey = std::uint64_t;

  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact* contact) override;
  bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override;
  void CollectMoved();

  void UpdateCollider(Collider& c);
  [[nodiscard]] b2Body& StaticBodyFor(Collider& c);
  void ReleaseStaticSlot(Collider& c);
  void DestroyFixture(Collider& c);
  void Unregister(Collider& c);
  [[nodiscard]] Rigidbody* FindBody(const Collider& c) const;
  void MarkMassDirty(Rigidbody& rb);
  void UpdateMass(Rigidbody& rb);
  void PrepareBodies(float dt);
  void WriteBack();

  void DeliverStepEvents();
  void DrainRemovals();
  void Reconcile(PairKey key);
  void ErasePair(PairKey key);
  static void SendTo(GameObject& obj, bool enter, Collider& other);

  b2World world_{b2Vec2(0.0f, 0.0f)};
  // Static fixtures live in world coordinates on shared static bodies:
  // Box2D walks every body each step, and a body's fixtures on every
  // DestroyFixture, so neither one body per collider nor one for all.
  struct Bucket {
    b2Body* body = nullptr;
    int count = 0;
  };
  std::vector<Bucket> buckets_;
  std::vector<int> openBuckets_;  // buckets with room
  std::vector<Collider*> colliders_;
  std::vector<Collider*> pending_;  // queued for SyncPending
  std::vector<Rigidbody*> bodies_;
  std::vector<Rigidbody*> massDirty_;
  std::vector<Collider*> scratch_;
  // Bodies and colliders whose Transforms changed since the last sync, and
  // what Sync brings up to date (those and the queued colliders, in the
  // order of bodies_ and colliders_).
  std::vector<Rigidbody*> movedBodies_;
  std::vector<Collider*> movedColliders_;
  std::vector<Rigidbody*> syncBodies_;
  std::vector<Collider*> syncColliders_;
  std::size_t colliderSyncs_ = 0;
  // Pairs come and go as shoppers walk past shelves: pooled, so a steady
  // game allocates nothing for them.
  std::pmr::unsynchronized_pool_resource pool_;
  std::pmr::unordered_map<PairKey, Pair> pairs_{&pool_};
  std::vector<PairKey> dirty_;     // pairs whose contacts changed, for the next delivery
  std::vector<PairKey> batch_;     // the delivery in progress
  std::vector<PairKey> removals_;  // pairs of colliders switched off, delivered at once
  bool delivering_ = false;
};

}  // namespace tr::detail
