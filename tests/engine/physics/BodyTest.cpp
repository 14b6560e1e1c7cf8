// Bodies: dynamic ones stop at walls and write their pose back, kinematic
// ones follow their Transform through walls; the layer matrix.
#include <glm/gtc/quaternion.hpp>

#include "tests/engine/physics/PhysicsFixture.h"

namespace tr::test {
namespace {

using BodyTest = PhysicsTest;

enum class Push { Velocity, SmallMoves, OneBigMove };

struct WallCase {
  const char* label;
  Push push;
};

// A shopper (radius 0.5) pushed towards +x into a wall whose face is at
// x = 1.5 stops with its centre at 1.0, whatever drives it, and keeps the
// height it was given.
TEST_F(BodyTest, DynamicBodyPushedIntoStaticWallStopsAtIt) {
  const WallCase cases[] = {
      {"velocity", Push::Velocity},
      {"MovePosition by small steps", Push::SmallMoves},
      {"MovePosition far beyond the wall each frame", Push::OneBigMove},
  };
  for (const WallCase& k : cases) {
    SCOPED_TRACE(k.label);
    GameObject& wall = Wall("Wall", glm::vec3(2.0f, 0.0f, 0.0f), glm::vec3(1.0f, 3.0f, 10.0f));
    GameObject& shopper = Shopper("Shopper", glm::vec3(0.0f, 0.7f, 0.0f), RigidbodyKind::Dynamic, 0.5f);
    auto& body = *shopper.GetComponent<Rigidbody>();
    if (k.push == Push::Velocity) body.SetVelocity(glm::vec3(5.0f, 0.0f, 0.0f));
    for (int frame = 0; frame < 90; ++frame) {
      if (k.push == Push::SmallMoves) body.MovePosition(Position(shopper) + glm::vec3(0.1f, 0.0f, 0.0f));
      if (k.push == Push::OneBigMove) body.MovePosition(glm::vec3(10.0f, 0.0f, 0.0f));
      world.Frame();
      ASSERT_LE(Position(shopper).x, 1.0f + 0.02f) << "frame " << frame;
    }
    EXPECT_NEAR(Position(shopper).x, 1.0f, 0.02f);
    EXPECT_NEAR(Position(shopper).z, 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(Position(shopper).y, 0.7f);
    Destroy(wall);
    Destroy(shopper);
    world.Frame();
  }
}

// MovePosition lands exactly on the target in free space, damping or not,
// and leaves the body's own velocity as it was.
TEST_F(BodyTest, MovePositionArrivesAndKeepsTheBodysVelocity) {
  for (float damping : {0.0f, 3.0f}) {
    SCOPED_TRACE(damping);
    GameObject& shopper = Shopper("Shopper", glm::vec3(0.0f), RigidbodyKind::Dynamic);
    auto& body = *shopper.GetComponent<Rigidbody>();
    body.SetLinearDamping(damping);
    body.MovePosition(glm::vec3(1.0f, 5.0f, -0.5f));
    world.Frame();
    EXPECT_NEAR(Position(shopper).x, 1.0f, 1e-4f);
    EXPECT_NEAR(Position(shopper).z, -0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(Position(shopper).y, 0.0f);
    EXPECT_FLOAT_EQ(body.velocity().x, 0.0f);
    world.Frames(10);
    EXPECT_NEAR(Position(shopper).x, 1.0f, 1e-4f) << "no drift afterwards";
    Destroy(shopper);
    world.Frame();
  }
}

// Setting a dynamic body's Transform teleports it; a resting body keeps the
// turn the game gave it (a sign slip in the write-back would flip it).
TEST_F(BodyTest, GameSetTransformOfDynamicBodyIsKept) {
  GameObject& crate = Box("Crate", glm::vec3(0.0f), glm::vec3(1.0f, 1.0f, 2.0f), 0, false);
  crate.AddComponent<Rigidbody>();
  world.Frame();
  crate.transform().SetPosition(glm::vec3(4.0f, 1.0f, 3.0f));
  crate.transform().SetEulerAngles(glm::vec3(0.0f, 30.0f, 0.0f));
  world.Frames(5);
  EXPECT_NEAR(Position(crate).x, 4.0f, 1e-5f);
  EXPECT_NEAR(Position(crate).z, 3.0f, 1e-5f);
  EXPECT_NEAR(crate.transform().eulerAngles().y, 30.0f, 1e-3f);
  // The box turned with it: its long side now points 30 degrees off +z.
  std::vector<Collider*> hits;
  const glm::vec3 alongLongSide = glm::vec3(std::sin(glm::radians(30.0f)), 0.0f, std::cos(glm::radians(30.0f)));
  EXPECT_EQ(Physics::OverlapCircle(Position(crate) + 0.9f * alongLongSide, 0.02f, Physics::kAllLayers, hits), 1);
  const glm::vec3 otherDiagonal = glm::vec3(-std::sin(glm::radians(30.0f)), 0.0f, std::cos(glm::radians(30.0f)));
  EXPECT_EQ(Physics::OverlapCircle(Position(crate) + 0.9f * otherDiagonal, 0.02f, Physics::kAllLayers, hits), 0);
}

// Collisions turn a free body (and its Transform, about y only) but not one
// with fixed rotation.
TEST_F(BodyTest, OffCentreHitTurnsOnlyBodiesWithoutFixedRotation) {
  for (bool fixed : {false, true}) {
    SCOPED_TRACE(fixed ? "fixed rotation" : "free rotation");
    GameObject& wall = Wall("Wall", glm::vec3(3.0f, 0.0f, 0.0f), glm::vec3(1.0f, 1.0f, 1.0f));
    GameObject& cart = Box("Cart", glm::vec3(0.0f, 0.0f, 0.9f), glm::vec3(2.0f, 1.0f, 1.0f), kShopperLayer, false);
    auto& body = cart.AddComponent<Rigidbody>();
    body.SetFixedRotation(fixed);
    body.SetVelocity(glm::vec3(4.0f, 0.0f, 0.0f));
    world.Frames(60);
    const glm::quat q = cart.transform().rotation();
    const glm::vec3 up = q * glm::vec3(0.0f, 1.0f, 0.0f);
    EXPECT_NEAR(up.y, 1.0f, 1e-4f) << "turns stay about y";
    const float turned = glm::degrees(std::acos(std::clamp((q * glm::vec3(1, 0, 0)).x, -1.0f, 1.0f)));
    if (fixed)
      EXPECT_NEAR(turned, 0.0f, 1e-3f);
    else
      EXPECT_GT(turned, 5.0f);
    Destroy(wall);
    Destroy(cart);
    world.Frame();
  }
}

// A kinematic shopper goes where its Transform says, through walls, and
// shoves a dynamic one out of its way.
TEST_F(BodyTest, KinematicBodyPassesThroughWallsAndPushesDynamicBodies) {
  Wall("Wall", glm::vec3(2.0f, 0.0f, 0.0f), glm::vec3(1.0f, 3.0f, 10.0f));
  GameObject& ghost = Shopper("Ghost", glm::vec3(0.0f), RigidbodyKind::Kinematic, 0.5f);
  GameObject& bystander = Shopper("Bystander", glm::vec3(5.0f, 0.0f, 0.0f), RigidbodyKind::Dynamic, 0.5f);
  for (int frame = 1; frame <= 50; ++frame) {
    ghost.transform().SetPosition(glm::vec3(0.1f * static_cast<float>(frame), 0.0f, 0.0f));
    world.Frame();
    ASSERT_NEAR(Position(ghost).x, 0.1f * static_cast<float>(frame), 1e-4f);
  }
  world.Frames(30);
  EXPECT_GT(Position(bystander).x, 5.0f + 0.9f) << "pushed ahead of the kinematic shopper";
}

// A collider on a child object rides on its parent's body: it blocks at
// the wall although the parent's own circle is far from it.
TEST_F(BodyTest, ChildColliderMovesWithParentBody) {
  Wall("Wall", glm::vec3(4.0f, 0.0f, 0.0f), glm::vec3(1.0f, 3.0f, 10.0f));
  GameObject& shopper = Shopper("Shopper", glm::vec3(0.0f), RigidbodyKind::Dynamic, 0.3f);
  GameObject& trolley = world.scene().CreateGameObject("Trolley", &shopper.transform());
  trolley.transform().SetLocalPosition(glm::vec3(1.0f, 0.0f, 0.0f));
  trolley.AddComponent<BoxCollider>(glm::vec3(1.0f, 1.0f, 0.8f));
  shopper.GetComponent<Rigidbody>()->SetVelocity(glm::vec3(3.0f, 0.0f, 0.0f));
  world.Frames(120);
  // Trolley front (x + 1.5) rests on the wall face at 3.5.
  EXPECT_NEAR(Position(shopper).x, 2.0f, 0.03f);
  EXPECT_NEAR(Position(trolley).x, 3.0f, 0.03f);
  EXPECT_EQ(shopper.GetComponent<Rigidbody>(), trolley.GetComponent<Collider>()->attachedRigidbody());

  // Handed to another shopper (and later set down on its own), the trolley
  // rides on whatever body is above it now.
  GameObject& other = Shopper("Other", glm::vec3(0.0f, 0.0f, 5.0f), RigidbodyKind::Kinematic, 0.3f);
  world.Frame();
  trolley.transform().SetParent(&other.transform());
  world.Frame();
  EXPECT_EQ(other.GetComponent<Rigidbody>(), trolley.GetComponent<Collider>()->attachedRigidbody());
  trolley.transform().SetParent(nullptr);
  world.Frame();
  EXPECT_EQ(trolley.GetComponent<Collider>()->attachedRigidbody(), nullptr);
}

struct MatrixCase {
  const char* label;
  int wallLayer;
  bool blocked;
};

// The matrix stops solid contacts between ignored layers, also when the
// wall's layer changes later; triggers on ignored layers still report.
TEST_F(BodyTest, LayerMatrixIgnoresSolidContactsOfAPair) {
  Physics::IgnoreLayerCollision(kShopperLayer, kWallLayer);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(kWallLayer, kShopperLayer));
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(kShopperLayer, kCounterLayer));
  const MatrixCase cases[] = {
      {"ignored pair", kWallLayer, false},
      {"other layer", kCounterLayer, true},
  };
  for (const MatrixCase& k : cases) {
    SCOPED_TRACE(k.label);
    GameObject& wall = Wall("Wall", glm::vec3(2.0f, 0.0f, 0.0f), glm::vec3(1.0f, 3.0f, 10.0f), k.wallLayer);
    GameObject& gate = Box("Gate", glm::vec3(4.0f, 0.0f, 0.0f), glm::vec3(0.5f), kWallLayer, true);
    gate.AddComponent<Recorder>(events);
    GameObject& shopper = Shopper("Shopper", glm::vec3(0.0f), RigidbodyKind::Dynamic, 0.5f);
    shopper.GetComponent<Rigidbody>()->SetVelocity(glm::vec3(5.0f, 0.0f, 0.0f));
    world.Frames(70);
    if (k.blocked) {
      EXPECT_NEAR(Position(shopper).x, 1.0f, 0.02f);
      EXPECT_TRUE(events.empty());
    } else {
      EXPECT_GT(Position(shopper).x, 4.5f);
      EXPECT_EQ(events, (Lines{"Gate enter Shopper 8", "Shopper enter Gate 12", "Gate exit Shopper 8",
                               "Shopper exit Gate 12"}));
    }
    Destroy(wall);
    Destroy(gate);
    Destroy(shopper);
    world.Frame();
    events.clear();
  }

  // Moving the wall onto an ignored layer lets a resting shopper through.
  GameObject& wall = Wall("Wall", glm::vec3(2.0f, 0.0f, 0.0f), glm::vec3(1.0f, 3.0f, 10.0f), kCounterLayer);
  GameObject& shopper = Shopper("Shopper", glm::vec3(0.0f), RigidbodyKind::Dynamic, 0.5f);
  shopper.GetComponent<Rigidbody>()->SetVelocity(glm::vec3(5.0f, 0.0f, 0.0f));
  world.Frames(30);
  EXPECT_NEAR(Position(shopper).x, 1.0f, 0.02f);
  wall.SetLayer(kWallLayer);
  shopper.GetComponent<Rigidbody>()->SetVelocity(glm::vec3(5.0f, 0.0f, 0.0f));
  world.Frames(30);
  EXPECT_GT(Position(shopper).x, 2.5f);
  // Ignoring no more blocks again.
  Physics::IgnoreLayerCollision(kShopperLayer, kWallLayer, false);
  shopper.transform().SetPosition(glm::vec3(0.0f));
  shopper.GetComponent<Rigidbody>()->SetVelocity(glm::vec3(5.0f, 0.0f, 0.0f));
  world.Frames(30);
  EXPECT_NEAR(Position(shopper).x, 1.0f, 0.02f);
}

}  // namespace
}  // namespace tr::test
