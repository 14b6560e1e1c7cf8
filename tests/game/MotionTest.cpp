// The motion components stepped by the real engine at 1/60 s a frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/utilities/Motion.h"
#include "tests/support/TestWorld.h"

namespace {

constexpr float kEps = 1e-4f;

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = kEps) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}
// Same orientation (q and -q are one rotation).
void ExpectSameRotation(const glm::quat& a, const glm::quat& b) { EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-4f); }

class MotionTest : public ::testing::Test {
 protected:
  tr::GameObject& Make(const char* name) { return world.scene().CreateGameObject(name); }
  tr::test::TestWorld world;
};

TEST_F(MotionTest, XMoveTravelsAtItsSpeedAndTurnsBackAtEachEnd) {
  struct Case {
    const char* what;
    float duration, minX, maxX, startX;
    int direction, frames;
    float expectedX;
    int expectedDirection;
  };
  const Case cases[] = {
      {"0.5 s per unit is two units a second", 0.5f, -10, 10, 0, 1, 60, 2.0f, 1},
      {"backwards at the same speed", 0.5f, -10, 10, 0, -1, 30, -1.0f, -1},
      {"started past maxX turns back on its first frame", 1.0f, -2, 2, 3, 1, 1, 3.0f + 1.0f / 60, -1},
      {"reaching minX turns towards +x", 1.0f, -0.01f, 2, 0, -1, 1, -1.0f / 60, 1},
      {"an inverted range: minX wins", 1.0f, 3, 2, 2.5f, 1, 1, 2.5f + 1.0f / 60, 1},
      {"no duration keeps it still", 0.0f, -2, 2, 0.5f, 1, 10, 0.5f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tr::GameObject& obj = Make("Slider");
    obj.transform().SetLocalPosition({c.startX, 1.5f, -3.0f});
    auto& move = obj.AddComponent<XMove>();
    move.moveDuration = c.duration;
    move.minX = c.minX;
    move.maxX = c.maxX;
    move.moveDirection = c.direction;
    move.randomDirection = false;
    world.Frames(c.frames);
    ExpectNear(obj.transform().localPosition(), {c.expectedX, 1.5f, -3.0f}, 1e-3f);
    EXPECT_EQ(move.moveDirection, c.expectedDirection);
    tr::Destroy(obj);
  }
}

TEST_F(MotionTest, XMoveStaysBetweenItsEndsOverTime) {
  tr::GameObject& obj = Make("Slider");
  auto& move = obj.AddComponent<XMove>();
  move.minX = -1.0f;
  move.maxX = 1.0f;
  move.moveDuration = 0.25f;
  float lo = 0, hi = 0;
  for (int i = 0; i < 600; ++i) {
    world.Frame();
    lo = std::min(lo, obj.transform().localPosition().x);
    hi = std::max(hi, obj.transform().localPosition().x);
  }
  const float step = 1.0f / 60 / 0.25f;
  EXPECT_GE(lo, -1.0f - step - kEps);
  EXPECT_LE(hi, 1.0f + step + kEps);
  EXPECT_LT(lo, -0.9f);  // it really went both ways
  EXPECT_GT(hi, 0.9f);
}

TEST_F(MotionTest, RotationsSpinAboutTheirAxis) {
  // A tilted start makes the object's own axes differ from the world's.
  const glm::quat tilt = tr::Transform::Euler({0.0f, 90.0f, 30.0f});
  const float degrees = 90.0f;  // one second at 90 degrees per second
  const glm::quat turn = glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1));
  struct Case {
    const char* what;
    std::function<void(tr::GameObject&)> add;
    glm::quat expected;
  };
  const Case cases[] = {
      {"XRotation: own x", [](tr::GameObject& o) { o.AddComponent<XRotation>().rotationSpeed = 90; },
       tilt * glm::angleAxis(glm::radians(degrees), glm::vec3(1, 0, 0))},
      {"YRotation: own y", [](tr::GameObject& o) { o.AddComponent<YRotation>().rotationSpeed = 90; },
       tilt * glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0))},
      {"SimpleRotation: own z", [](tr::GameObject& o) { o.AddComponent<SimpleRotation>().rotationSpeed = 90; },
       tilt * turn},
      {"ZRotation with isSelf: own z",
       [](tr::GameObject& o) {
         auto& z = o.AddComponent<ZRotation>();
         z.rotationSpeed = 90;
         z.isSelf = true;
       },
       tilt * turn},
      {"ZRotation without isSelf: world z", [](tr::GameObject& o) { o.AddComponent<ZRotation>().rotationSpeed = 90; },
       turn * tilt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tr::GameObject& obj = Make("Spinner");
    obj.transform().SetRotation(tilt);
    c.add(obj);
    world.Frames(60);
    ExpectSameRotation(obj.transform().rotation(), c.expected);
    tr::Destroy(obj);
  }
}

