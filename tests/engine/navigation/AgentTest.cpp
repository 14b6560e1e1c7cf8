// Agents on the crowd: walking around obstacles, snapping destinations,
// unreachable targets, avoidance of each other and of game-driven agents,
// speed and time scale, and joining the crowd when the scene is loaded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"
#include "tests/engine/navigation/NavTestScene.h"

namespace tr::test {
namespace {

using AgentTest = NavTest;

// Distance in x,z from p to an axis-aligned rectangle (0 inside it).
float DistanceToBox(glm::vec2 p, glm::vec2 centre, glm::vec2 half) {
  // Taking the absolute value folds the four sides into one, and clamping at 0 drops an axis on
  // which p lies within the box. For half (6, 0.25) and p (7, 1) this leaves (1, 0.75), a distance
  // of 1.25.
  const glm::vec2 d = glm::max(glm::abs(p - centre) - half, glm::vec2(0.0f));
  return glm::length(d);
}

TEST_F(AgentTest, WalksAroundAWallAndStopsWithinStoppingDistance) {
  Floor({0, 0}, {20, 20});
  // The wall covers x from -6 to 6 and lies across the straight line from start to target, so the
  // agent has to pass one of its ends.
  Box({0, 0}, {12, 2, 0.5f});
  NavMeshAgent& agent = Agent({0, -5}, 0.3f);
  agent.stoppingDistance = 0.5f;
  ASSERT_TRUE(nav.Rebuild());
  ASSERT_TRUE(agent.SetDestination(At({0, 5})));
  EXPECT_TRUE(agent.hasPath());

  float widest = 0.0f, lowest = 1e9f, highest = -1e9f;
  bool enteredWall = false, facedAhead = false;
  const bool arrived = RunUntil([&] { return !agent.hasPath(); }, 20.0, [&] {
    const glm::vec2 p = XZ(agent);
    widest = std::max(widest, std::abs(p.x));
    // The walkable area ends about half a metre from an obstacle; 0.45 leaves a little slack for
    // that edge.
    enteredWall = enteredWall || DistanceToBox(p, {0, 0}, {6, 0.25f}) < 0.45f;
    const glm::vec3 v = agent.velocity();
    // Facing is judged only near full speed, where the velocity gives a clear direction. A dot
    // product above 0.95 means within about 18 degrees, and one such sample is enough.
    if (glm::length(v) > 0.8f * agent.speed)
      facedAhead = facedAhead || glm::dot(agent.transform().forward(), glm::normalize(v)) > 0.95f;
    lowest = std::min(lowest, agent.transform().position().y);
    highest = std::max(highest, agent.transform().position().y);
  });
  ASSERT_TRUE(arrived);
  EXPECT_GT(widest, 6.0f) << "went round the end of the wall";
  EXPECT_FALSE(enteredWall);
  EXPECT_TRUE(facedAhead) << "turns to face where it walks";
  EXPECT_FLOAT_EQ(lowest, 0.3f) << "keeps its object's height";
  EXPECT_FLOAT_EQ(highest, 0.3f);
  const glm::vec2 stop = XZ(agent);
  // The agent may stop anywhere within its stopping distance of 0.5, plus 2 cm of tolerance.
  EXPECT_LE(glm::distance(stop, glm::vec2(0, 5)), 0.5f + 0.02f);
  world.Seconds(1.0);
  // A crowd can keep nudging an agent that has arrived, so its place is compared again after a
  // second without a path.
  EXPECT_LT(glm::distance(XZ(agent), stop), 0.05f) << "stays where it stopped";
  EXPECT_LT(glm::length(agent.velocity()), 0.01f);
  EXPECT_FLOAT_EQ(agent.remainingDistance(), 0.0f);
}

struct SnapCase {
  const char* name;
  glm::vec2 asked;
  bool accepted;
  glm::vec2 expected;  // where the agent ends up when accepted
};

TEST_F(AgentTest, DestinationInsideAnObstacleSnapsToTheNearestReachablePoint) {
  // A 4 x 4 pillar at the origin; its walkable rim is about 0.5 m out.
  const SnapCase cases[] = {
      {"inside, near the east face", {1.5f, 0.2f}, true, {2.55f, 0.2f}},
      {"inside, near the north face", {0.3f, 1.6f}, true, {0.3f, 2.55f}},
      {"far off the floor", {60.0f, 60.0f}, false, {}},
  };
  Floor({0, 0}, {20, 20});
  Box({0, 0}, {4, 2, 4});
  ASSERT_TRUE(nav.Rebuild());
  // The pillar reaches 2 m from its centre, and with the rim that puts the expected points near
  // 2.55. The point far off the floor has no mesh close enough, so the request is refused and no
  // path is left behind.
  for (const SnapCase& c : cases) {
    SCOPED_TRACE(c.name);
    NavMeshAgent& agent = Agent({-8, 0});
    // A new agent gets one frame to join the crowd before it is given a destination.
    world.Frame();
    ASSERT_EQ(agent.SetDestination(At(c.asked)), c.accepted);
    if (!c.accepted) {
      EXPECT_FALSE(agent.hasPath());
      EXPECT_EQ(agent.remainingDistance(), 0.0f);
    } else {
      const glm::vec3 d = agent.destination();
      EXPECT_LT(glm::distance(glm::vec2(d.x, d.z), c.expected), 0.3f);
      EXPECT_TRUE(RunUntil([&] { return !agent.hasPath(); }, 20.0));
      EXPECT_LT(glm::distance(XZ(agent), c.expected), 0.3f);
    }
    Destroy(agent.gameObject());
    // Lets the destruction take effect, so the next case does not share the crowd with this agent.
    world.Frame();
  }
}

TEST_F(AgentTest, UnreachableDestinationLeavesTheAgentAsCloseAsPossible) {
  // A closed room: interior 6 x 6 centred at (5, 0), walls 0.5 thick. The
  // target is near its west wall, whose outer face is at x = 1.5, so the
  // closest reachable point is about (1.0, 0), half a metre out.
  Floor({0, 0}, {24, 16});
  // The west wall covers x from 1.5 to 2. The walls are 7 long around a 6 wide interior, so they
  // overlap at the corners and leave no gap.
  Box({1.75f, 0}, {0.5f, 2, 7});
  Box({8.25f, 0}, {0.5f, 2, 7});
  Box({5, 3.25f}, {7, 2, 0.5f});
  Box({5, -3.25f}, {7, 2, 0.5f});
  ASSERT_TRUE(nav.Rebuild());
  NavMeshAgent& agent = Agent({-6, 1});
  world.Frame();
  // The request is accepted because the target lies on walkable floor, even though no path leads
  // there. The destination stays inside the room while the walk ends outside it.
  ASSERT_TRUE(agent.SetDestination(At({3, 0})));
  const glm::vec3 asked = agent.destination();
  EXPECT_LT(glm::distance(asked, At({3, 0})), 0.2f) << "the room's floor is on the mesh";

  EXPECT_TRUE(RunUntil([&] { return !agent.hasPath(); }, 20.0));
  const glm::vec2 stop = XZ(agent);
  EXPECT_LT(glm::distance(stop, glm::vec2(1.0f, 0.0f)), 0.6f);
  // Without an end to the search the agent would keep sliding along the wall, which two more
  // seconds would show.
  world.Seconds(2.0);
  EXPECT_LT(glm::distance(XZ(agent), stop), 0.05f) << "stands still instead of searching forever";
  EXPECT_EQ(agent.destination(), asked) << "keeps its destination";
}

struct CrossingCase {
  const char* name;
  glm::vec2 fromA, toA, fromB, toB;
};

TEST_F(AgentTest, AgentsCrossingPathsDoNotOverlapMuch) {
  // Both pairs would collide if they walked straight: head on they pass only 0.05 m apart, and at
  // right angles both reach the origin after 6 m at the same moment.
  const CrossingCase cases[] = {
      {"head on", {-6, 0}, {6, 0}, {6, 0.05f}, {-6, 0.05f}},
      {"at right angles", {-6, 0}, {6, 0}, {0, -6}, {0, 6}},
  };
  Floor({0, 0}, {20, 20});
  ASSERT_TRUE(nav.Rebuild());
  for (const CrossingCase& c : cases) {
    SCOPED_TRACE(c.name);
    NavMeshAgent& a = Agent(c.fromA);
    NavMeshAgent& b = Agent(c.fromB);
    world.Frame();
    ASSERT_TRUE(a.SetDestination(At(c.toA)));
    ASSERT_TRUE(b.SetDestination(At(c.toB)));
    float closest = 1e9f;
    EXPECT_TRUE(RunUntil([&] { return !a.hasPath() && !b.hasPath(); }, 20.0,
                         [&] { closest = std::min(closest, glm::distance(XZ(a), XZ(b))); }));
    // Touching agents are one sum of radii apart; the factor 0.8 allows a brief overlap of a fifth
    // of that.
    EXPECT_GT(closest, 0.8f * (a.radius + b.radius));
    EXPECT_LT(glm::distance(XZ(a), c.toA), 0.3f);
    EXPECT_LT(glm::distance(XZ(b), c.toB), 0.3f);
    Destroy(a.gameObject());
    Destroy(b.gameObject());
    world.Frame();
  }
}

// Moves its object at a constant velocity in Update, as the game moves the
// player's shopper.
class Mover final : public Component {
 public:
  explicit Mover(glm::vec3 v) : velocity(v) {}
  glm::vec3 velocity;

