/*
 * Holds the process-wide table of layer pairs that ignore each other and forwards queries to the
 * active physics world. The table lives outside any world, so settings made before one exists
 * persist. Changes to it notify the active world, if there is one.
 */
#include "engine/physics/Physics.h"

#include <array>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

namespace tr {
namespace {
// Bit b of row a is set when layers a and b ignore each other.
std::array<std::uint32_t, 32> g_ignored{};

bool ValidLayer(int layer) { return layer >= 0 && layer < 32; }
}  // namespace

namespace detail {
bool LayersCollide(int a, int b) noexcept {
  // Layers out of range collide with everything; the check also keeps the index and the shift
  // below within bounds.
  if (!ValidLayer(a) || !ValidLayer(b)) return true;
  return (g_ignored[static_cast<std::size_t>(a)] & (1u << static_cast<unsigned>(b))) == 0;
}
}  // namespace detail

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (!ValidLayer(a) || !ValidLayer(b)) {
    Log::Line("IgnoreLayerCollision({}, {}): layers are 0..31; ignored", a, b);
    return;
  }
  const auto ua = static_cast<std::size_t>(a);
  const auto ub = static_cast<std::size_t>(b);
  const std::uint32_t bitA = 1u << ua;
  const std::uint32_t bitB = 1u << ub;
  const bool was = (g_ignored[ua] & bitB) != 0;
  // An unchanged pair returns here, so the world is not notified for nothing.
  if (was == ignore) return;
  if (ignore) {
    // Both rows are written to keep the table symmetric, since LayersCollide reads only row a.
    // Ignoring 1 and 3 sets bit 3 in row 1 and bit 1 in row 3.
    g_ignored[ua] |= bitB;
    g_ignored[ub] |= bitA;
  } else {
    g_ignored[ua] &= ~bitB;
    g_ignored[ub] &= ~bitA;
  }
  if (auto* world = detail::PhysicsWorld::Active()) world->LayerMatrixChanged();
}

bool Physics::GetIgnoreLayerCollision(int a, int b) { return !detail::LayersCollide(a, b); }

void Physics::ResetLayerCollisions() {
  g_ignored.fill(0);
  if (auto* world = detail::PhysicsWorld::Active()) world->LayerMatrixChanged();
}

void Physics::SyncTransforms() {
  if (auto* world = detail::PhysicsWorld::Active()) world->Sync();
}

int Physics::OverlapCircle(const glm::vec3& center, float radius, std::uint32_t layerMask,
                           std::vector<Collider*>& results, QueryTriggers triggers) {
  auto* world = detail::PhysicsWorld::Active();
  if (world == nullptr) {
    // Drops what an earlier query left in the caller's vector, so it agrees with the returned 0.
    results.clear();
    return 0;
  }
  return world->OverlapCircle(center, radius, layerMask, results, triggers);
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                      std::uint32_t layerMask, RaycastHit& hit, QueryTriggers triggers) {
  auto* world = detail::PhysicsWorld::Active();
  // Without a world the result is false and hit keeps its old contents.
  return world != nullptr && world->Raycast(origin, direction, maxDistance, layerMask, hit, triggers);
}

}  // namespace tr
