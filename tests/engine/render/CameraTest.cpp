// Camera: which camera is main, and the screen/world conversions in the
// engine's axes (+z forward, +y up, screen origin top left).
#include <gtest/gtest.h>

#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "tests/support/TestWorld.h"

namespace tr {
namespace {

// Checks the choice of main camera, then sends points from world to screen and back. The fixture
// resets Screen first, so the expected pixels are those of the default 540 x 960 screen. The main
// camera is static, so the destructor clears it before the world and its cameras go.
class CameraTest : public ::testing::Test {
 protected:
  CameraTest() { Screen::Reset(); }
  ~CameraTest() override {
    Camera::SetMain(nullptr);
    Screen::Reset();
  }
  Camera& MakeCamera(const char* name, bool tagged) {
    auto& obj = CreateGameObject(name);
    if (tagged) obj.SetTag("MainCamera");
    return obj.AddComponent<Camera>();
  }
  test::TestWorld world;
};

TEST_F(CameraTest, MainIsTheSetCameraElseTheFirstEnabledTaggedOne) {
  EXPECT_FALSE(Camera::main());
  Camera& untagged = MakeCamera("untagged", false);
  EXPECT_FALSE(Camera::main());
  Camera& first = MakeCamera("first", true);
  Camera& second = MakeCamera("second", true);
  EXPECT_EQ(Camera::main(), &first);
  first.SetEnabled(false);
  EXPECT_EQ(Camera::main(), &second);
  // A camera set by hand wins, even without the tag.
  Camera::SetMain(&untagged);
  EXPECT_EQ(Camera::main(), &untagged);
  // The set camera now sits on an inactive object, so the search falls back to the tag; first is
  // disabled, which leaves second.
  untagged.gameObject().SetActive(false);
  EXPECT_EQ(Camera::main(), &second);
  Destroy(second.gameObject());
  // The frame carries out the Destroy. first is still disabled and untagged inactive, so no camera
  // is left.
  world.Frame();
  EXPECT_FALSE(Camera::main());
}

TEST_F(CameraTest, WorldToScreenUsesTopLeftPixelsAndTheCameraAxes) {
  Camera& cam = MakeCamera("cam", true);
  cam.transform().SetPosition({0, 2, -10});
  const Transform& t = cam.transform();
  const glm::vec3 ahead = t.position() + t.forward() * 5.0f;
  const glm::vec3 centre = cam.WorldToScreenPoint(ahead);
  // A point straight ahead lands in the middle, at 540 / 2 and 960 / 2, with z as its distance
  // along forward.
  EXPECT_NEAR(centre.x, 270.0f, 1e-3f);
  EXPECT_NEAR(centre.y, 480.0f, 1e-3f);
  EXPECT_NEAR(centre.z, 5.0f, 1e-4f);
  const glm::vec3 right = cam.WorldToScreenPoint(ahead + t.right());
  const glm::vec3 up = cam.WorldToScreenPoint(ahead + t.up());
  EXPECT_GT(right.x, 300.0f);
  EXPECT_NEAR(right.y, 480.0f, 1e-3f);
  EXPECT_LT(up.y, 450.0f);
  EXPECT_LT(cam.WorldToScreenPoint(t.position() - t.forward()).z, 0.0f);
}

TEST_F(CameraTest, ScreenPointsAndWorldPointsRoundTrip) {
  Camera& cam = MakeCamera("cam", true);
  cam.transform().SetPosition({1, 6, -8});
  cam.transform().LookAt({0, 0, 2});
  cam.fieldOfView = 50.0f;
  for (const glm::vec3 p : {glm::vec3(0, 0, 2), glm::vec3(3, 1, 0), glm::vec3(-2, 0.5f, 6)}) {
    // s.z carries the depth, without which the way back could not pick one point along the ray.
    const glm::vec3 s = cam.WorldToScreenPoint(p);
    const glm::vec3 back = cam.ScreenToWorldPoint(s);
    EXPECT_NEAR(glm::distance(back, p), 0.0f, 1e-3f);
    const Ray ray = cam.ScreenPointToRay(glm::vec2(s));
    const glm::vec3 toP = glm::normalize(p - ray.origin);
    // A dot product of 1 between unit vectors means the same direction, so the ray runs through p.
    EXPECT_NEAR(glm::dot(toP, ray.direction), 1.0f, 1e-5f);
  }
  const Ray centre = cam.ScreenPointToRay({270.0f, 480.0f});
  EXPECT_NEAR(glm::dot(centre.direction, cam.transform().forward()), 1.0f, 1e-5f);
}

}  // namespace
}  // namespace tr