 protected:
  // The scaled frame time makes the object stop with the time scale, and world space keeps its
  // course independent of its rotation.
  void Update() override { transform().Translate(velocity * Time::deltaTime, Space::World); }
};

TEST_F(AgentTest, ExternallyDrivenAgentIsAvoidedAndNeverMovedByTheCrowd) {
  struct Case {
    const char* name;
    glm::vec3 velocity;
  };
  // The agent walks along z = 0 from x = -8 to 10 and the player starts at x = 4 on that line, so
  // in both cases they must meet.
  const Case cases[] = {{"standing in the way", {0, 0, 0}}, {"walking at the agent", {-1.5f, 0, 0}}};
  Floor({0, 0}, {30, 20});
  ASSERT_TRUE(nav.Rebuild());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NavMeshAgent& player = Agent({4, 0}, 0.5f);
    player.externallyDriven = true;
    player.gameObject().AddComponent<Mover>(c.velocity);
    NavMeshAgent& agent = Agent({-8, 0});
    world.Frame();
    ASSERT_TRUE(agent.SetDestination(At({10, 0})));
    float closest = 1e9f, pushed = 0.0f;
    EXPECT_TRUE(RunUntil([&] { return !agent.hasPath(); }, 20.0, [&] {
      closest = std::min(closest, glm::distance(XZ(agent), XZ(player)));
      const glm::vec3 p = player.transform().position();
      // x is left out because the Mover changes it. Any drift in z, or in height away from the
      // starting 0.5, could only come from the crowd.
      pushed = std::max({pushed, std::abs(p.z), std::abs(p.y - 0.5f)});
    }));
    EXPECT_GT(closest, 0.8f * (agent.radius + player.radius));
    EXPECT_LT(pushed, 1e-5f) << "the player's place is only what the game gave it";
    EXPECT_LT(glm::distance(XZ(agent), glm::vec2(10, 0)), 0.3f);
    // Nobody sets a velocity on this agent, so the value has to follow from how the Mover shifts
    // its transform.
    EXPECT_LT(glm::distance(player.velocity(), c.velocity), 0.01f) << "velocity read from the transform";
    Destroy(agent.gameObject());
    Destroy(player.gameObject());
    world.Frame();
  }
}

TEST_F(AgentTest, SpeedIsHonouredAndTimeScaleZeroFreezesAgents) {
  const float speeds[] = {1.5f, 3.0f, 6.0f};
  Floor({0, 0}, {50, 10});
  ASSERT_TRUE(nav.Rebuild());
  for (float speed : speeds) {
    SCOPED_TRACE(speed);
    NavMeshAgent& agent = Agent({-22, 0});
    world.Frame();
    // Changed after joining the crowd: tuning is picked up every frame.
    agent.speed = speed;
    // At this acceleration even 6 m/s is reached in 0.15 s, well within the first second. Three
    // seconds at that speed cover at most 18 of the 44 m, so the agent is not yet slowing down for
    // its target while it is measured.
    agent.acceleration = 40.0f;
    ASSERT_TRUE(agent.SetDestination(At({22, 0})));
    world.Seconds(1.0);  // up to speed
    const float x0 = XZ(agent).x;
    world.Seconds(2.0);
    EXPECT_NEAR((XZ(agent).x - x0) / 2.0f, speed, 0.03f * speed);
    EXPECT_NEAR(glm::length(agent.velocity()), speed, 0.03f * speed);

    Time::timeScale = 0.0f;
    const glm::vec2 frozen = XZ(agent);
    world.Seconds(1.0);
    // The positions must be equal exactly, without a tolerance, because no scaled time passes.
    EXPECT_EQ(XZ(agent), frozen);
    // The time scale is global, so it goes back to 1 for the rest of this case and for the next
    // speed.
    Time::timeScale = 1.0f;
    world.Frame();
    EXPECT_GT(XZ(agent).x, frozen.x);
    Destroy(agent.gameObject());
    world.Frame();
  }
}

TEST_F(AgentTest, AgentsBuiltWithTheSceneJoinTheCrowdWhenTheMeshIsBuilt) {
  Ref<NavMeshAgent> walker;
  // The builder runs on each load and captures walker by reference, so the Ref names the agent of
  // the latest scene.
  world.scene().RegisterBuilder(0, [&](Scene&) {
    Floor({0, 0}, {20, 20});
    Box({0, 0}, {12, 2, 0.5f});
    NavMeshAgent& a = Agent({0, -5});
    // No mesh yet: the request waits for it.
    EXPECT_TRUE(a.SetDestination(At({0, 5})));
    EXPECT_TRUE(a.pathPending());
    walker = &a;
  });
  // The mesh is built once the builder has placed the floor and the wall, and only then can the
  // waiting request become a path.
  world.scene().LoadSceneImmediate(0);
  EXPECT_TRUE(world.LogContains("Navigation mesh built in"));
  ASSERT_TRUE(walker);
  EXPECT_TRUE(walker->isOnNavMesh());
  EXPECT_TRUE(RunUntil([&] { return !walker->hasPath(); }, 20.0));
  EXPECT_LT(glm::distance(XZ(*walker), glm::vec2(0, 5)), 0.1f);

  // Loading again replaces the objects and builds a fresh mesh for them.
  world.ClearLog();
  world.scene().LoadScene(0);
  world.Frame();
  EXPECT_TRUE(world.LogContains("Navigation mesh built in"));
  ASSERT_TRUE(walker);
  // A count of 1 shows that the agent of the replaced scene has left the crowd and the new one has
  // joined.
  EXPECT_EQ(nav.agentCount(), 1);
  EXPECT_TRUE(RunUntil([&] { return !walker->hasPath(); }, 20.0));
  EXPECT_LT(glm::distance(XZ(*walker), glm::vec2(0, 5)), 0.1f);
}

}  // namespace
}  // namespace tr::test
