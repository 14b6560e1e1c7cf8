/*
 * Each test gets its own world, physics and event log, and builds its scene through the helpers,
 * which return references so a test can adjust the object before the first frame. Shelves and
 * shoppers share one log, so its lines stand in delivery order across objects. Plain boxes and
 * walls carry no recorder and show up there only as the other party.
 */
#pragma once
// A test world with a running PhysicsSystem, builders for the usual actors
// (static shelves and walls, shoppers with bodies) and a recorder that logs
// the trigger events each object receives.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "tests/support/TestWorld.h"

namespace tr::test {

// The game's layers.
constexpr int kShopperLayer = 8;
// Also bit positions in query masks (1u << 10 here), and printed in expected lines such as
// "Counter enter Item 10".
constexpr int kProductLayer = 10;
constexpr int kCounterLayer = 11;
constexpr int kWallLayer = 12;
constexpr int kCoinLayer = 13;

// Logs "<object> enter|exit <other object> <other layer>" and runs optional
// hooks after logging.
class Recorder : public Component {
 public:
  explicit Recorder(std::vector<std::string>& log) : log_(log) {}
  std::function<void(Collider&)> onEnter;
  std::function<void(Collider&)> onExit;

  void OnTriggerEnter(Collider& other) override {
    log_.push_back(fmt::format("{} enter {} {}", name(), other.name(), other.layer()));
    // An empty std::function throws when called, hence the test. Logging first keeps this line
    // ahead of any events the hook causes, such as exits from switching a collider off.
    if (onEnter) onEnter(other);
  }
  void OnTriggerExit(Collider& other) override {
    log_.push_back(fmt::format("{} exit {} {}", name(), other.name(), other.layer()));
    if (onExit) onExit(other);
  }

 private:
  std::vector<std::string>& log_;
};

class PhysicsTest : public ::testing::Test {
 protected:
  using Lines = std::vector<std::string>;

  // The layer matrix is static state, so pairs ignored by one test would otherwise carry over into
  // the next.
  ~PhysicsTest() override { Physics::ResetLayerCollisions(); }

  GameObject& Box(const std::string& name, glm::vec3 pos, glm::vec3 size, int layer, bool trigger) {
    GameObject& obj = world.scene().CreateGameObject(name);
    obj.SetLayer(layer);
    obj.transform().SetPosition(pos);
    obj.AddComponent<BoxCollider>(size).SetIsTrigger(trigger);
    return obj;
  }
  GameObject& Shelf(const std::string& name, glm::vec3 pos, int layer = kCounterLayer) {
    GameObject& obj = Box(name, pos, glm::vec3(2.0f), layer, true);
    obj.AddComponent<Recorder>(events);
    return obj;
  }
  GameObject& Wall(const std::string& name, glm::vec3 pos, glm::vec3 size, int layer = kWallLayer) {
    return Box(name, pos, size, layer, false);
  }
  GameObject& Shopper(const std::string& name, glm::vec3 pos, RigidbodyKind kind, float radius = 0.3f) {
    GameObject& obj = world.scene().CreateGameObject(name);
    obj.SetLayer(kShopperLayer);
    obj.transform().SetPosition(pos);
    obj.AddComponent<CircleCollider>(radius);
    // Contacts cannot turn a shopper, so a child collider 1 unit ahead on x stays there when it
    // hits a wall.
    obj.AddComponent<Rigidbody>(kind).SetFixedRotation(true);
    obj.AddComponent<Recorder>(events);
    return obj;
  }
  static glm::vec3 Position(GameObject& obj) { return obj.transform().position(); }

  TestWorld world;
  // Declared after world because it is built from its engine; reverse destruction then ends
  // physics first.
  PhysicsSystem physics{world.engine()};
  Lines events;
};

}  // namespace tr::test
