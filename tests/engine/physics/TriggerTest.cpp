// Trigger events: crossing, switching colliders off and on, destruction,
// and handlers that change the world while events are delivered.
#include "tests/engine/physics/PhysicsFixture.h"

namespace tr::test {
namespace {

using TriggerTest = PhysicsTest;

enum class Drive { Transform, MovePosition, Velocity };

struct CrossingCase {
  const char* label;
  RigidbodyKind kind;
  Drive drive;
};

// A shopper crosses a 2 x 2 counter at 0.1 units per frame. The enter and
// exit must each come once, to both objects, naming the other's layer, and
// close to where the circle (radius 0.3) meets the box edges (x = -/+1.3).
TEST_F(TriggerTest, CrossingShopperGetsOneEnterThenOneExitOnBothObjects) {
  const CrossingCase cases[] = {
      {"kinematic moved by its Transform", RigidbodyKind::Kinematic, Drive::Transform},
      {"dynamic moved by MovePosition", RigidbodyKind::Dynamic, Drive::MovePosition},
      {"dynamic moved by velocity", RigidbodyKind::Dynamic, Drive::Velocity},
  };
  for (const CrossingCase& k : cases) {
    SCOPED_TRACE(k.label);
    events.clear();
    GameObject& counter = Shelf("Counter", glm::vec3(0.0f, 0.0f, 0.0f), kCounterLayer);
    GameObject& shopper = Shopper("Shopper", glm::vec3(-3.0f, 0.5f, 0.2f), k.kind);
    auto& body = *shopper.GetComponent<Rigidbody>();
    std::vector<float> xs;
    auto& probe = *shopper.GetComponent<Recorder>();
    probe.onEnter = probe.onExit = [&](Collider&) { xs.push_back(Position(shopper).x); };
    if (k.drive == Drive::Velocity) body.SetVelocity(glm::vec3(6.0f, 0.0f, 0.0f));
    for (int frame = 0; frame < 60; ++frame) {
      const glm::vec3 next = Position(shopper) + glm::vec3(0.1f, 0.0f, 0.0f);
      if (k.drive == Drive::Transform) shopper.transform().SetPosition(next);
      if (k.drive == Drive::MovePosition) body.MovePosition(next);
      world.Frame();
    }
    EXPECT_NEAR(Position(shopper).x, 3.0f, 1e-3f);
    EXPECT_FLOAT_EQ(Position(shopper).y, 0.5f);
    EXPECT_NEAR(Position(shopper).z, 0.2f, 1e-5f);
    EXPECT_EQ(events, (Lines{"Counter enter Shopper 8", "Shopper enter Counter 11", "Counter exit Shopper 8",
                             "Shopper exit Counter 11"}));
    ASSERT_EQ(xs.size(), 2u);
    EXPECT_GE(xs[0], -1.32f);
    EXPECT_LE(xs[0], -1.05f);
    EXPECT_GE(xs[1], 1.29f);
    EXPECT_LE(xs[1], 1.55f);
    EXPECT_EQ(physics.triggerPairCount(), 0u);
    Destroy(counter);
    Destroy(shopper);
    world.Frame();
  }
}

// Two triggers report to each other only when one of them moves.
TEST_F(TriggerTest, StaticTriggersDoNotReportToEachOtherButMovingTriggerBodiesDo) {
  Shelf("ShelfA", glm::vec3(0.0f));
  Shelf("ShelfB", glm::vec3(0.5f, 0.0f, 0.0f));
  GameObject& coin = Box("Coin", glm::vec3(0.0f, 0.0f, 1.0f), glm::vec3(0.5f), kCoinLayer, true);
  coin.AddComponent<Rigidbody>(RigidbodyKind::Kinematic);
  world.Frames(2);
  EXPECT_EQ(events, (Lines{"ShelfA enter Coin 13", "ShelfB enter Coin 13"}));
}

enum class Off { DisableShopperCollider, DisableCounterCollider, DeactivateShopper, DeactivateCounter };

struct ToggleCase {
  const char* label;
  Off how;
  std::vector<std::string> exitLines;   // right after switching off, before any frame
  std::vector<std::string> enterLines;  // after switching on and one frame
};

TEST_F(TriggerTest, SwitchingOffInsideGivesExitAtOnceAndSwitchingOnGivesEnterAfterTheStep) {
  const ToggleCase cases[] = {
      {"shopper's collider disabled", Off::DisableShopperCollider,
       {"Counter exit Shopper 8", "Shopper exit Counter 11"},
       {"Counter enter Shopper 8", "Shopper enter Counter 11"}},
      {"counter's collider disabled", Off::DisableCounterCollider,
       {"Counter exit Shopper 8", "Shopper exit Counter 11"},
       {"Counter enter Shopper 8", "Shopper enter Counter 11"}},
      // An inactive object hears nothing; its partner still does.
      {"shopper deactivated", Off::DeactivateShopper, {"Counter exit Shopper 8"},
       {"Counter enter Shopper 8", "Shopper enter Counter 11"}},
      {"counter deactivated", Off::DeactivateCounter, {"Shopper exit Counter 11"},
       {"Counter enter Shopper 8", "Shopper enter Counter 11"}},
  };
  for (const ToggleCase& k : cases) {
    SCOPED_TRACE(k.label);
    GameObject& counter = Shelf("Counter", glm::vec3(0.0f));
    GameObject& shopper = Shopper("Shopper", glm::vec3(0.2f, 0.0f, 0.0f), RigidbodyKind::Kinematic);
    world.Frame();
    ASSERT_EQ(events.size(), 2u);
    events.clear();

    auto toggle = [&](bool on) {
      switch (k.how) {
        case Off::DisableShopperCollider: shopper.GetComponent<Collider>()->SetEnabled(on); break;
        case Off::DisableCounterCollider: counter.GetComponent<Collider>()->SetEnabled(on); break;
        case Off::DeactivateShopper: shopper.SetActive(on); break;
        case Off::DeactivateCounter: counter.SetActive(on); break;
      }
    };
    toggle(false);
    EXPECT_EQ(events, k.exitLines);
    world.Frames(3);
    EXPECT_EQ(events, k.exitLines) << "nothing more while switched off";
    events.clear();

    toggle(true);
    EXPECT_TRUE(events.empty()) << "the enter waits for the step";
    world.Frame();
    EXPECT_EQ(events, k.enterLines);
    world.Frames(3);
    EXPECT_EQ(events, k.enterLines) << "staying inside reports nothing";

    Destroy(counter);
    Destroy(shopper);
    world.Frame();
    events.clear();
  }
}

TEST_F(TriggerTest, DestroyedObjectInsideTriggerGivesExitToSurvivorAtRemoval) {
  for (bool destroyShopper : {true, false}) {
    SCOPED_TRACE(destroyShopper ? "shopper destroyed" : "counter destroyed");
    GameObject& counter = Shelf("Counter", glm::vec3(0.0f));
    GameObject& shopper = Shopper("Shopper", glm::vec3(0.2f, 0.0f, 0.0f), RigidbodyKind::Dynamic);
    GameObject& survivor = destroyShopper ? counter : shopper;
    world.Frame();
    events.clear();

    Destroy(destroyShopper ? shopper : counter);
    EXPECT_TRUE(events.empty()) << "the object still answers until the end of the frame";
    world.Frame();
    EXPECT_EQ(events, Lines{destroyShopper ? "Counter exit Shopper 8" : "Shopper exit Counter 11"});
    EXPECT_EQ(physics.triggerPairCount(), 0u);
    EXPECT_EQ(physics.colliderCount(), 1u);
    world.Frames(2);
    EXPECT_EQ(events.size(), 1u);

    Destroy(survivor);
    world.Frame();
    events.clear();
  }
}

// A shopper teleports into three overlapping counters at once; the first
// counter's handler destroys the shopper. The others still get their enter
// (the shopper lives until the end of the frame), and every counter gets
// its exit when it is removed. The shopper, once destroyed, hears nothing.
TEST_F(TriggerTest, HandlerDestroyingTheOtherObjectDuringDeliveryIsSafe) {
  GameObject& a = Shelf("A", glm::vec3(0.0f));
  Shelf("B", glm::vec3(0.3f, 0.0f, 0.0f));
  Shelf("C", glm::vec3(0.6f, 0.0f, 0.0f));
  GameObject& shopper = Shopper("Shopper", glm::vec3(10.0f, 0.0f, 0.0f), RigidbodyKind::Kinematic);
  Ref<GameObject> shopperRef(shopper);
  a.GetComponent<Recorder>()->onEnter = [](Collider& other) { Destroy(other.gameObject()); };
  world.Frame();
  shopper.transform().SetPosition(glm::vec3(0.3f, 0.0f, 0.0f));
  world.Frame();
  EXPECT_FALSE(shopperRef);
  EXPECT_EQ(events, (Lines{"A enter Shopper 8", "B enter Shopper 8", "C enter Shopper 8", "A exit Shopper 8",
                           "B exit Shopper 8", "C exit Shopper 8"}));
  EXPECT_EQ(physics.triggerPairCount(), 0u);
  world.Frames(2);
  EXPECT_EQ(events.size(), 6u);
}

struct SwitchOffInHandlerCase {
  const char* label;
  bool offShopper;  // A's handler switches off the shopper's collider, else counter B's
  std::vector<std::string> lines;
};

// Colliders switched off by a handler: their exits follow the current event,
// and a pair whose enter was not delivered yet reports nothing at all.
TEST_F(TriggerTest, HandlerSwitchingCollidersOffDuringDeliveryKeepsEventsPaired) {
  const SwitchOffInHandlerCase cases[] = {
      {"shopper's collider switched off", true,
       {"A enter Shopper 8", "Shopper enter A 11", "A exit Shopper 8", "Shopper exit A 11"}},
      {"counter B switched off", false,
       {"A enter Shopper 8", "Shopper enter A 11", "C enter Shopper 8", "Shopper enter C 11"}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.label);
    GameObject& a = Shelf("A", glm::vec3(0.0f));
    GameObject& b = Shelf("B", glm::vec3(0.3f, 0.0f, 0.0f));
    GameObject& c = Shelf("C", glm::vec3(0.6f, 0.0f, 0.0f));
    GameObject& shopper = Shopper("Shopper", glm::vec3(10.0f, 0.0f, 0.0f), RigidbodyKind::Kinematic);
    a.GetComponent<Recorder>()->onEnter = [&](Collider&) {
      (k.offShopper ? shopper : b).GetComponent<Collider>()->SetEnabled(false);
    };
    world.Frame();
    shopper.transform().SetPosition(glm::vec3(0.3f, 0.0f, 0.0f));
    world.Frame();
    EXPECT_EQ(events, k.lines);
    world.Frames(2);
    EXPECT_EQ(events, k.lines);
    for (GameObject* obj : {&a, &b, &c, &shopper}) Destroy(*obj);
    world.Frame();
    events.clear();
  }
}

// Moving, resizing or re-parenting a collider that keeps touching reports
// nothing; the event comes when it really stops touching.
TEST_F(TriggerTest, ChangesThatKeepTouchingReportNothing) {
  GameObject& counter = Shelf("Counter", glm::vec3(0.0f));
  GameObject& shopper = Shopper("Shopper", glm::vec3(0.2f, 0.0f, 0.0f), RigidbodyKind::Kinematic);
  world.Frame();
  events.clear();
  counter.GetComponent<BoxCollider>()->SetSize(glm::vec3(3.0f));
  world.Frame();
  counter.transform().SetPosition(glm::vec3(0.5f, 0.0f, 0.0f));
  world.Frame();
  shopper.GetComponent<CircleCollider>()->SetCenter(glm::vec3(0.0f, 0.0f, 0.5f));
  world.Frame();
  GameObject& cart = world.scene().CreateGameObject("Cart");
  shopper.transform().SetParent(&cart.transform());
  world.Frame();
  EXPECT_TRUE(events.empty());
  counter.GetComponent<BoxCollider>()->SetSize(glm::vec3(0.1f));
  world.Frame();
  EXPECT_EQ(events, (Lines{"Counter exit Shopper 8", "Shopper exit Counter 11"}));
}

// The layer of the other collider is read when the event is delivered.
TEST_F(TriggerTest, LayerIsReadWhenTheEventIsDelivered) {
  Shelf("Counter", glm::vec3(0.0f));
  GameObject& item = Shopper("Item", glm::vec3(5.0f, 0.0f, 0.0f), RigidbodyKind::Kinematic);
  world.Frame();
  item.SetLayer(kProductLayer);
  item.transform().SetPosition(glm::vec3(0.0f));
  world.Frame();
  item.SetLayer(kCoinLayer);
  item.transform().SetPosition(glm::vec3(5.0f, 0.0f, 0.0f));
  world.Frame();
  EXPECT_EQ(events, (Lines{"Counter enter Item 10", "Item enter Counter 11", "Counter exit Item 13",
                           "Item exit Counter 11"}));
}

// A step visits only the colliders whose Transform (or a parent) moved or
// whose layer changed; still ones are not synced again, and what moved
// still meets its triggers.
TEST_F(TriggerTest, OnlyCollidersThatMovedAreSynced) {
  for (int i = 0; i < 20; ++i) Shelf(fmt::format("Shelf{}", i), glm::vec3(10.0f * static_cast<float>(i), 0.0f, 10.0f));
  GameObject& counter = Shelf("Counter", glm::vec3(0.0f));
  GameObject& shopper = Shopper("Shopper", glm::vec3(-5.0f, 0.0f, 0.0f), RigidbodyKind::Kinematic);
  GameObject& basket = world.scene().CreateGameObject("Basket", &shopper.transform());
  basket.AddComponent<CircleCollider>(0.2f).SetIsTrigger(true);
  world.Frame();
  world.Frame();
  std::size_t before = physics.colliderSyncCount();
  const auto synced = [&] {
    const std::size_t now = physics.colliderSyncCount();
    return now - std::exchange(before, now);
  };
  world.Frames(3);
  EXPECT_EQ(synced(), 0u);
  counter.transform().SetPosition(glm::vec3(0.5f, 0.0f, 0.0f));
  world.Frame();
  EXPECT_EQ(synced(), 1u);
  shopper.transform().SetPosition(glm::vec3(0.0f));  // its own collider and the basket's
  world.Frame();
  EXPECT_EQ(synced(), 2u);
  EXPECT_EQ(events, (Lines{"Counter enter Shopper 8", "Shopper enter Counter 11", "Counter enter Basket 0"}));
  counter.SetLayer(kProductLayer);
  world.Frame();
  EXPECT_EQ(synced(), 1u);
  world.Frames(3);
  EXPECT_EQ(synced(), 0u);
}

// A system created after the objects picks them up; one destroyed first
// leaves them quietly, and the scene can still be torn down.
TEST(PhysicsSystemLifetime, SystemAdoptsExistingCollidersAndLeavesThemQuietly) {
  TestWorld world;
  std::vector<std::string> events;
  GameObject& counter = world.scene().CreateGameObject("Counter");
  counter.AddComponent<BoxCollider>(glm::vec3(2.0f)).SetIsTrigger(true);
  counter.AddComponent<Recorder>(events);
  GameObject& shopper = world.scene().CreateGameObject("Shopper");
  shopper.AddComponent<CircleCollider>(0.3f);
  shopper.AddComponent<Rigidbody>(RigidbodyKind::Kinematic);
  {
    PhysicsSystem physics(world.engine());
    EXPECT_EQ(physics.colliderCount(), 2u);
    EXPECT_EQ(physics.bodyCount(), 1u);
    world.Frame();
    EXPECT_EQ(events, std::vector<std::string>{"Counter enter Shopper 0"});
  }
  world.Frame();
  Destroy(shopper);
  world.Frame();
  EXPECT_EQ(events.size(), 1u);
  PhysicsSystem again(world.engine());
  EXPECT_EQ(again.colliderCount(), 1u);
}

}  // namespace
}  // namespace tr::test
