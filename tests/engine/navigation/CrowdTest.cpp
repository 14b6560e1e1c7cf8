// Managing agents in the crowd: warping, stopping and resetting paths,
// rebuilding under walking agents, crowd capacity, and agents that exist
// before or after the navigation system.
#include <gtest/gtest.h>

#include "tests/engine/navigation/NavTestScene.h"

namespace tr::test {
namespace {

using CrowdTest = NavTest;

TEST_F(CrowdTest, WarpMovesAtOnceAndDropsThePath) {
  Floor({0, 0}, {20, 20});
  ASSERT_TRUE(nav.Rebuild());
  // Starts 0.2 m above the floor. The warp below is given a point at height 0, and the agent must
  // still end at 0.2.
  NavMeshAgent& agent = Agent({-5, -5}, 0.2f);
  world.Frame();
  ASSERT_TRUE(agent.SetDestination(At({5, -5})));
  world.Seconds(0.5);

  ASSERT_TRUE(agent.Warp(At({3, 4})));
  EXPECT_EQ(agent.transform().position(), glm::vec3(3, 0.2f, 4));
  EXPECT_FALSE(agent.hasPath());
  // Time has to pass here: if the crowd still held the old place, it would pull the agent back in
  // these frames.
  world.Seconds(0.5);
  EXPECT_LT(glm::distance(XZ(agent), glm::vec2(3, 4)), 0.01f) << "the crowd took the new place";

  // The floor ends at 10 m, so this target has no mesh near it. A refused warp must leave the
  // agent where it stands.
  EXPECT_FALSE(agent.Warp(At({50, 50})));
  EXPECT_LT(glm::distance(XZ(agent), glm::vec2(3, 4)), 0.01f);
  // A warp onto an obstacle lands on the nearest free floor.
  Box({-5, 5}, {2, 2, 2});
  ASSERT_TRUE(nav.Rebuild());
  ASSERT_TRUE(agent.Warp(At({-5, 5})));
  // The box reaches 1 m from its centre and the mesh stays about another half metre clear, so the
  // nearest free floor is some 1.5 m away. The limit of 1.4 leaves room for the mesh's coarseness.
  EXPECT_GT(glm::distance(XZ(agent), glm::vec2(-5, 5)), 1.4f);
  EXPECT_TRUE(agent.isOnNavMesh());
}

TEST_F(CrowdTest, StoppingKeepsThePathAndResettingDropsIt) {
  Floor({0, 0}, {30, 10});
  ASSERT_TRUE(nav.Rebuild());
  NavMeshAgent& agent = Agent({-12, 0});
  world.Frame();
  ASSERT_TRUE(agent.SetDestination(At({12, 0})));
  world.Seconds(1.0);

  agent.SetStopped(true);
  world.Seconds(1.0);  // brakes from 3.5 m/s at 8 m/s² within half a second
  const glm::vec2 held = XZ(agent);
  world.Seconds(1.0);
  EXPECT_EQ(XZ(agent), held);
  EXPECT_TRUE(agent.hasPath());
  // The way runs straight along x, so what remains is the difference in x: an agent held at -9 has
  // 21 m to go.
  EXPECT_NEAR(agent.remainingDistance(), 12.0f - held.x, 0.1f);

  agent.SetStopped(false);
  // Reaching the goal drops the path, which is why a lost path counts as arrival here. No new
  // SetDestination is needed to go on after a stop.
  EXPECT_TRUE(RunUntil([&] { return !agent.hasPath(); }, 20.0));
  EXPECT_LT(glm::distance(XZ(agent), glm::vec2(12, 0)), 0.1f);

  ASSERT_TRUE(agent.SetDestination(At({-12, 0})));
  world.Seconds(1.0);
  agent.ResetPath();
  EXPECT_FALSE(agent.hasPath());
  EXPECT_EQ(agent.remainingDistance(), 0.0f);
  // The agent is still moving when the path is dropped, so it gets a second to brake before its
  // resting place is noted.
  world.Seconds(1.0);
  const glm::vec2 rest = XZ(agent);
  world.Seconds(1.0);
  EXPECT_EQ(XZ(agent), rest);
  const glm::vec3 kept = agent.destination();
  EXPECT_LT(glm::distance(glm::vec2(kept.x, kept.z), glm::vec2(-12, 0)), 0.01f) << "the destination is kept";
}

TEST_F(CrowdTest, RebuildKeepsWalkingAgentsGoingRoundNewObstacles) {
  Floor({0, 0}, {20, 20});
  ASSERT_TRUE(nav.Rebuild());
  NavMeshAgent& agent = Agent({0, -8});
  world.Frame();
  ASSERT_TRUE(agent.SetDestination(At({0, 8})));
  world.Seconds(1.0);
  const glm::vec2 before = XZ(agent);

  // Set across the straight line to the goal. At 3.5 m/s the agent has come no further than about
  // z = -4.5 in the first second, so the box does not land on it.
  Box({0, 0}, {10, 2, 0.5f});
  ASSERT_TRUE(nav.Rebuild());
  EXPECT_LT(glm::distance(XZ(agent), before), 0.01f) << "the agent rejoins where it was";
  EXPECT_TRUE(agent.hasPath());
  float widest = 0.0f;
  // The box ends at x = -5 and x = 5, so a largest sideways distance above 5 proves the agent went
  // round an end. Either side will do, hence the absolute value.
  EXPECT_TRUE(RunUntil([&] { return !agent.hasPath(); }, 20.0,
                       [&] { widest = std::max(widest, std::abs(XZ(agent).x)); }));
  EXPECT_GT(widest, 5.0f);
  EXPECT_LT(glm::distance(XZ(agent), glm::vec2(0, 8)), 0.1f);
}

class SmallCrowdTest : public NavTest {
 protected:
  // Static because it is called for the base's constructor argument, before the fixture itself
  // exists.
  static NavigationSettings Two() {
    NavigationSettings s;
    s.maxAgents = 2;
    return s;
  }
  SmallCrowdTest() : NavTest(Two()) {}
};

TEST_F(SmallCrowdTest, AgentsBeyondCapacityStandStillUntilASlotFrees) {
  Floor({0, 0}, {20, 20});
  ASSERT_TRUE(nav.Rebuild());
  // The order of creation decides who gets a slot: this agent and the next take both, and `c` is
  // left over.
  NavMeshAgent& a = Agent({-5, 0});
  Agent({-5, 3});
  NavMeshAgent& c = Agent({-5, -3});
  EXPECT_TRUE(world.LogContains("crowd is full"));
  EXPECT_FALSE(c.isOnNavMesh());
  EXPECT_FALSE(c.SetDestination(At({5, -3})));
  world.Seconds(0.5);
  EXPECT_EQ(XZ(c), glm::vec2(-5, -3));

  // Leaving frees the slot; re-enabling joins again.
  Destroy(a.gameObject());
  // Destroy takes effect at the end of a frame, so the slot is not free until one has run.
  world.Frame();
  c.SetEnabled(false);
  c.SetEnabled(true);
  EXPECT_TRUE(c.isOnNavMesh());
  ASSERT_TRUE(c.SetDestination(At({5, -3})));
  EXPECT_TRUE(RunUntil([&] { return !c.hasPath(); }, 10.0));
  EXPECT_LT(glm::distance(XZ(c), glm::vec2(5, -3)), 0.1f);
}

TEST(NavigationSystemLifetime, AgentsJoinALaterSystemAndOutliveAnEarlierOne) {
  TestWorld world;
  GameObject& floor = CreateGameObject("Floor");
  floor.AddComponent<NavMeshSurface>(glm::vec2(0.0f), glm::vec2(10.0f, 10.0f));
  GameObject& walker = CreateGameObject("Agent");
  NavMeshAgent& agent = walker.AddComponent<NavMeshAgent>();
  // No system yet: the request is kept.
  EXPECT_TRUE(agent.SetDestination(glm::vec3(3, 0, 3)));
  {
    // Lives only in this block, while the world, the floor and the agent go on after it.
    NavigationSystem nav;
    world.engine().AddSystem(nav);
    // The agent was created before the system, so it must be picked up when the system is added,
    // even before there is a mesh.
    EXPECT_EQ(nav.agentCount(), 1);
    ASSERT_TRUE(nav.Rebuild());
    // The goal is about 4.2 m away, which 5 s leaves ample time for. The destination is the one
    // requested before the system existed; it is not set again.
    world.Seconds(5.0);
    EXPECT_LT(glm::distance(walker.transform().position(), glm::vec3(3, 0, 3)), 0.1f);
  }
  // The system is gone: the agent stays put and the frame still runs.
  EXPECT_FALSE(agent.isOnNavMesh());
  world.Seconds(0.5);
  EXPECT_LT(glm::distance(walker.transform().position(), glm::vec3(3, 0, 3)), 0.1f);
  EXPECT_EQ(agent.velocity(), glm::vec3(0.0f));
}

}  // namespace
}  // namespace tr::test
