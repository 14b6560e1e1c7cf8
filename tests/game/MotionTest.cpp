// The motion components stepped by the real engine at 1/60 s a frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "game/utilities/Motion.h"
#include "tests/support/TestWorld.h"

namespace {

// Default tolerance for positions, and the rounding slack added to the bounds in the long-run test
// below.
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
  // Speed is 1 / moveDuration units a second, so 0.5 gives 2 units over 60 frames. The step is
  // taken first and the ends are tested afterwards: from 3 with maxX 2, the slider still moves to
  // 3 + 1/60 and then has its direction flipped. In the inverted range, 2.5 + 1/60 is both above
  // maxX and below minX, and the result must be +1.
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
    // The looser tolerance absorbs the rounding of up to 60 added steps. Checking y and z shows
    // that the other axes are left alone.
    ExpectNear(obj.transform().localPosition(), {c.expectedX, 1.5f, -3.0f}, 1e-3f);
    EXPECT_EQ(move.moveDirection, c.expectedDirection);
    // Removed so that sliders from earlier rows are not stepped along with the next one.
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
  // Ten seconds at 4 units a second is 40 units of travel, enough to cross the 2-unit range many
  // times.
  for (int i = 0; i < 600; ++i) {
    world.Frame();
    lo = std::min(lo, obj.transform().localPosition().x);
    hi = std::max(hi, obj.transform().localPosition().x);
  }
  // The turn comes after an end has been passed, so the slider may overshoot by one frame's
  // travel: 1/60 / 0.25, about 0.067.
  const float step = 1.0f / 60 / 0.25f;
  EXPECT_GE(lo, -1.0f - step - kEps);
  EXPECT_LE(hi, 1.0f + step + kEps);
  EXPECT_LT(lo, -0.9f);  // it really went both ways
  EXPECT_GT(hi, 0.9f);
}

TEST_F(MotionTest, YRotationSpinsAboutItsOwnYAxis) {
  // A tilted start makes the object's own axes differ from the world's.
  const glm::quat tilt = tr::Transform::Euler({0.0f, 90.0f, 30.0f});
  tr::GameObject& obj = Make("Spinner");
  obj.transform().SetRotation(tilt);
  obj.AddComponent<YRotation>().rotationSpeed = 90.0f;
  world.Frames(60);  // one second
  // Multiplying the spin on the right applies it in the object's own frame; a spin about the
  // world's y axis would be the product in the other order.
  ExpectSameRotation(obj.transform().rotation(), tilt * glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
}

}  // namespace
