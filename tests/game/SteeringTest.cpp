// Steering and camera: the joystick's direction and handle, the shopper
// driving while the screen is held and turning towards the joystick as the
// camera shows it, stopping when the match stops, and the follow camera.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "game/scene/MatchTemplates.h"
#include "game/state/GlobalData.h"
#include "game/match/CameraController.h"
#include "game/match/PlayerMovement.h"
#include "game/match/PlayerView.h"
#include "game/match/VirtualJoystick.h"
#include "tests/support/TestWorld.h"

namespace {

using tr::Input;

constexpr float kSpeed = 6.0f;
constexpr float kDt = static_cast<float>(tr::test::TestWorld::kDt);

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class SteeringTest : public ::testing::Test {
 protected:
  SteeringTest() {
    tr::Screen::Reset();
    GlobalData::ResetAll();

    tr::GameObject& canvas = tr::CreateUIObject("Canvas");
    canvas.AddComponent<tr::Canvas>();
    canvas.AddComponent<tr::CanvasScaler>();
    tr::GameObject& stick = tr::Instantiate(MakeJoystickTemplate(), &canvas.transform());
    stick.SetActive(true);
    joystick = stick.GetComponent<VirtualJoystick>();

    // The follow camera's view: behind the shopper, looking down along +z,
    // so the right of the screen is world -x.
    tr::GameObject& cam = tr::CreateGameObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.transform().SetPosition({0.0f, 11.0f, -8.5f});
    cam.transform().SetEulerAngles({52.0f, 0.0f, 0.0f});
    camera = &cam.AddComponent<tr::Camera>();
    world.Frame();
  }
  ~SteeringTest() override {
    GlobalData::ResetAll();
    tr::Screen::Reset();
  }

  PlayerView& MakeShopper(float speed, float yawDegrees = 0.0f) {
    tr::GameObject& obj = tr::CreateGameObject("Player");
    obj.transform().SetEulerAngles({0.0f, yawDegrees, 0.0f});
    obj.AddComponent<tr::CircleCollider>(0.5f);
    obj.AddComponent<tr::Rigidbody>().SetFixedRotation(true);
    auto& anim =
        obj.AddComponent<tr::Animator>(tr::AnimatorController::Builder().Bool("run").State("Idle", nullptr).Build());
    auto& view = obj.AddComponent<PlayerView>();
    view.self = true;
    view.speed = speed;
    view.anim = &anim;
    obj.AddComponent<PlayerMovement>().joystick = joystick;
    return view;
  }

  [[nodiscard]] tr::PixelRect Ring() const { return joystick->bgImg->rectTransform().screenRect(); }
  // A screen point at `offset` pixels (screen axes) from the ring's centre.
  [[nodiscard]] glm::vec2 FromRing(glm::vec2 offset) const { return Ring().center() + offset; }
  [[nodiscard]] glm::vec2 Handle() const { return joystick->jsImg->rectTransform().anchoredPosition(); }
  static bool Running(const PlayerView& v) { return v.anim->GetBool("run"); }
  static glm::vec3 Position(const PlayerView& v) { return v.transform().position(); }
  static glm::vec3 Facing(const PlayerView& v) { return v.transform().forward(); }

  void Press(glm::vec2 p) {
    Input::PushPointerDown(p);
    world.Frame();
  }
  void Move(glm::vec2 p) {
    Input::PushPointerMove(p);
    world.Frame();
  }
  void Release(glm::vec2 p) {
    Input::PushPointerUp(p);
    world.Frame();
  }

  tr::test::TestWorld world{{.ui = true, .physics = true}};
  tr::Ref<VirtualJoystick> joystick;
  tr::Camera* camera = nullptr;
};

// The ring is 360 units wide: 180 pixels at 540 x 960, so 90 pixels from
// its centre is its edge. Screen y grows downwards, the joystick's z up.
// The ring comes to the press: a drag then steers from the pressed point.
TEST_F(SteeringTest, JoystickDirectionAndHandleFollowThePointer) {
  ASSERT_NEAR(Ring().w, 180.0f, 0.5f);
  const glm::vec2 home = Ring().center();
  struct Case {
    const char* label;
    glm::vec2 press, drag;  // press: pixels from the ring's resting centre; drag: from the press
    glm::vec3 direction;
    glm::vec2 handle;  // canvas units
  };
  const float d = std::sqrt(0.5f);
  const Case cases[] = {
      {"pressed only", {60, -40}, {0, 0}, {0, 0, 0}, {0, 0}},
      {"inside, right", {0, 0}, {45, 0}, {0.5f, 0, 0}, {60, 0}},
      {"inside, up", {-100, -20}, {0, -45}, {0, 0, 0.5f}, {0, 60}},
      {"inside, down left", {30, 0}, {-27, 36}, {-0.3f, 0, -0.4f}, {-36, -48}},
      {"dragged to the left edge", {0, 0}, {-90, 0}, {-1, 0, 0}, {-120, 0}},
      {"dragged far outside to the right", {-60, 0}, {300, 0}, {1, 0, 0}, {120, 0}},
      {"dragged far outside, up right", {0, 0}, {400, -400}, {d, 0, d}, {120 * d, 120 * d}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const glm::vec2 press = home + c.press;
    Press(press);
    EXPECT_NEAR(Ring().center().x, press.x, 0.5f);
    EXPECT_NEAR(Ring().center().y, press.y, 0.5f);
    ExpectNear(joystick->InputDirection(), glm::vec3(0.0f), 2e-3f);
    if (c.drag != glm::vec2(0.0f)) Move(press + c.drag);
    ExpectNear(joystick->InputDirection(), c.direction, 2e-3f);
    EXPECT_LE(glm::length(joystick->InputDirection()), 1.0f + 1e-5f);
    EXPECT_NEAR(Handle().x, c.handle.x, 0.3f);
    EXPECT_NEAR(Handle().y, c.handle.y, 0.3f);
    Release(press + c.drag);
    EXPECT_EQ(joystick->InputDirection(), glm::vec3(0.0f));
    EXPECT_EQ(Handle(), glm::vec2(0.0f));
    EXPECT_NEAR(Ring().center().x, home.x, 0.01f) << "back at its place";
    EXPECT_NEAR(Ring().center().y, home.y, 0.01f);
  }
}

// Near the screen's edge the ring stops where it is whole on screen, and
// the press already steers from its centre; above the touch area a press
// leaves the joystick alone.
TEST_F(SteeringTest, FloatingRingStaysOnScreenAndOnlyTheLowerPartTakesPresses) {
  const float bottom = static_cast<float>(tr::Screen::height);
  Press({5.0f, bottom - 5.0f});
  EXPECT_NEAR(Ring().x, 0.0f, 0.5f);
  EXPECT_NEAR(Ring().y + Ring().h, bottom, 0.5f);
  ExpectNear(joystick->InputDirection(), glm::normalize(glm::vec3(-85.0f, 0.0f, -85.0f)), 2e-3f);
  Release({5.0f, bottom - 5.0f});

  const glm::vec2 home = Ring().center();
  Press({400.0f, 300.0f});
  EXPECT_FALSE(joystick->held());
  EXPECT_EQ(Ring().center(), home);
  Move({480.0f, 300.0f});
  EXPECT_EQ(joystick->InputDirection(), glm::vec3(0.0f));
  Release({480.0f, 300.0f});
}

// The direction is measured from the ring's centre: a ring whose pivot is
// at its corner still reads zero at its centre and 1 at its edge.
TEST_F(SteeringTest, JoystickReadsFromTheRingsCentreWhateverItsPivot) {
  joystick->bgImg->rectTransform().SetPivot({0.0f, 0.0f});
  world.systems().ui()->RebuildLayout();
  Press(FromRing({0, 0}));
  ExpectNear(joystick->InputDirection(), glm::vec3(0.0f), 1e-3f);
  Move(FromRing({90, 0}));
  ExpectNear(joystick->InputDirection(), {1, 0, 0}, 2e-3f);
  Release(FromRing({90, 0}));
}

TEST_F(SteeringTest, GamepadStickSteersLikeTheJoystick) {
  Input::SetPadConnected(true);
  Input::Push({tr::InputEvent::Kind::PadStick, {0.6f, 0.8f}});
  world.Frame();
  ExpectNear(joystick->InputDirection(), {0.6f, 0, 0.8f}, 1e-5f);
  EXPECT_NEAR(Handle().x, 0.6f * 120.0f, 1e-3f);
  Input::Push({tr::InputEvent::Kind::PadStick, {2.0f, 0.0f}});
  world.Frame();
  ExpectNear(joystick->InputDirection(), {1, 0, 0}, 1e-5f);
  Input::Push({tr::InputEvent::Kind::PadStick, {0.0f, 0.0f}});
  world.Frame();
  EXPECT_EQ(joystick->InputDirection(), glm::vec3(0.0f));
  EXPECT_EQ(Handle(), glm::vec2(0.0f));
  Input::SetPadConnected(false);
}

// A touch away from the joystick (or the pad's A) drives straight on in the
// current facing at `speed` units per second and runs; letting go stops both.
TEST_F(SteeringTest, HoldingDrivesStraightAheadAndLettingGoStops) {
  GlobalData::isToMove = true;
  enum class Hold { Touch, PadA, Space };
  for (Hold hold : {Hold::Touch, Hold::PadA, Hold::Space}) {
    SCOPED_TRACE(hold == Hold::Touch ? "touch" : hold == Hold::PadA ? "pad A" : "space");
    PlayerView& shopper = MakeShopper(kSpeed, 90.0f);  // facing +x
    world.Frame();
    const glm::vec3 start = Position(shopper);
    const glm::vec2 away(270.0f, 200.0f);
    if (hold == Hold::Touch)
      Input::PushPointerDown(away);
    else if (hold == Hold::PadA)
      Input::Push({tr::InputEvent::Kind::PadButtonDown, {}, {}, tr::PadButton::A});
    else
      Input::PushKeyDown("Space");
    world.Frames(61);  // the first frame's move lands in the next step
    EXPECT_TRUE(Running(shopper));
    EXPECT_EQ(joystick->InputDirection(), glm::vec3(0.0f));
    ExpectNear(Position(shopper), start + glm::vec3(kSpeed, 0, 0), 0.02f);
    ExpectNear(Facing(shopper), {1, 0, 0}, 1e-4f);

    if (hold == Hold::Touch)
      Input::PushPointerUp(away);
    else if (hold == Hold::PadA)
      Input::Push({tr::InputEvent::Kind::PadButtonUp, {}, {}, tr::PadButton::A});
    else
      Input::PushKeyUp("Space");
    world.Frames(2);
    const glm::vec3 stopped = Position(shopper);
    world.Frames(30);
    EXPECT_FALSE(Running(shopper));
    EXPECT_EQ(Position(shopper), stopped);
    tr::Destroy(shopper.gameObject());
    world.Frame();
  }
}

// The arrow keys and WASD give the joystick's direction (up the screen is
// +z) and drive while held; opposite keys cancel to driving straight on.
TEST_F(SteeringTest, ArrowKeysAndWasdSteerLikeTheJoystickAndDrive) {
  GlobalData::isToMove = true;
  const float diagonal = std::sqrt(0.5f);
  const struct {
    std::vector<std::string> keys;
    glm::vec3 direction;
  } cases[] = {
      {{"Right"}, {1, 0, 0}},           {{"D"}, {1, 0, 0}},
      {{"Up", "Left"}, {-diagonal, 0, diagonal}}, {{"S", "A"}, {-diagonal, 0, -diagonal}},
      {{"W", "S"}, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys.front());
    PlayerView& shopper = MakeShopper(kSpeed);
    world.Frame();
    const glm::vec3 start = Position(shopper);
    for (const std::string& key : c.keys) Input::PushKeyDown(key);
    world.Frames(60);
    ExpectNear(joystick->InputDirection(), c.direction, 1e-5f);
    EXPECT_TRUE(Running(shopper));
    EXPECT_GT(glm::length(Position(shopper) - start), kSpeed * 0.5f);
    if (c.direction.x > 0.5f) ExpectNear(Facing(shopper), {-1, 0, 0}, 1e-3f);  // screen right is world -x
    for (const std::string& key : c.keys) Input::PushKeyUp(key);
    world.Frames(2);
    EXPECT_FALSE(Running(shopper));
    EXPECT_EQ(joystick->InputDirection(), glm::vec3(0.0f));
    tr::Destroy(shopper.gameObject());
    world.Frame();
  }
}

// At 120 frames a second only every other frame has a physics step; the
// shopper still covers `speed` units per second.
TEST_F(SteeringTest, FramesWithoutAPhysicsStepKeepTheSpeed) {
  GlobalData::isToMove = true;
  PlayerView& shopper = MakeShopper(kSpeed, 90.0f);
  world.Frame();
  const glm::vec3 start = Position(shopper);
  Input::PushPointerDown({270.0f, 200.0f});
  world.engine().RunFrames(121, 1.0 / 120.0);
  ExpectNear(Position(shopper), start + glm::vec3(kSpeed, 0, 0), 0.06f);
}

TEST_F(SteeringTest, ShopperWithSpeedZeroNeitherMovesNorTurns) {
  GlobalData::isToMove = true;
  PlayerView& shopper = MakeShopper(0.0f);
  world.Frame();
  const glm::vec3 start = Position(shopper);
  const glm::quat rotation = shopper.transform().rotation();
  Press(FromRing({90, 0}));
  world.Frames(30);
  EXPECT_TRUE(Running(shopper));
  EXPECT_EQ(Position(shopper), start);
  EXPECT_EQ(shopper.transform().rotation(), rotation);
  Release(FromRing({90, 0}));
}

// Pushing the joystick right turns the shopper towards the right of the
// picture (world -x under this camera), by at most `speed` radians per
// second, while it keeps driving.
TEST_F(SteeringTest, JoystickTurnsTheShopperTowardsItsDirectionOnScreen) {
  GlobalData::isToMove = true;
  PlayerView& shopper = MakeShopper(kSpeed);  // facing +z, up the screen
  world.Frame();
  const float startX = camera->WorldToScreenPoint(Position(shopper)).x;
  // Pressed beside the ring's resting place: the ring comes there and the
  // drag from the press steers.
  Press(FromRing({-150, 40}));
  EXPECT_TRUE(Running(shopper));
  Move(FromRing({90, 0}));
  const float turned = std::acos(glm::clamp(glm::dot(Facing(shopper), glm::vec3(0, 0, 1)), -1.0f, 1.0f));
  EXPECT_GT(turned, 0.0f);
  EXPECT_LE(turned, kSpeed * kDt + 1e-4f);
  world.Frames(60);
  ExpectNear(Facing(shopper), {-1, 0, 0}, 1e-3f);
  EXPECT_GT(camera->WorldToScreenPoint(Position(shopper)).x, startX + 50.0f);
  Release(FromRing({90, 0}));
}

TEST_F(SteeringTest, StaticShelvesBlockTheShopper) {
  GlobalData::isToMove = true;
  tr::GameObject& shelf = tr::CreateGameObject("Shelf");
  shelf.transform().SetPosition({0.0f, 0.8f, 3.0f});
  shelf.AddComponent<tr::BoxCollider>(glm::vec3(6.0f, 1.6f, 1.0f));
  PlayerView& shopper = MakeShopper(kSpeed);  // facing +z, into the shelf
  world.Frame();
  Press({270.0f, 200.0f});
  world.Frames(60);
  EXPECT_NEAR(Position(shopper).z, 2.0f, 0.03f);  // shelf face at 2.5, radius 0.5
  Release({270.0f, 200.0f});
}

// The match stopping (game over) stops the shopper at once, with the finger
// still down: it stands and stops running.
TEST_F(SteeringTest, ShopperStopsAtOnceWhenTheMatchStops) {
  GlobalData::isToMove = true;
  PlayerView& shopper = MakeShopper(kSpeed);
  world.Frame();
  Press({270.0f, 200.0f});
  world.Frames(10);
  const glm::vec3 before = Position(shopper);
  GlobalData::isToMove = false;
  world.Frame();  // the step carries out the move asked for before the stop
  const glm::vec3 stopped = Position(shopper);
  EXPECT_LE(glm::distance(before, stopped), kSpeed * kDt + 1e-4f);
  world.Frames(30);
  EXPECT_EQ(Position(shopper), stopped);
  EXPECT_FALSE(Running(shopper));
  EXPECT_TRUE(Input::pointerHeld());
}

class CameraTest : public ::testing::Test {
 protected:
  CameraTest() {
    tr::GameObject& rig = tr::CreateGameObject("Rig");
    tr::GameObject& cam = tr::CreateGameObject("Main Camera", &rig.transform());
    cam.SetTag("MainCamera");
    cam.transform().SetLocalPosition(kOffset);
    camera = &cam.AddComponent<tr::Camera>();
    shopper = &tr::CreateGameObject("Player").transform();
    shopper->SetPosition({4.0f, 0.0f, -3.0f});
    follow = &tr::CreateGameObject("CameraController").AddComponent<CameraController>();
    follow->target = shopper;
    follow->cameraParent = &rig.transform();
  }
  static constexpr glm::vec3 kOffset{0.0f, 11.0f, -8.5f};
  tr::test::TestWorld world;
  tr::Camera* camera = nullptr;
  tr::Transform* shopper = nullptr;
  CameraController* follow = nullptr;
};

TEST_F(CameraTest, RigSitsOnTheShopperAndTheCameraSettlesScaledByItsSize) {
  for (float scale : {1.0f, 2.0f}) {
    SCOPED_TRACE(scale);
    shopper->SetLocalScale(glm::vec3(scale));
    world.Frames(90);
    ExpectNear(camera->transform().parent()->position(), shopper->position(), 1e-5f);
    ExpectNear(camera->transform().localPosition(), {0.0f, 11.0f * scale, -8.5f * scale}, 1e-3f);
  }
}

// Each 1/60 s frame covers 30 % of the way; longer frames cover what those
// would have, so the camera eases alike at any frame rate.
TEST_F(CameraTest, CameraEasesThirtyPercentPerSixtiethWhateverTheFrameRate) {
  shopper->SetLocalScale(glm::vec3(2.0f));
  world.Frame();
  EXPECT_NEAR(camera->transform().localPosition().y, 11.0f + 0.3f * 11.0f, 1e-3f);
  world.engine().RunFrames(5, 1.0 / 30.0);  // ten sixtieths
  const float left = 11.0f * std::pow(0.7f, 11.0f);
  EXPECT_NEAR(camera->transform().localPosition().y, 22.0f - left, 1e-3f);
}

// A shelf between the camera and the shopper fades with its sign and comes
// back, drawn with its shared material again, once the shopper has moved
// out from behind it; one beside the line of sight never fades.
TEST_F(CameraTest, WhatHidesTheShopperFadesAndComesBackWhenClear) {
  const tr::MaterialPtr shared = tr::Material::Create("Lit");
  auto shelfAt = [&](const char* name, glm::vec3 at) -> tr::GameObject& {
    tr::GameObject& shelf = tr::CreateGameObject(name);
    shelf.transform().SetPosition(at);
    shelf.transform().SetLocalScale({6.0f, 8.0f, 0.5f});
    shelf.AddComponent<tr::MeshRenderer>(tr::Mesh::Box(), shared);
    tr::GameObject& sign = tr::CreateGameObject("Sign", &shelf.transform());
    sign.AddComponent<tr::TextMesh>().color = glm::vec4(1.0f, 1.0f, 1.0f, 0.8f);
    follow->occluders.emplace_back(shelf);
    return shelf;
  };
  // The shopper stands at (4, 0, -3); the camera settles 8.5 behind it.
  tr::GameObject& between = shelfAt("Between", {4.0f, 4.0f, -6.0f});
  tr::GameObject& beside = shelfAt("Beside", {-8.0f, 4.0f, -6.0f});
  auto& look = *between.GetComponent<tr::MeshRenderer>();
  auto& label = *between.GetComponentInChildren<tr::TextMesh>();
  world.Frame();
  EXPECT_GT(follow->FadeOf(between), CameraController::kFadedAlpha) << "it fades, it does not vanish";
  world.Frames(30);
  EXPECT_FLOAT_EQ(follow->FadeOf(between), CameraController::kFadedAlpha);
  EXPECT_FLOAT_EQ(look.GetAlpha(), CameraController::kFadedAlpha);
  EXPECT_TRUE(look.sharedMaterial()->transparent());
  const tr::MaterialPtr faded = look.sharedMaterial();
  EXPECT_FLOAT_EQ(label.GetAlpha(), 0.8f * CameraController::kFadedAlpha);
  EXPECT_FLOAT_EQ(follow->FadeOf(beside), 1.0f);

  shopper->SetPosition({12.0f, 0.0f, -3.0f});
  world.Frames(30);
  EXPECT_FLOAT_EQ(follow->FadeOf(between), 1.0f);
  EXPECT_EQ(look.sharedMaterial(), shared) << "opaque and instanced with its kind again";
  EXPECT_FALSE(look.hasOwnMaterial());
  EXPECT_FLOAT_EQ(label.GetAlpha(), 0.8f);
  EXPECT_EQ(beside.GetComponent<tr::MeshRenderer>()->sharedMaterial(), shared);

  // Behind it again: the same blended copy, not a new one each time.
  shopper->SetPosition({4.0f, 0.0f, -3.0f});
  world.Frames(30);
  EXPECT_EQ(look.sharedMaterial(), faded);
  EXPECT_FLOAT_EQ(look.GetAlpha(), CameraController::kFadedAlpha);
}

}  // namespace