TEST_F(MotionTest, ZRotationInWorldSpaceUnderATurnedParent) {
  tr::GameObject& parent = Make("Parent");
  parent.transform().SetRotation(tr::Transform::Euler({40.0f, 0.0f, 0.0f}));
  tr::GameObject& child = world.scene().CreateGameObject("Child", &parent.transform());
  const glm::quat before = child.transform().rotation();
  child.AddComponent<ZRotation>().rotationSpeed = 60.0f;
  world.Frames(60);
  ExpectSameRotation(child.transform().rotation(), glm::angleAxis(glm::radians(60.0f), glm::vec3(0, 0, 1)) * before);
}

TEST_F(MotionTest, BillboardKeepsALabelReadableAsTheCameraOrbits) {
  tr::GameObject& camObj = Make("Main Camera");
  auto& cam = camObj.AddComponent<tr::Camera>();
  tr::Camera::SetMain(&cam);
  tr::GameObject& label = Make("Label");
  label.transform().SetPosition({1.0f, 2.0f, 3.0f});
  label.AddComponent<Billboard>();
  for (int step = 0; step < 8; ++step) {
    const float a = glm::radians(45.0f * static_cast<float>(step));
    const glm::vec3 camPos = label.transform().position() + glm::vec3(std::sin(a) * 6.0f, 4.0f, std::cos(a) * 6.0f);
    camObj.transform().SetPosition(camPos);
    camObj.transform().LookAt(label.transform().position());
    world.Frame();
    SCOPED_TRACE(step);
    // Readable from a camera looking along the label's +z, upright.
    ExpectNear(label.transform().forward(), glm::normalize(label.transform().position() - camPos));
    EXPECT_GT(label.transform().up().y, 0.5f);
    EXPECT_GT(glm::dot(label.transform().right(), camObj.transform().right()), 0.99f);
  }
  tr::Camera::SetMain(nullptr);
}

TEST_F(MotionTest, KinematicVelocityReportsTheDirectionOfTheLastFrame) {
  tr::GameObject& obj = Make("Mover");
  obj.transform().SetPosition({1.0f, 0.0f, 1.0f});
  auto& kv = obj.AddComponent<KinematicVelocity>();
  world.Frame();  // starts here
  ExpectNear(kv.velocity, glm::vec3(0.0f));

  obj.transform().SetPosition({4.0f, 0.0f, 5.0f});  // moved by (3, 0, 4)
  world.Frame();
  ExpectNear(kv.velocity, {0.6f, 0.0f, 0.8f});
  ExpectNear(kv.oldpos, {4.0f, 0.0f, 5.0f});

  world.Frame();  // standing still
  ExpectNear(kv.velocity, glm::vec3(0.0f));
}

TEST_F(MotionTest, MeshCombineMergesThreeChildrenIntoTheParent) {
  tr::GameObject& parent = Make("Shelf");
  parent.transform().SetPosition({5.0f, 0.0f, -2.0f});  // away from the origin: the merge must still line up
  parent.transform().SetRotation(tr::Transform::Euler({0.0f, 90.0f, 0.0f}));
  const glm::vec3 offsets[] = {{0, 0.5f, 0}, {2, 0.5f, 0}, {0, 2.5f, 1}};
  std::vector<tr::GameObject*> children;
  tr::Bounds expected;
  for (int i = 0; i < 3; ++i) {
    tr::GameObject& child = world.scene().CreateGameObject("Part", &parent.transform());
    child.transform().SetLocalPosition(offsets[i]);
    auto& r = child.AddComponent<tr::MeshRenderer>(tr::Mesh::Box());
    const tr::Bounds b = r.bounds();
    if (i == 0) {
      expected = b;
    } else {
      expected.Encapsulate(b.min());
      expected.Encapsulate(b.max());
    }
    children.push_back(&child);
  }
  parent.AddComponent<MeshCombine>();
  world.Frame();

  EXPECT_TRUE(world.LogContains("Total mesh found 3"));
  for (tr::GameObject* c : children) EXPECT_FALSE(c->activeSelf());
  EXPECT_TRUE(parent.activeInHierarchy());
  auto* merged = parent.GetComponent<tr::MeshRenderer>();
  ASSERT_NE(merged, nullptr);
  ASSERT_TRUE(merged->mesh());
  EXPECT_EQ(merged->mesh()->triangleCount(), 3 * tr::Mesh::Box()->triangleCount());
  const tr::Bounds got = merged->bounds();
  ExpectNear(got.min(), expected.min());
  ExpectNear(got.max(), expected.max());
}

}  // namespace
