#pragma once
// A small test fixture for navigation: the test world with a navigation
// system, and helpers that place floors, boxes and agents.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/NavigationSystem.h"
#include "tests/support/TestWorld.h"

namespace tr::test {

class NavTest : public ::testing::Test {
 protected:
  explicit NavTest(NavigationSettings settings = {})
      : world({.navigation = true, .navigationSettings = settings}), nav(*world.systems().navigation()) {}

  static GameObject& Floor(glm::vec2 centre, glm::vec2 size) {
    GameObject& g = CreateGameObject("Floor");
    g.transform().SetPosition(glm::vec3(centre.x, 0.0f, centre.y));
    g.AddComponent<NavMeshSurface>(glm::vec2(0.0f), size);
    return g;
  }
  // A box standing on the floor, size in metres, turned by yawDegrees.
  static GameObject& Box(glm::vec2 centre, glm::vec3 size, float yawDegrees = 0.0f) {
    GameObject& g = CreateGameObject("Box");
    g.transform().SetPosition(glm::vec3(centre.x, size.y * 0.5f, centre.y));
    g.transform().SetEulerAngles(glm::vec3(0.0f, yawDegrees, 0.0f));
    g.AddComponent<NavMeshObstacle>(glm::vec3(0.0f), size);
    return g;
  }
  static NavMeshAgent& Agent(glm::vec2 at, float y = 0.0f) {
    GameObject& g = CreateGameObject("Agent");
    g.transform().SetPosition(glm::vec3(at.x, y, at.y));
    return g.AddComponent<NavMeshAgent>();
  }
  static glm::vec2 XZ(const NavMeshAgent& a) {
    const glm::vec3 p = a.transform().position();
    return {p.x, p.z};
  }
  static glm::vec3 At(glm::vec2 p) { return {p.x, 0.0f, p.y}; }

  // Runs frames until `done` holds (checked after each frame) or `seconds`
  // of game time have passed; `each` sees every frame. True if done.
  bool RunUntil(const std::function<bool()>& done, double seconds, const std::function<void()>& each = {}) {
    const int frames = static_cast<int>(seconds / TestWorld::kDt + 0.5);
    for (int i = 0; i < frames; ++i) {
      world.Frame();
      if (each) each();
      if (done()) return true;
    }
    return false;
  }

  TestWorld world;
  NavigationSystem& nav;
};

}  // namespace tr::test
