// Queries on the plane, and the placement of shapes they reveal: rotation
// sign, scale and centre offset, Transform changes between steps.
#include <glm/gtc/quaternion.hpp>

#include "tests/engine/physics/PhysicsFixture.h"

namespace tr::test {
namespace {

using QueryTest = PhysicsTest;

bool Touches(glm::vec3 point) {
  std::vector<Collider*> hits;
  return Physics::OverlapCircle(point, 0.01f, Physics::kAllLayers, hits) > 0;
}

struct ProbeCase {
  glm::vec3 point;
  bool inside;
};

// A 2 x 0.5 box (x by z) with centre (0.5, 0, 0), scaled 2 and turned +90
// degrees about y: local +x becomes world -z, so relative to its object the
// box spans x in [-0.5, 0.5] and z in [-3, 1].
TEST_F(QueryTest, BoxFollowsTurnScaleAndCentre) {
  GameObject& shelf = Wall("Shelf", glm::vec3(10.0f, 3.0f, 10.0f), glm::vec3(2.0f, 1.0f, 0.5f));
  shelf.GetComponent<BoxCollider>()->SetCenter(glm::vec3(0.5f, 7.0f, 0.0f));
  shelf.transform().SetLocalScale(glm::vec3(2.0f, 5.0f, 2.0f));
  shelf.transform().SetEulerAngles(glm::vec3(0.0f, 90.0f, 0.0f));
  const glm::vec3 o = shelf.transform().position();
  const ProbeCase cases[] = {
      {o + glm::vec3(0.0f, 0.0f, -1.0f), true},  {o + glm::vec3(0.0f, 0.0f, -2.9f), true},
      {o + glm::vec3(0.4f, 0.0f, 0.9f), true},   {o + glm::vec3(0.0f, 0.0f, 1.2f), false},
      {o + glm::vec3(0.0f, 0.0f, -3.2f), false}, {o + glm::vec3(0.7f, 0.0f, -1.0f), false},
      {o + glm::vec3(2.0f, 0.0f, 0.0f), false},
  };
  for (const ProbeCase& k : cases) EXPECT_EQ(Touches(k.point), k.inside) << k.point.x << ", " << k.point.z;
}

// A circle's radius scales by the larger of x and z; the y scale and the
// object's tilt about x do not matter.
TEST_F(QueryTest, CircleScalesByLargerPlaneAxisAndIgnoresTilt) {
  GameObject& coin = world.scene().CreateGameObject("Coin");
  coin.AddComponent<CircleCollider>(0.5f, glm::vec3(0.0f, 0.0f, 1.0f));
  coin.transform().SetLocalScale(glm::vec3(1.0f, 9.0f, 3.0f));
  EXPECT_TRUE(Touches(glm::vec3(0.0f, 0.0f, 4.4f)));  // centre z = 3, radius 1.5
  EXPECT_TRUE(Touches(glm::vec3(1.4f, 0.0f, 3.0f)));
  EXPECT_FALSE(Touches(glm::vec3(0.0f, 0.0f, 4.6f)));
  coin.transform().SetLocalScale(glm::vec3(1.0f));
  coin.transform().SetEulerAngles(glm::vec3(90.0f, 0.0f, 0.0f));  // a coin standing on its edge
  Physics::SyncTransforms();
  EXPECT_TRUE(Touches(glm::vec3(0.0f, 0.0f, 0.0f)));
  EXPECT_FALSE(Touches(glm::vec3(0.0f, 0.0f, 0.6f)));
}

// Colliders created, resized or switched between steps show in the next
// query; moves show after the step, or at once after SyncTransforms.
TEST_F(QueryTest, QueriesSeeNewCollidersAtOnceAndMovesAfterSync) {
  GameObject& shelf = Wall("Shelf", glm::vec3(0.0f), glm::vec3(1.0f));
  EXPECT_TRUE(Touches(glm::vec3(0.0f))) << "built before any step";
  shelf.GetComponent<BoxCollider>()->SetSize(glm::vec3(3.0f));
  EXPECT_TRUE(Touches(glm::vec3(1.4f, 0.0f, 0.0f)));
  shelf.transform().SetPosition(glm::vec3(5.0f, 0.0f, 0.0f));
  EXPECT_TRUE(Touches(glm::vec3(0.0f))) << "a move waits for the step";
  world.Frame();
  EXPECT_FALSE(Touches(glm::vec3(0.0f)));
  EXPECT_TRUE(Touches(glm::vec3(5.0f, 0.0f, 0.0f)));
  shelf.transform().SetPosition(glm::vec3(-5.0f, 0.0f, 0.0f));
  Physics::SyncTransforms();
  EXPECT_TRUE(Touches(glm::vec3(-5.0f, 0.0f, 0.0f)));
  shelf.GetComponent<Collider>()->SetEnabled(false);
  EXPECT_FALSE(Touches(glm::vec3(-5.0f, 0.0f, 0.0f)));
  GameObject& fresh = Wall("Fresh", glm::vec3(7.0f, 0.0f, 0.0f), glm::vec3(1.0f));
  fresh.transform().SetPosition(glm::vec3(9.0f, 0.0f, 0.0f));
  EXPECT_TRUE(Touches(glm::vec3(9.0f, 0.0f, 0.0f))) << "a new collider is placed where it is now";
}

// A trolley on a kinematic shopper that walks and turns every frame rides
// along unchanged, and still shows its own moves and any scale change above
// it (the shopper's) in the frame they are made.
TEST_F(QueryTest, ColliderOnAMovingBodyShowsItsOwnMovesAndScale) {
  GameObject& shopper = Shopper("Shopper", glm::vec3(0.0f), RigidbodyKind::Kinematic, 0.2f);
  GameObject& trolley = world.scene().CreateGameObject("Trolley", &shopper.transform());
  trolley.transform().SetLocalPosition(glm::vec3(0.0f, 0.0f, 1.0f));
  trolley.AddComponent<CircleCollider>(0.3f);
  // Steps 5 cm a frame, turning between +z and +x, and ends facing `yaw`.
  float x = 0.0f;
  const auto walk = [&](int frames, float yaw) {
    for (int i = 0; i < frames; ++i) {
      x += 0.05f;
      const float turn = i + 1 == frames ? yaw : 90.0f * static_cast<float>(i % 2);
      shopper.transform().SetPosition(glm::vec3(x, 0.0f, 0.0f));
      shopper.transform().SetEulerAngles(glm::vec3(0.0f, turn, 0.0f));
      world.Frame();
    }
  };
  walk(10, 0.0f);
  EXPECT_TRUE(Touches(glm::vec3(x, 0.0f, 1.25f)));
  EXPECT_FALSE(Touches(glm::vec3(x + 1.0f, 0.0f, 0.0f)));
  walk(1, 90.0f);
  EXPECT_TRUE(Touches(glm::vec3(x + 1.25f, 0.0f, 0.0f)));
  EXPECT_FALSE(Touches(glm::vec3(x, 0.0f, 1.0f)));
  walk(1, 0.0f);
  trolley.transform().SetLocalPosition(glm::vec3(0.0f, 0.0f, 2.0f));
  walk(2, 0.0f);
  EXPECT_TRUE(Touches(glm::vec3(x, 0.0f, 2.25f)));
  EXPECT_FALSE(Touches(glm::vec3(x, 0.0f, 1.0f)));
  shopper.transform().SetLocalScale(glm::vec3(2.0f));  // centre 4 ahead, radius 0.6
  walk(2, 0.0f);
  EXPECT_TRUE(Touches(glm::vec3(x, 0.0f, 4.55f)));
  EXPECT_FALSE(Touches(glm::vec3(x, 0.0f, 2.0f)));
}

// Many static colliders share Box2D bodies; removing them in any order
// and reusing the room keeps each one where it belongs.
TEST_F(QueryTest, StaticCollidersComeAndGoInAnyOrder) {
  std::vector<GameObject*> products;
  for (int i = 0; i < 300; ++i)
    products.push_back(&Box("Product", glm::vec3(static_cast<float>(i), 0.0f, 0.0f), glm::vec3(0.5f), kProductLayer,
                            true));
  world.Frame();
  for (int i = 0; i < 300; i += 3) Destroy(*products[static_cast<std::size_t>(i)]);
  world.Frame();
  for (int i = 0; i < 300; i += 3) Box("Coin", glm::vec3(static_cast<float>(i), 0.0f, 5.0f), glm::vec3(0.5f),
                                       kCoinLayer, true);
  world.Frame();
  std::vector<Collider*> hits;
  for (int i = 0; i < 300; ++i) {
    const float x = static_cast<float>(i);
    const bool removed = i % 3 == 0;
    EXPECT_EQ(Physics::OverlapCircle(glm::vec3(x, 0.0f, 0.0f), 0.1f, Physics::kAllLayers, hits), removed ? 0 : 1);
    EXPECT_EQ(Physics::OverlapCircle(glm::vec3(x, 0.0f, 5.0f), 0.1f, Physics::kAllLayers, hits), removed ? 1 : 0);
  }
  EXPECT_EQ(physics.colliderCount(), 300u);
}

TEST_F(QueryTest, OverlapCircleFiltersByLayerAndTriggers) {
  Box("Product", glm::vec3(0.0f), glm::vec3(1.0f), kProductLayer, true);
  Box("Coin", glm::vec3(1.0f, 0.0f, 0.0f), glm::vec3(1.0f), kCoinLayer, true);
  Wall("Shelf", glm::vec3(-1.0f, 0.0f, 0.0f), glm::vec3(1.0f));
  Wall("Far", glm::vec3(5.0f, 0.0f, 0.0f), glm::vec3(1.0f));
  auto names = [](const std::vector<Collider*>& hits) {
    std::vector<std::string> out;
    for (Collider* c : hits) out.push_back(c->name());
    std::sort(out.begin(), out.end());
    return out;
  };
  std::vector<Collider*> hits;
  EXPECT_EQ(Physics::OverlapCircle(glm::vec3(0.0f), 1.0f, Physics::kAllLayers, hits), 3);
  EXPECT_EQ(names(hits), (Lines{"Coin", "Product", "Shelf"}));
  Physics::OverlapCircle(glm::vec3(0.0f), 1.0f, (1u << kProductLayer) | (1u << kCoinLayer), hits);
  EXPECT_EQ(names(hits), (Lines{"Coin", "Product"}));
  Physics::OverlapCircle(glm::vec3(0.0f), 1.0f, Physics::kAllLayers, hits, QueryTriggers::Ignore);
  EXPECT_EQ(names(hits), (Lines{"Shelf"}));
  EXPECT_EQ(Physics::OverlapCircle(glm::vec3(0.0f), 0.0f, Physics::kAllLayers, hits), 0);
}

TEST_F(QueryTest, RaycastReturnsTheClosestHitOnTheMaskWithinReach) {
  Wall("Near", glm::vec3(3.0f, 0.0f, 0.0f), glm::vec3(1.0f), kWallLayer);
  Wall("Far", glm::vec3(6.0f, 0.0f, 0.0f), glm::vec3(1.0f), kCounterLayer);
  Box("Sensor", glm::vec3(1.0f, 0.0f, 0.0f), glm::vec3(0.5f), kProductLayer, true);
  const glm::vec3 origin(0.0f, 1.5f, 0.0f);
  const glm::vec3 east(2.0f, 7.0f, 0.0f);  // the y part is ignored
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(origin, east, 100.0f, Physics::kAllLayers, hit));
  EXPECT_EQ(hit.collider->name(), "Sensor");
  EXPECT_NEAR(hit.distance, 0.75f, 1e-4f);
  ASSERT_TRUE(Physics::Raycast(origin, east, 100.0f, Physics::kAllLayers, hit, QueryTriggers::Ignore));
  EXPECT_EQ(hit.collider->name(), "Near");
  EXPECT_NEAR(hit.distance, 2.5f, 1e-4f);
  EXPECT_NEAR(hit.point.x, 2.5f, 1e-4f);
  EXPECT_FLOAT_EQ(hit.point.y, 1.5f);
  EXPECT_NEAR(hit.normal.x, -1.0f, 1e-4f);
  EXPECT_NEAR(hit.normal.z, 0.0f, 1e-4f);
  ASSERT_TRUE(Physics::Raycast(origin, east, 100.0f, 1u << kCounterLayer, hit));
  EXPECT_EQ(hit.collider->name(), "Far");
  EXPECT_NEAR(hit.distance, 5.5f, 1e-4f);
  EXPECT_FALSE(Physics::Raycast(origin, east, 2.4f, 1u << kWallLayer, hit));
  EXPECT_FALSE(Physics::Raycast(origin, glm::vec3(0.0f, 1.0f, 0.0f), 100.0f, Physics::kAllLayers, hit));
  // From inside a shape the ray does not hit that shape.
  ASSERT_TRUE(Physics::Raycast(glm::vec3(3.0f, 0.0f, 0.0f), east, 100.0f, Physics::kAllLayers, hit));
  EXPECT_EQ(hit.collider->name(), "Far");
  // Along z, turned: a ray towards -z from the side hits Near's z face.
  ASSERT_TRUE(Physics::Raycast(glm::vec3(3.0f, 0.0f, 4.0f), glm::vec3(0.0f, 0.0f, -1.0f), 100.0f,
                               Physics::kAllLayers, hit));
  EXPECT_EQ(hit.collider->name(), "Near");
  EXPECT_NEAR(hit.distance, 3.5f, 1e-4f);
  EXPECT_NEAR(hit.normal.z, 1.0f, 1e-4f);
}

TEST(PhysicsWithoutSystem, QueriesFindNothing) {
  TestWorld world;
  world.scene().CreateGameObject("Shelf").AddComponent<BoxCollider>();
  std::vector<Collider*> hits{nullptr};
  EXPECT_EQ(Physics::OverlapCircle(glm::vec3(0.0f), 1.0f, Physics::kAllLayers, hits), 0);
  EXPECT_TRUE(hits.empty());
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast(glm::vec3(-5, 0, 0), glm::vec3(1, 0, 0), 10.0f, Physics::kAllLayers, hit));
}

}  // namespace
}  // namespace tr::test
