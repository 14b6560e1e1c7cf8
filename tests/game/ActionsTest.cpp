// The frame-stepped tweens: the stepping law on each kind of property, zero
// durations, stopped time, alpha-only fades, the easing colour change,
// rotations, arcs, the endless rotation, the damped shake; and the simplex
// noise the shake reads.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/animation/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/utilities/Actions.h"
#include "game/utilities/Noise.h"
#include "tests/support/TestWorld.h"

using namespace tr;

namespace {

// Hosts the routines under test.
struct Host : Component {};

// Each test gets a fresh world with one Host object. Start runs a tween on that host, the test
// moves the world on frame by frame and reads the property, and Running tells whether the scene's
// scheduler still holds the routine.
class ActionsTest : public ::testing::Test {
 protected:
  ActionsTest() {
    host = &CreateGameObject("Host").AddComponent<Host>();
    world.Frame();  // routines started from here on see a frame time of 1/60 s
  }
  // The first step of a tween runs inside this call, so a test that starts one and then runs n
  // frames has seen n + 1 steps.
  RoutineId Start(Routine r) { return host->StartRoutine(std::move(r)); }
  bool Running(RoutineId id) { return world.scene().routines().IsRunning(id); }

  test::TestWorld world;
  Host* host = nullptr;
};

// One tween of a property, read as the scalar that moves from 0 to 1 as the
// tween goes from its start to its target.
struct LawCase {
  // Becomes the last part of the test's name, so it must be unique in the list and hold nothing
  // but letters, digits and underscores.
  const char* name;
  // Adds the component that the tween needs, if it needs one, and returns the routine without
  // starting it.
  std::function<Routine(GameObject&)> make;  // duration 0.2 s
  // Fades run from alpha 1 to 0 and are therefore read as 1 - alpha; moves are divided by their
  // distance, and the zoom from 1 to 3 is read as (scale - 1) / 2.
  std::function<float(GameObject&)> progress;
};

// GoogleTest builds this list before a test body runs, when the fixture has no world yet. The
// entries therefore hold lambdas that touch objects when a test calls them, not ready-made objects
// or routines.
std::vector<LawCase> LawCases() {
  return {
      {"Move", [](GameObject& g) { return Actions::Move(g, {0, 10, 0}, 0.2f); },
       [](GameObject& g) { return g.transform().localPosition().y / 10.0f; }},
      {"MoveTransform", [](GameObject& g) { return Actions::Move(g.transform(), {10, 0, 0}, 0.2f); },
       [](GameObject& g) { return g.transform().localPosition().x / 10.0f; }},
      {"ZoomTo", [](GameObject& g) { return Actions::ZoomTo(g, {3, 3, 3}, 0.2f); },
       [](GameObject& g) { return (g.transform().localScale().z - 1.0f) / 2.0f; }},
      {"FadeToImage",
       [](GameObject& g) {
         // The reading 1 - alpha starts at 0 because a new Image is opaque; the text, sprite and
         // particle cases rely on the same default.
         auto& image = g.AddComponent<Image>();
         return Actions::FadeTo(image, 0.0f, 0.2f);
       },
       [](GameObject& g) { return 1.0f - g.GetComponent<Image>()->color.a; }},
      {"FadeToText",
       [](GameObject& g) {
         auto& text = g.AddComponent<Text>();
         return Actions::FadeTo(text, 0.0f, 0.2f);
       },
       [](GameObject& g) { return 1.0f - g.GetComponent<Text>()->color.a; }},
      {"FadeToSpriteOfObject",
       [](GameObject& g) {
         // This overload is given the object and has to find the sprite by itself, so the renderer
         // must be there before the tween is made.
         g.AddComponent<SpriteRenderer>();
         return Actions::FadeTo(g, 0.0f, 0.2f);
       },
       [](GameObject& g) { return 1.0f - g.GetComponent<SpriteRenderer>()->color.a; }},
      {"FadeToMeshMaterial",
       [](GameObject& g) {
         auto& mr = g.AddComponent<MeshRenderer>();
         // Sets the material's colour to opaque white, so that the alpha starts at 1 whatever the
         // material's own default is.
         mr.material().SetColor("_Color", glm::vec4(1.0f));
         return Actions::FadeTo(mr, 0.0f, 0.2f);
       },
       [](GameObject& g) { return 1.0f - g.GetComponent<MeshRenderer>()->material().GetColor("_Color").a; }},
      {"FadeToParticleStartColour",
       [](GameObject& g) {
         auto& ps = g.AddComponent<ParticleSystem>();
         return Actions::FadeTo(ps, 0.0f, 0.2f);
       },
       [](GameObject& g) { return 1.0f - g.GetComponent<ParticleSystem>()->startColor.a; }},
      {"FadeAlphaOfAnyAlpha",
       [](GameObject& g) {
         auto& sprite = g.AddComponent<SpriteRenderer>();
         return Actions::FadeAlpha(sprite, sprite, 0.0f, 0.2f);
       },
       [](GameObject& g) { return 1.0f - g.GetComponent<SpriteRenderer>()->color.a; }},
      {"RotateToWorld",
       [](GameObject& g) { return Actions::RotateTo(g, Transform::Euler({0, 90, 0}), 0.2f); },
       [](GameObject& g) { return g.transform().eulerAngles().y / 90.0f; }},
      {"JumpToWithoutHeight",
       [](GameObject& g) { return Actions::JumpTo(g.transform(), {0, 0, 0}, {0, 0, 10}, 0.2f, 0.0f); },
       [](GameObject& g) { return g.transform().localPosition().z / 10.0f; }},
      {"JumpAtSpeed",  // 10 units at 50 units/s: 0.2 s
       [](GameObject& g) { return Actions::Jump(g.transform(), {0, 0, 0}, {0, 0, 10}, 50.0f, 0.0f); },
       [](GameObject& g) { return g.transform().localPosition().z / 10.0f; }},
  };
}

class StepLawTest : public ActionsTest, public ::testing::WithParamInterface<LawCase> {};

// Counts steps against frames for each case. Moving to y = 10, the object is at 0.83 right after
// the start, at 10 after eleven more frames, and the routine is gone after the twelfth.
TEST_P(StepLawTest, FirstStepAtStartTargetAfterTwelveFramesEndOneFrameLater) {
  GameObject& target = CreateGameObject("Target");
  const LawCase& c = GetParam();
  const RoutineId id = Start(c.make(target));
  // 0.2 s at 1/60 s a frame: t grows by 1/12 a step, the first step now.
  EXPECT_NEAR(c.progress(target), 1.0f / 12.0f, 1e-4f) << "the first step runs in the starting frame";
  // Starts at 2 because step 1 ran in Start. The check that the routine is still running comes
  // before the frame, so a tween that ends early fails at the step where it stopped.
  for (int step = 2; step <= 12; ++step) {
    ASSERT_TRUE(Running(id));
    world.Frame();
    EXPECT_NEAR(c.progress(target), step / 12.0f, 1e-4f) << "step " << step;
  }
  EXPECT_TRUE(Running(id)) << "ends one frame after the last change";
  world.Frame();
  EXPECT_FALSE(Running(id));
  // Further frames must leave the value alone: a tween that went on adding steps would overshoot
  // here.
  world.Frames(3);
  EXPECT_NEAR(c.progress(target), 1.0f, 1e-6f);
}

// Without this lambda the cases would be numbered; with it a failure names the tweened property.
INSTANTIATE_TEST_SUITE_P(Properties, StepLawTest, ::testing::ValuesIn(LawCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The goal has parts with no exact float form, such as 1/3 and -123.456, and the comparison is
// exact. Interpolating up to t = 1 can miss by a rounding error, so the last step has to yield the
// goal itself.
TEST_F(ActionsTest, TheLastValueIsExactlyTheTarget) {
  GameObject& target = CreateGameObject("Target");
  target.transform().SetLocalPosition({0.3f, -7.1f, 2.9f});
  const glm::vec3 goal{1.0f / 3.0f, 0.7f, -123.456f};
  Start(Actions::Move(target, goal, 0.35f));
  world.Seconds(1.0);
  EXPECT_EQ(target.transform().localPosition(), goal);
}

// With time stopped the frame time is 0 and t would never grow, so a tween without duration must
// reach its target without relying on elapsed time. It still takes one frame to end, like the
// longer tweens.
TEST_F(ActionsTest, ZeroDurationJumpsAtOnceAndEndsNextFrameEvenWithTimeStopped) {
  for (float scale : {1.0f, 0.0f}) {
    Time::timeScale = scale;
    // Lets the new time scale reach the frame time before the tween starts and reads it.
    world.Frame();
    GameObject& target = CreateGameObject("Target");
    const RoutineId id = Start(Actions::ZoomTo(target, {2, 2, 2}, 0.0f));
    EXPECT_EQ(target.transform().localScale(), glm::vec3(2.0f)) << "time scale " << scale;
    EXPECT_TRUE(Running(id));
    world.Frame();
    EXPECT_FALSE(Running(id)) << "time scale " << scale;
  }
  // The time scale is global state, so it is set back for whatever runs next.
  Time::timeScale = 1.0f;
}

// Awaits a tween, then records the frame it resumed in.
Routine AwaitMove(GameObject& target, long long& resumedFrame) {
  // The tween lives in this coroutine's frame for as long as it is awaited. Both parameters are
  // references, so the target and the caller's counter must outlive the routine.
  Routine move = Actions::Move(target, {5, 0, 0}, 0.2f);
  co_await move;
  resumedFrame = Time::frameCount;
}

// Frames go on being counted while the time scale is 0, but neither the tween nor the routine
// awaiting it may advance. The value -1 marks a caller that has not resumed, as no frame has that
// number.
TEST_F(ActionsTest, StoppedTimeHoldsTheTweenAndItsWaitingCaller) {
  GameObject& target = CreateGameObject("Target");
  long long resumed = -1;
  Start(AwaitMove(target, resumed));
  world.Frames(5);
  // One step at the start and five frames make six of twelve steps, so x is about 2.5 here.
  const float x = target.transform().localPosition().x;
  Time::timeScale = 0.0f;
  world.Frames(120);
  EXPECT_EQ(target.transform().localPosition().x, x) << "no frame time, no progress";
  EXPECT_EQ(resumed, -1);
  Time::timeScale = 1.0f;
  // Read after the last stopped frame, so the next frame is restart + 1: steps 7 to 12 take frames
  // 1 to 6, and the end comes in frame 7.
  const long long restart = Time::frameCount;
  world.Frames(20);
  EXPECT_EQ(target.transform().localPosition().x, 5.0f);
  // 6 steps were taken before the stop; the other 6 follow, then the end.
  EXPECT_EQ(resumed, restart + 7) << "the caller resumes in the frame the tween ends";
}

// One fade goes down to 0 and the other up from 0 to 0.8, an end value that is neither clear nor
// opaque. The colour channels are compared exactly, so a fade that blended towards white or black
// would fail.
TEST_F(ActionsTest, FadesChangeOnlyTheAlpha) {
  Image& image = CreateUIObject("Red").AddComponent<Image>();
  image.color = {1.0f, 0.0f, 0.0f, 1.0f};
  SpriteRenderer& sprite = CreateGameObject("Blue").AddComponent<SpriteRenderer>();
  sprite.color = {0.1f, 0.2f, 0.9f, 0.0f};
  Start(Actions::FadeTo(image, 0.0f, 0.3f));
  Start(Actions::FadeTo(sprite.gameObject(), 0.8f, 0.3f));
  world.Frames(8);  // nine steps of eighteen
  EXPECT_EQ(glm::vec3(image.color), glm::vec3(1.0f, 0.0f, 0.0f));
  // 0.3 s is 18 steps, so nine of them leave 1 - 9/18 = 0.5.
  EXPECT_NEAR(image.color.a, 0.5f, 1e-4f);
  world.Seconds(0.5);
  EXPECT_EQ(image.color, glm::vec4(1.0f, 0.0f, 0.0f, 0.0f)) << "red is still red";
  EXPECT_EQ(sprite.color, glm::vec4(0.1f, 0.2f, 0.9f, 0.8f));
}

// There is nothing to fade, so the routine finishes inside Start despite its duration of 1 s. That
// differs from a tween of zero duration, which still takes one more frame.
TEST_F(ActionsTest, FadeOfAnObjectWithoutSpriteEndsAtOnce) {
  const RoutineId id = Start(Actions::FadeTo(CreateGameObject("Bare"), 0.0f, 1.0f));
  EXPECT_FALSE(Running(id));
}

// Recomputes the easing next to the tween and compares after every step. The step factor k / 12 is
// 1 at the last step, which closes whatever gap is left and so lands on the target.
TEST_F(ActionsTest, ImageColourChangeEasesFromTheCurrentColourAndLandsOnTheTarget) {
  Image& image = CreateUIObject("Image").AddComponent<Image>();
  image.color = {0.0f, 0.0f, 0.0f, 1.0f};
  const glm::vec4 target{1.0f, 0.5f, 0.0f, 1.0f};
  const RoutineId id = Start(Actions::ChangeColor(image, target, 0.2f));
  // Each step moves from where the colour is now: r_k = r_{k-1} + (1 - r_{k-1}) * k / 12.
  float expected = 0.0f;
  std::vector<float> gains;
  for (int step = 1; step <= 12; ++step) {
    const float before = expected;
    // From 0 the first values are 0.083, then 0.083 + 0.917 * 2/12 = 0.236, then 0.236 + 0.764 *
    // 3/12 = 0.427.
    expected += (1.0f - expected) * static_cast<float>(step) / 12.0f;
    EXPECT_NEAR(image.color.r, expected, 1e-4f) << "step " << step;
    gains.push_back(expected - before);
    // Comes after the check because step 1 has run before the loop begins. The twelfth pass thus
    // adds the one frame in which the routine ends.
    world.Frame();
  }
  EXPECT_EQ(image.color, target);
  EXPECT_FALSE(Running(id));
  // Eases out: after a quarter of the time it is far ahead of a linear change.
  EXPECT_GT(gains[0] + gains[1] + gains[2], 0.4f) << "a linear change would be at 0.25";
}

// Unlike the image's change, this one applies t = 0 first and lets t grow after each wait. It
// needs twelve frames after the start instead of eleven, and it ends in the same frame in which it
// arrives.
TEST_F(ActionsTest, SpriteColourChangeStartsWithoutChangeAndEndsOnTheTarget) {
  SpriteRenderer& sprite = CreateGameObject("Sprite").AddComponent<SpriteRenderer>();
  sprite.color = {0.0f, 0.0f, 1.0f, 1.0f};
  const glm::vec4 target{1.0f, 1.0f, 0.0f, 0.5f};
  const RoutineId id = Start(Actions::ChangeColor(sprite.gameObject(), target, 0.2f));
  EXPECT_EQ(sprite.color, glm::vec4(0.0f, 0.0f, 1.0f, 1.0f)) << "the first step uses t = 0";
  world.Frame();
  // The bounds are loose on purpose: the colour has to have moved, but by less than half, whatever
  // the easing.
  EXPECT_GT(sprite.color.r, 0.0f);
  EXPECT_LT(sprite.color.r, 0.5f);
  // Eleven frames have now passed, so t is 11/12: close to the target but not on it.
  world.Frames(10);
  EXPECT_TRUE(Running(id));
  EXPECT_NE(sprite.color, target);
  world.Frame();  // t reaches 1 after the twelfth wait
  EXPECT_EQ(sprite.color, target) << "the change arrives at its target";
  EXPECT_FALSE(Running(id));
}

TEST_F(ActionsTest, LocalRotationToEulerAnglesEndsExactlyThere) {
  GameObject& g = CreateGameObject("Turn");
  // The explicit glm::vec3 picks the overload that takes Euler angles in degrees; the law case
  // above passes a quaternion and is read in world space.
  Start(Actions::RotateTo(g, glm::vec3(0.0f, 90.0f, 0.0f), 0.25f));
  // Five of fifteen steps are done, where an even turn would be at 30 degrees; the bounds allow
  // for other easings.
  world.Frames(4);
  const float midway = g.transform().localEulerAngles().y;
  EXPECT_GT(midway, 10.0f);
  EXPECT_LT(midway, 89.0f);
  world.Seconds(0.5);
  // The transform keeps its rotation normalised: equal up to rounding.
  EXPECT_NEAR(std::abs(glm::dot(g.transform().localRotation(), Transform::Euler({0.0f, 90.0f, 0.0f}))), 1.0f, 1e-6f);
}

// The height is added on top of the straight line from start to end. Half way that gives x = 2 and
// the full height y = 3, and at the end nothing is added, so the landing point is exact.
TEST_F(ActionsTest, JumpArcPeaksAtHalfWayAndLands) {
  GameObject& g = CreateGameObject("Jumper");
  const glm::vec3 from{0, 0, 0}, to{4, 0, 0};
  Start(Actions::JumpTo(g.transform(), from, to, 0.2f, 3.0f));
  world.Frames(5);  // six steps: p = 0.5
  EXPECT_NEAR(g.transform().localPosition().x, 2.0f, 1e-4f);
  EXPECT_NEAR(g.transform().localPosition().y, 3.0f, 1e-4f);
  // Five and six frames plus the starting step make the twelve steps of 0.2 s.
  world.Frames(6);
  EXPECT_EQ(g.transform().localPosition(), to);
  // A speed of 0 cannot travel: it lands at once instead of never.
  GameObject& h = CreateGameObject("Stuck");
  // The travel time is distance over speed, which has no finite value for 4 / 0. Such a jump
  // behaves like one of zero duration: on the target now, ended one frame later.
  const RoutineId id = Start(Actions::Jump(h.transform(), from, to, 0.0f, 3.0f));
  EXPECT_EQ(h.transform().localPosition(), to);
  world.Frame();
  EXPECT_FALSE(Running(id));
}

// The tween takes one step per frame but measures it with the fixed step. At 0.05 s in 0.5 s a
// step covers a tenth of the way: x is 1 after the start and 5 after four frames. Using the scaled
// frame time, it would not move at all.
TEST_F(ActionsTest, FixedTimeMoveStepsByThePhysicsStepEvenWithTimeStopped) {
  GameObject& g = CreateGameObject("Mover");
  Time::fixedDeltaTime = 0.05f;  // a different step than the frame's, to tell them apart
  Time::timeScale = 0.0f;
  world.Frame();
  Start(Actions::MoveWithFixedTime(g, {10, 0, 0}, 0.5f));
  EXPECT_NEAR(g.transform().localPosition().x, 1.0f, 1e-4f);
  world.Frames(4);
  EXPECT_NEAR(g.transform().localPosition().x, 5.0f, 1e-4f);
  // Both values are global, so they go back to normal before the test ends.
  Time::timeScale = 1.0f;
  Time::fixedDeltaTime = 1.0f / 60.0f;
}

TEST_F(ActionsTest, RotateAlwaysTurnsEveryFrameUntilItsHostGoes) {
  GameObject& spinner = CreateGameObject("Spinner");
  // A second host, because this test deactivates and destroys it while the spinner must live on to
  // be looked at.
  Host& other = CreateGameObject("OtherHost").AddComponent<Host>();
  const RoutineId id = other.StartRoutine(Actions::RotateAlways(spinner, {0, 1, 0}, 90.0f));
  world.Frames(29);  // 30 steps of 1.5 degrees
  EXPECT_NEAR(spinner.transform().localEulerAngles().y, 45.0f, 1e-2f);
  world.Seconds(10.0);
  EXPECT_TRUE(Running(id)) << "it never ends by itself";

  other.gameObject().SetActive(false);
  EXPECT_FALSE(Running(id)) << "deactivating the host stops it";
  // Taken after the host was switched off and compared exactly ten frames later, so even a single
  // late step would show.
  const glm::quat held = spinner.transform().localRotation();
  world.Frames(10);
  EXPECT_EQ(spinner.transform().localRotation(), held);

  other.gameObject().SetActive(true);
  // Needs a new routine, since deactivating the host stopped the first one for good.
  const RoutineId again = other.StartRoutine(Actions::RotateAlways(spinner, {0, 1, 0}, 90.0f));
  // Destruction takes effect during the next frame, hence the frame before the check. The
  // reference to the host must not be used after it.
  Destroy(other.gameObject());
  world.Frame();
  EXPECT_FALSE(Running(again)) << "destroying the host stops it";
}

// The reverse of the test above: the host lives on and the targets go. The tweens have to notice
// this by themselves, or they would write to destroyed objects.
TEST_F(ActionsTest, ATweenWhoseTargetIsDestroyedEnds) {
  GameObject& target = CreateGameObject("Doomed");
  Image& image = CreateUIObject("DoomedImage").AddComponent<Image>();
  const RoutineId move = Start(Actions::Move(target, {1, 1, 1}, 1.0f));
  const RoutineId spin = Start(Actions::RotateAlways(target, {0, 0, 1}, 10.0f));
  const RoutineId fade = Start(Actions::FadeTo(image, 0.0f, 1.0f));
  world.Frames(3);
  Destroy(target);
  Destroy(image.gameObject());
  // Five frames in all are far less than the 1 s the tweens were given, and the rotation has no
  // end of its own, so the lost target is what ends them.
  world.Frames(2);
  EXPECT_FALSE(Running(move));
  EXPECT_FALSE(Running(spin));
  EXPECT_FALSE(Running(fade));
}

TEST_F(ActionsTest, ShakeIsDampedInItsSecondHalfAndReturnsToItsStart) {
  GameObject& g = CreateGameObject("Shaken");
  // A start away from the origin shows that the shake is an offset from where the object was and
  // that it returns there, not to zero.
  const glm::vec3 start{30.0f, -12.0f, 4.0f};
  g.transform().SetLocalPosition(start);
  constexpr float kDuration = 0.5f, kMagnitude = 20.0f;
  const RoutineId id = Start(Actions::DoShake(g, kDuration, kMagnitude, 40.0f));
  // The first step has already run, so the clock starts one frame in and stays level with the
  // position read in the loop.
  float elapsed = 1.0f / 60.0f;
  float largestEarly = 0.0f;
  // Stops just short of the full duration; the small margin keeps the rounding error of the summed
  // frame times from letting in one pass too many.
  while (Running(id) && elapsed < kDuration - 1e-4f) {
    const glm::vec3 p = g.transform().localPosition();
    const float progress = elapsed / kDuration;
    // Full strength up to half time, then falling evenly to 0. At 0.375 s the progress is 0.75 and
    // the damping 0.5, so the offset may be at most 10 of the 20 units.
    const float damping = 1.0f - std::clamp(2.0f * progress - 1.0f, 0.0f, 1.0f);
    EXPECT_LE(std::abs(p.x - start.x), kMagnitude * damping + 1e-3f) << "at " << elapsed << " s";
    EXPECT_LE(std::abs(p.y - start.y), kMagnitude * damping + 1e-3f) << "at " << elapsed << " s";
    EXPECT_EQ(p.z, start.z);
    // The limits above would also hold for an object that never moves, so the largest offset of
    // the first half is kept and must exceed 1 unit.
    if (progress <= 0.5f) largestEarly = std::max(largestEarly, glm::length(glm::vec2(p - start)));
    world.Frame();
    elapsed += 1.0f / 60.0f;
  }
  EXPECT_GT(largestEarly, 1.0f) << "it shakes around the start, at full strength early on";
  world.Frames(2);
  EXPECT_EQ(g.transform().localPosition(), start) << "back at the start, also for a shake under a second";
  EXPECT_FALSE(Running(id));
}

// --- noise ---

TEST(NoiseTest, MatchesTheReferenceAtKnownPoints) {
  // From an independent double-precision transcription of the reference
  // algorithm (corners ordered by sorting the offsets), with float inputs.
  struct Known {
    float x, y, z, value;
  };
  // The points mix signs, large values and points on an axis. Negative coordinates matter because
  // the grid cell must be found by rounding down, not towards zero.
  const Known known[] = {
      {0.5f, 0.25f, 0.125f, 0.6717272400856018f}, {1.7f, -2.3f, 3.1f, 0.698028028011322f},
      {-12.34f, 5.6f, 0.7f, 0.6047799587249756f}, {100.5f, 200.25f, -50.75f, 0.5107577443122864f},
      {-0.3f, 0.0f, 0.0f, 0.1506909430027008f},  {0.0f, 999.99f, 0.0f, 0.9383262991905212f},
  };
  for (const Known& k : known)
    EXPECT_FLOAT_EQ(Noise::GetNoise(k.x, k.y, k.z), k.value) << k.x << ", " << k.y << ", " << k.z;
}

// The corner points all add up to 300: for i = 2 they are 14, -8 and 294. The skew, a third of the
// sum, is then a whole number, so the point falls on a corner.
TEST(NoiseTest, IsOneHalfAtGridCornersAndStaysWithinZeroToOne) {
  // Integer points whose coordinates add up to a multiple of 3 are corners
  // of the simplex grid, where every contribution vanishes.
  for (int i = -3; i <= 3; ++i) EXPECT_EQ(Noise::GetNoise(i * 7.0f, i * -4.0f, 300.0f - i * 3), 0.5f) << i;
  float lowest = 1.0f, highest = 0.0f;
  for (int i = 0; i < 40; ++i)
    for (int j = 0; j < 40; ++j)
      for (int k = 0; k < 40; ++k) {
        // The odd step sizes keep the 64,000 samples off a regular pattern within the grid cells;
        // x runs from -2 to about 3.3, y from 5 to 11.7, z from -300 to -292.6.
        const float v = Noise::GetNoise(i * 0.137f - 2.0f, j * 0.173f + 5.0f, k * 0.191f - 300.0f);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
      }
  EXPECT_GE(lowest, 0.0f);
  EXPECT_LE(highest, 1.0f);
  // Staying within 0 to 1 would also be true of a constant 0.5, so the samples must spread as
  // well.
  EXPECT_LT(lowest, 0.2f) << "it uses most of the range";
  EXPECT_GT(highest, 0.8f);
}

}  // namespace
