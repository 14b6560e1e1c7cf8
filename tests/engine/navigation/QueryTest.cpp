// NavMesh queries: sampling, paths and raycasts on a floor with a wall, a
// pillar and a closed room; and what they answer without a mesh.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/navigation/NavMesh.h"
#include "tests/engine/navigation/NavTestScene.h"

namespace tr::test {
namespace {

class QueryTest : public NavTest {
 protected:
  void Build() {
    Floor({0, 0}, {40, 20});
    Box({-8, 0}, {12, 2, 0.5f});       // wall across x in [-14, -2] at z = 0
    Box({4, -6}, {4, 2, 4});           // pillar around (4, -6)
    Box({9.75f, 4}, {0.5f, 2, 7});     // room with interior x in [10, 16], z in [1, 7]
    Box({16.25f, 4}, {0.5f, 2, 7});
    Box({13, 7.25f}, {7, 2, 0.5f});
    Box({13, 0.75f}, {7, 2, 0.5f});
    ASSERT_TRUE(nav.Rebuild());
  }
  static float DistanceToBox(glm::vec3 p, glm::vec2 centre, glm::vec2 half) {
    const glm::vec2 d = glm::max(glm::abs(glm::vec2(p.x, p.z) - centre) - half, glm::vec2(0.0f));
    return glm::length(d);
  }
};

TEST_F(QueryTest, SamplePositionFindsTheNearestMeshPointWithinReach) {
  Build();
  struct Case {
    const char* name;
    glm::vec3 at;
    float maxDistance;
    bool found;
    glm::vec3 expected;
  };
  const Case cases[] = {
      {"open floor", {0, 0, -5}, 0.5f, true, {0, 0, -5}},
      {"inside the pillar, within reach", {4, 0, -4.5f}, 2.0f, true, {4, 0, -3.45f}},
      {"inside the pillar, out of reach", {4, 0, -4.5f}, 0.5f, false, {}},
      {"off the floor", {0, 0, 30}, 2.0f, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NavMeshHit hit;
    ASSERT_EQ(NavMesh::SamplePosition(c.at, c.maxDistance, hit), c.found);
    if (!c.found) continue;
    EXPECT_LT(glm::distance(glm::vec2(hit.position.x, hit.position.z), glm::vec2(c.expected.x, c.expected.z)), 0.25f);
    EXPECT_NEAR(hit.distance, glm::distance(c.at, hit.position), 1e-4f);
  }
}

TEST_F(QueryTest, CalculatePathGoesRoundObstaclesAndReportsUnreachableEnds) {
  Build();
  std::vector<glm::vec3> corners;
  ASSERT_EQ(NavMesh::CalculatePath({-8, 0, -4}, {-8, 0, 4}, corners), NavMeshPathStatus::Complete);
  ASSERT_GE(corners.size(), 3u);
  EXPECT_LT(glm::distance(corners.front(), glm::vec3(-8, corners.front().y, -4)), 0.01f);
  EXPECT_LT(glm::distance(corners.back(), glm::vec3(-8, corners.back().y, 4)), 0.01f);
  // Every leg keeps clear of the wall.
  for (std::size_t i = 1; i < corners.size(); ++i)
    for (float t = 0.0f; t <= 1.0f; t += 0.05f)
      EXPECT_GT(DistanceToBox(glm::mix(corners[i - 1], corners[i], t), {-8, 0}, {6, 0.25f}), 0.4f);

  // Into the closed room: the path ends at the reachable point nearest the
  // target, outside the room's south wall (outer face z = 0.5).
  ASSERT_EQ(NavMesh::CalculatePath({0, 0, -2}, {13, 0, 1.5f}, corners), NavMeshPathStatus::Partial);
  EXPECT_LT(glm::distance(glm::vec2(corners.back().x, corners.back().z), glm::vec2(13, 0)), 0.3f);

  EXPECT_EQ(NavMesh::CalculatePath({0, 0, -2}, {0, 0, 40}, corners), NavMeshPathStatus::Invalid);
  EXPECT_TRUE(corners.empty());
}

// The bound a planner may skip paths by never exceeds the path's length,
// and there is none where the path may stop short (the closed room, off the
// mesh, or without a mesh).
TEST_F(QueryTest, PathLengthBoundNeverExceedsThePathAndIsZeroWherePathsStopShort) {
  EXPECT_EQ(NavMesh::PathLengthBound({0, 0, 0}, {1, 0, 1}), 0.0f);
  Build();
  struct Case {
    const char* name;
    glm::vec3 from, to;
    bool bounded;
  };
  const Case cases[] = {
      {"round the wall", {-8, 0, -4}, {-8, 0, 4}, true},
      {"round the pillar", {4, 0, -9}, {4, 0, -2}, true},
      {"straight across open floor", {-16, 0, -6}, {0, 0, -8}, true},
      {"into the closed room", {0, 0, -2}, {13, 0, 4}, false},
      {"off the mesh", {0, 0, -2}, {0, 0, 40}, false},
  };
  std::vector<glm::vec3> corners;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const float bound = NavMesh::PathLengthBound(c.from, c.to);
    if (!c.bounded) {
      EXPECT_EQ(bound, 0.0f);
      continue;
    }
    ASSERT_EQ(NavMesh::CalculatePath(c.from, c.to, corners), NavMeshPathStatus::Complete);
    float length = 0.0f;
    for (std::size_t i = 1; i < corners.size(); ++i)
      length += glm::distance(glm::vec2(corners[i - 1].x, corners[i - 1].z), glm::vec2(corners[i].x, corners[i].z));
    EXPECT_GT(bound, 0.0f);
    EXPECT_LE(bound, length + 1e-4f);
    EXPECT_NEAR(bound, glm::distance(glm::vec2(c.from.x, c.from.z), glm::vec2(c.to.x, c.to.z)), 0.05f);
  }
}

TEST_F(QueryTest, RepeatedPathQuestionsFollowARebuiltMesh) {
  Floor({0, 0}, {20, 20});
  ASSERT_TRUE(nav.Rebuild());
  const glm::vec3 from{0, 0, -8}, to{0, 0, 0};
  std::vector<glm::vec3> first, again;
  ASSERT_EQ(NavMesh::CalculatePath(from, to, first), NavMeshPathStatus::Complete);
  ASSERT_EQ(NavMesh::CalculatePath(from, to, again), NavMeshPathStatus::Complete);
  EXPECT_EQ(first, again) << "the same question, the same answer";

  // A block over the goal: the same question now ends outside it.
  Box({0, 0}, {4, 2, 4});
  ASSERT_TRUE(nav.Rebuild());
  ASSERT_NE(NavMesh::CalculatePath(from, to, again), NavMeshPathStatus::Invalid);
  ASSERT_FALSE(again.empty());
  EXPECT_GT(DistanceToBox(again.back(), {0, 0}, {2, 2}), 0.3f);
  EXPECT_LT(again.back().z, -2.0f);
}

// A mesh built ahead while the scene is built (its parts not awake yet) is
// the one the load takes when the footprints are still the same; when one
// moved since, the load builds anew.
TEST_F(QueryTest, TheMeshBuiltAheadIsTakenOnlyForTheSameFootprints) {
  for (const bool moved : {false, true}) {
    SCOPED_TRACE(moved ? "the wall moved off the floor afterwards" : "nothing changed");
    world.ClearLog();
    world.scene().RegisterBuilder(0, [&](Scene&) {
      Floor({0, 0}, {20, 20});
      GameObject& wall = Box({0, 0}, {20, 2, 0.5f});  // across the whole floor
      nav.BuildAhead();
      if (moved) wall.transform().SetPosition({0, 1, 30});
    });
    world.scene().LoadSceneImmediate(0);
    EXPECT_EQ(world.LogContains("built ahead"), !moved);
    std::vector<glm::vec3> corners;
    EXPECT_EQ(NavMesh::CalculatePath({0, 0, -5}, {0, 0, 5}, corners),
              moved ? NavMeshPathStatus::Complete : NavMeshPathStatus::Partial);
  }
}

TEST_F(QueryTest, RaycastStopsAtTheFirstMeshEdge) {
  Build();
  NavMeshHit hit;
  // Straight at the wall from the south: blocked half a metre short of it.
  ASSERT_TRUE(NavMesh::Raycast({-8, 0, -4}, {-8, 0, 4}, hit));
  EXPECT_NEAR(hit.position.z, -0.75f, 0.15f);
  EXPECT_NEAR(hit.distance, 3.25f, 0.15f);
  EXPECT_LT(hit.normal.z, -0.9f) << "the edge faces the ray's start";
  // Along the wall: nothing in the way.
  ASSERT_FALSE(NavMesh::Raycast({-12, 0, -2}, {-4, 0, -2}, hit));
  EXPECT_FLOAT_EQ(hit.position.x, -4.0f);
  EXPECT_FLOAT_EQ(hit.distance, 8.0f);
}

TEST_F(QueryTest, WithoutAMeshQueriesFindNothing) {
  NavMeshHit hit;
  std::vector<glm::vec3> corners{{1, 2, 3}};
  EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, 5.0f, hit));
  EXPECT_EQ(NavMesh::CalculatePath({0, 0, 0}, {1, 0, 1}, corners), NavMeshPathStatus::Invalid);
  EXPECT_TRUE(corners.empty());
  EXPECT_TRUE(NavMesh::Raycast({0, 0, 0}, {1, 0, 1}, hit));
  EXPECT_EQ(hit.position, glm::vec3(0, 0, 0));
  // Rebuilding a scene with no floor leaves the mesh empty and says so.
  EXPECT_FALSE(nav.Rebuild());
  EXPECT_TRUE(world.LogContains("Navigation mesh is empty"));
}

}  // namespace
}  // namespace tr::test
