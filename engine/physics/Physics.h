#pragma once
// Physics: the layer collision matrix and queries on the floor plane.
//
// Queries see the world as the last physics step left it, plus every
// collider added, switched on or off, resized or made a trigger since
// (placed where its Transform is now). Transform moves made since the last
// step show after the next one, or at once after SyncTransforms(), which
// costs a pass over every collider. Without a running PhysicsSystem queries
// find nothing.
#include <cstdint>
#include <glm/vec3.hpp>
#include <vector>

namespace tr {

class Collider;

struct RaycastHit {
  Collider* collider = nullptr;  // valid until the end of the frame
  glm::vec3 point{0.0f};         // on the plane, at the ray origin's y
  glm::vec3 normal{0.0f};        // unit length, y = 0
  float distance = 0.0f;         // along the plane from the origin
};

enum class QueryTriggers { Include, Ignore };

class Physics {
 public:
  // Bit n selects layer n.
  static constexpr std::uint32_t kAllLayers = 0xffffffffu;

  // Process-wide, symmetric, for solid contacts only: triggers report
  // whatever touches them, whatever its layer. Layers outside 0..31 are
  // refused with a log line.
  static void IgnoreLayerCollision(int a, int b, bool ignore = true);
  [[nodiscard]] static bool GetIgnoreLayerCollision(int a, int b);
  // Every pair collides again.
  static void ResetLayerCollisions();

  // Applies every Transform change since the last step to the world.
  static void SyncTransforms();

  // Fills `results` (cleared first) with the colliders on `layerMask`
  // overlapping the circle (x, z of `center`). Returns their number.
  static int OverlapCircle(const glm::vec3& center, float radius, std::uint32_t layerMask,
                           std::vector<Collider*>& results, QueryTriggers triggers = QueryTriggers::Include);

  // The closest collider on `layerMask` crossed by the ray within
  // `maxDistance`, on the plane (the y parts of origin and direction are
  // ignored). A shape that contains the origin is not hit.
  static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                      std::uint32_t layerMask, RaycastHit& hit, QueryTriggers triggers = QueryTriggers::Include);
};

}  // namespace tr
