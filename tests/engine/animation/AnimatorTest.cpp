// Animator: parameters and transitions, curves on the object and on
// children, and events that fire once per pass of the clip.
#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "tests/engine/animation/AnimationWorld.h"

namespace tr {
namespace {

using test::AlphaProbe;
using test::MessageLog;

// Plays small clips through an Animator for known times and compares transforms, alphas,
// parameters and messages with values worked out by hand. Each test gets a fresh world from its
// fixture, and the parameterised fixture repeats one test with time cut into frames in four ways.
// Clip events arrive as messages at a MessageLog on the animated object, whose list shows order
// and count at once. The curve test evaluates a curve directly and needs no world.
class AnimatorTest : public ::testing::Test {
 protected:
  test::AnimationWorld world;
};

// Idle holds still; the trigger "Pop" plays Pop (scale up and back, with an
// event at its peak), which returns to Idle at its end.
ControllerPtr PopController() {
  auto pop = AnimationClip::Builder("Pop")
                 .Curve("", CurveProperty::ScaleY, {{0.0f, 1.0f}, {0.15f, 1.5f}, {0.3f, 1.0f}}, Interpolation::Smooth)
                 .Event(0.15f, "OnPopped")
                 .Build();
  // Idle has no clip and so writes nothing: after the return the scale stays at Pop's last key,
  // 1.0. The way into Pop needs the trigger, the way back only the end of the clip.
  return AnimatorController::Builder()
      .Trigger("Pop")
      .State("Idle", nullptr)
      .State("Pop", pop)
      .AnyState("Pop").When("Pop")
      .Transition("Pop", "Idle").ExitTime()
      .Build();
}

TEST_F(AnimatorTest, TriggerPlaysTheClipOnceAndIsConsumedByItsTransition) {
  auto& obj = CreateGameObject("Coin");
  auto& animator = obj.AddComponent<Animator>(PopController());
  auto& messages = obj.AddComponent<MessageLog>(std::vector<std::string>{"OnPopped"});
  world.Frames(10);
  EXPECT_TRUE(animator.IsInState("Idle"));
  EXPECT_EQ(messages.received.size(), 0u);

  animator.SetTrigger("Pop");
  world.Frame();
  EXPECT_TRUE(animator.IsInState("Pop"));
  EXPECT_FALSE(animator.GetBool("Pop")) << "the transition it fired used the trigger up";
  world.Seconds(0.1);
  // 0.1 s is two thirds of the way to the peak of 1.5 at 0.15 s; the bound of 1.2 leaves room for
  // the easing.
  EXPECT_GT(obj.transform().localScale().y, 1.2f);
  // Runs well past the clip's 0.3 s, so the exit transition has been taken by the checks below.
  world.Seconds(0.5);
  EXPECT_TRUE(animator.IsInState("Idle"));
  EXPECT_EQ(messages.Count("OnPopped"), 1);
  EXPECT_EQ(obj.transform().localScale().y, 1.0f) << "the last key holds";

  // A trigger that no transition can take yet (Pop is playing and the any
  // state transition does not restart it) waits, and plays Pop again once
  // the animator is back in Idle.
  animator.SetTrigger("Pop");
  // This frame lets Pop start and use up the first trigger. Without it the second SetTrigger would
  // only set a trigger that is already set, and Pop would play once.
  world.Frame();
  animator.SetTrigger("Pop");
  world.Seconds(1.0);
  // One from the first part of the test and two from the triggers set since.
  EXPECT_EQ(messages.Count("OnPopped"), 3);
  EXPECT_FALSE(animator.GetBool("Pop"));
  EXPECT_TRUE(animator.IsInState("Idle"));
}

TEST_F(AnimatorTest, BoolMovesBetweenStatesBothWays) {
  // A single key makes a constant curve, which is what puts the door back to y = 0 when the gate
  // closes.
  auto closed = AnimationClip::Builder("Closed").Curve("Door", CurveProperty::PositionY, {{0.0f, 0.0f}}).Build();
  auto opening = AnimationClip::Builder("Opening")
                     .Curve("Door", CurveProperty::PositionY, {{0.0f, 0.0f}, {0.5f, 2.0f}})
                     .Curve("Door", CurveProperty::ScaleX, {{0.0f, 1.0f}, {0.5f, 0.5f}})
                     .Build();
  auto controller = AnimatorController::Builder()
                        .Bool("Open")
                        .State("Closed", closed)
                        .State("Opened", opening)
                        .Transition("Closed", "Opened").When("Open")
                        .Transition("Opened", "Closed").When("Open", false)
                        .Build();
  auto& gate = CreateGameObject("Gate");
  auto& door = CreateGameObject("Door", &gate.transform());
  // x and z are not zero, so a curve on y that overwrote the whole position would be noticed.
  door.transform().SetLocalPosition({3.0f, 0.0f, 4.0f});
  auto& animator = gate.AddComponent<Animator>(controller);

  world.Seconds(0.5);
  EXPECT_TRUE(animator.IsInState("Closed"));
  animator.SetBool("Open", true);
  EXPECT_TRUE(animator.GetBool("Open"));
  world.Seconds(0.25);
  EXPECT_TRUE(animator.IsInState("Opened"));
  // Half of the 0.5 s clip has passed, so y is halfway from 0 to 2.
  EXPECT_NEAR(door.transform().localPosition().y, 1.0f, 0.05f);
  world.Seconds(0.5);
  EXPECT_EQ(door.transform().localPosition(), glm::vec3(3.0f, 2.0f, 4.0f)) << "only y is animated";
  EXPECT_EQ(door.transform().localScale().x, 0.5f);
  // About 0.75 s have passed in a clip of 0.5 s; without a loop the time stops at 1 instead of
  // going on to 1.5.
  EXPECT_FLOAT_EQ(animator.normalizedTime(), 1.0f);

  animator.SetBool("Open", false);
  world.Frame();
  EXPECT_TRUE(animator.IsInState("Closed"));
  EXPECT_EQ(door.transform().localPosition().y, 0.0f);
  EXPECT_EQ(door.transform().localScale().x, 0.5f) << "Closed does not animate the scale";
}

TEST_F(AnimatorTest, InactiveAnimatorHoldsItsPlace) {
  auto clip = AnimationClip::Builder("Rise").Curve("", CurveProperty::PositionY, {{0.0f, 0.0f}, {1.0f, 1.0f}}).Build();
  auto& obj = CreateGameObject("Sign");
  obj.AddComponent<Animator>(AnimatorController::Builder().State("Rise", clip).Build());
  world.Seconds(0.25);
  // Kept as measured, so the check below can ask for exact equality: not even one step may happen
  // while the object is inactive.
  const float y = obj.transform().localPosition().y;
  obj.SetActive(false);
  world.Seconds(0.5);
  EXPECT_EQ(obj.transform().localPosition().y, y);
  obj.SetActive(true);
  world.Seconds(0.25);
  // 0.25 s before and 0.25 s after the pause make 0.5; had the inactive half second counted, the
  // sign would be at its end, 1.0.
  EXPECT_NEAR(obj.transform().localPosition().y, 0.5f, 0.02f) << "goes on from where it stopped";
}

// In a run that draws nothing an animator whose pose only shows leaves its
// curves unwritten but keeps its time and events; others animate as ever.
TEST_F(AnimatorTest, PoseThatOnlyShowsIsLeftInRunsThatDrawNothing) {
  auto clip = AnimationClip::Builder("Rise")
                  .Curve("", CurveProperty::PositionY, {{0.0f, 0.0f}, {1.0f, 1.0f}})
                  .Event(0.5f, "Half")
                  .Build();
  // Both animators share this controller, so poseOnlyShows is the only setting in which they
  // differ.
  const ControllerPtr rise = AnimatorController::Builder().State("Rise", clip).Build();
  auto& bob = CreateGameObject("Bob");
  auto& bobbing = bob.AddComponent<Animator>(rise);
  bobbing.poseOnlyShows = true;
  auto& messages = bob.AddComponent<MessageLog>(std::vector<std::string>{"Half"});
  auto& door = CreateGameObject("Door");
  door.AddComponent<Animator>(rise);
  Screen::drawn = false;
  world.Seconds(0.75);
  // Set back before the checks, because the flag is static and would otherwise stay off for the
  // tests that follow.
  Screen::drawn = true;
  EXPECT_EQ(bob.transform().localPosition().y, 0.0f);
  EXPECT_EQ(messages.Count("Half"), 1);
  EXPECT_NEAR(bobbing.normalizedTime(), 0.75f, 0.02f);
  EXPECT_NEAR(door.transform().localPosition().y, 0.75f, 0.02f);
  world.Seconds(0.1);
  // 0.75 + 0.1 = 0.85. The pose is computed from the clip time, so it jumps there at once and does
  // not start from the unwritten 0.
  EXPECT_NEAR(bob.transform().localPosition().y, 0.85f, 0.02f) << "drawn again: the pose is where the time is";
}

// Whatever the frame lengths, each event fires once per pass of the clip,
// in clip order.
struct FrameSplit {
  double dt;
  int frames;
};

class AnimatorEventTest : public ::testing::TestWithParam<FrameSplit> {
 protected:
  test::AnimationWorld world;
};

TEST_P(AnimatorEventTest, LoopingClipFiresEachEventOncePerPass) {
  auto loop = AnimationClip::Builder("Blink").Loop().Length(0.5f).Event(0.1f, "A").Event(0.4f, "B").Build();
  auto& obj = CreateGameObject("Light");
  obj.AddComponent<Animator>(AnimatorController::Builder().State("Blink", loop).Build());
  auto& messages = obj.AddComponent<MessageLog>(std::vector<std::string>{"A", "B"});
  const FrameSplit split = GetParam();
  // 1.75 to 1.8 s in all: A at .1 .6 1.1 1.6, B at .4 .9 1.4
  world.engine().RunFrames(split.frames, split.dt);
  EXPECT_EQ(messages.received, (std::vector<std::string>{"A", "B", "A", "B", "A", "B", "A"}));
}

// The splits last 108/60 = 1.8, 9 x 0.2 = 1.8, 7 x 0.25 = 1.75 and 6 x 0.3 = 1.8 s, so each ends
// after the A at 1.6 and before the B at 1.9. With 0.3 s the second frame runs from 0.3 to 0.6 and
// crosses the seam at 0.5, so events of two passes meet in one step. The test names are made from
// the frame counts, which therefore have to differ.
INSTANTIATE_TEST_SUITE_P(FrameLengths, AnimatorEventTest,
                         ::testing::Values(FrameSplit{1.0 / 60.0, 108}, FrameSplit{0.2, 9}, FrameSplit{0.25, 7},
                                           FrameSplit{0.3, 6}),
                         [](const auto& info) { return "Frames" + std::to_string(info.param.frames); });

TEST_F(AnimatorTest, EventsOnFrameBoundariesFireOncePerPass) {
  // Frames of exactly a quarter: every event lies on a frame boundary, the
  // one at the end also on the loop's seam.
  auto loop =
      AnimationClip::Builder("Pulse").Loop().Event(0.0f, "Start").Event(0.25f, "Mid").Event(0.5f, "End").Build();
  auto& obj = CreateGameObject("Pulse");
  obj.AddComponent<Animator>(AnimatorController::Builder().State("Pulse", loop).Build());
  auto& messages = obj.AddComponent<MessageLog>(std::vector<std::string>{"Start", "Mid", "End"});
  auto once = AnimationClip::Builder("Once").Event(0.25f, "Mid").Event(0.5f, "End").Build();
  auto& single = CreateGameObject("Once");
  single.AddComponent<Animator>(AnimatorController::Builder().State("Once", once).Build());
  auto& singleMessages = single.AddComponent<MessageLog>(std::vector<std::string>{"Mid", "End"});
  // Eight quarters are 2 s, four passes of the 0.5 s clip, and a quarter is exact in binary, so no
  // rounding moves an event off its boundary. The run stops on a seam: the fourth End has fired,
  // the fifth Start has not.
  world.engine().RunFrames(8, 0.25);
  std::vector<std::string> expected;
  for (int pass = 0; pass < 4; ++pass) expected.insert(expected.end(), {"Start", "Mid", "End"});
  EXPECT_EQ(messages.received, expected);
  // The clip without a loop sees the same 2 s, but its end is passed only once.
  EXPECT_EQ(singleMessages.received, (std::vector<std::string>{"Mid", "End"}));
}

TEST_F(AnimatorTest, LongFrameStillFiresSkippedEventsOnceEach) {
  auto clip = AnimationClip::Builder("Stamp").Event(0.05f, "Early").Event(0.2f, "Mid").Event(0.5f, "End").Build();
  auto& obj = CreateGameObject("Stamp");
  auto& animator = obj.AddComponent<Animator>(AnimatorController::Builder().State("Stamp", clip).Build());
  auto& messages = obj.AddComponent<MessageLog>(std::vector<std::string>{"Early", "Mid", "End"});
  // A single step from 0 to 0.3 passes the events at 0.05 and 0.2, and both have to fire in clip
  // order.
  world.engine().Frame(0.3);
  EXPECT_EQ(messages.received, (std::vector<std::string>{"Early", "Mid"}));
  // From 0.3 to 0.6, past the end at 0.5. The extra second afterwards shows that holding the last
  // pose does not fire End again.
  world.engine().Frame(0.3);
  world.Seconds(1.0);
  EXPECT_EQ(messages.received, (std::vector<std::string>{"Early", "Mid", "End"})) << "the end fires once and holds";

  // Play starts the state over even though the animator is already in it, so two frames of 0.3 s
  // pass the events a second time.
  animator.Play("Stamp");
  world.engine().Frame(0.3);
  world.engine().Frame(0.3);
  EXPECT_EQ(messages.Count("Early"), 2);
  EXPECT_EQ(messages.Count("End"), 2);
}

// A handler that switches the animator off ends the events of that step.
class SwitchOff : public Component {
 protected:
  void Awake() override {
    OnMessage("First", [this] { gameObject().SetActive(false); });
  }
};

TEST_F(AnimatorTest, HandlerThatDeactivatesTheObjectStopsTheRestOfTheStep) {
  // The events lie only 0.01 s apart so that one step takes in both, and Second is already due
  // when First is handled.
  auto clip = AnimationClip::Builder("Two").Event(0.0f, "First").Event(0.01f, "Second").Build();
  auto& obj = CreateGameObject("Toast");
  obj.AddComponent<Animator>(AnimatorController::Builder().State("Two", clip).Build());
  obj.AddComponent<SwitchOff>();
  auto& messages = obj.AddComponent<MessageLog>(std::vector<std::string>{"First", "Second"});
  world.Frame();
  EXPECT_EQ(messages.received, (std::vector<std::string>{"First"}));
  EXPECT_FALSE(obj.activeSelf());
}

TEST_F(AnimatorTest, AlphaCurveReachesEveryAlphaOnTheChildAtItsPath) {
  auto fade = AnimationClip::Builder("Fade")
                  .Curve("Lid/Label", CurveProperty::Alpha, {{0.0f, 1.0f}, {1.0f, -0.5f}})
                  .Curve("Lid/Missing", CurveProperty::PositionX, {{0.0f, 1.0f}})
                  .Build();
  auto& crate = CreateGameObject("Crate");
  auto& lid = CreateGameObject("Lid", &crate.transform());
  auto& label = CreateGameObject("Label", &lid.transform());
  auto& text = label.AddComponent<AlphaProbe>();
  auto& icon = label.AddComponent<AlphaProbe>();
  auto& lidAlpha = lid.AddComponent<AlphaProbe>();
  crate.AddComponent<Animator>(AnimatorController::Builder().State("Fade", fade).Build());

  world.Seconds(0.5);
  // From 1 to -0.5 over one second: halfway through that is 1 - 1.5 x 0.5 = 0.25.
  EXPECT_NEAR(text.alpha, 0.25f, 0.02f);
  EXPECT_EQ(icon.alpha, text.alpha);
  EXPECT_EQ(lidAlpha.alpha, 1.0f) << "only the object at the path";
  world.Seconds(1.0);
  // The curve ends at -0.5 and AlphaProbe stores what it is given, so the clamping has to happen
  // before SetAlpha is called.
  EXPECT_EQ(text.alpha, 0.0f) << "clamped to [0, 1]";
  // The path that leads to no object costs a log line only; the curve on the label ran all the
  // same.
  EXPECT_TRUE(world.LogContains("Lid/Missing"));
}

TEST(AnimationCurveTest, KeysAreHitAndSmoothCurvesKeepPeaksAtTheirKeys) {
  AnimationCurve curve{"", CurveProperty::PositionX, Interpolation::Linear, {{0.0f, 0.0f}, {1.0f, 2.0f}, {2.0f, 0.0f}}};
  EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 1.0f);
  // Before the first key and after the last one the curve holds that key's value.
  EXPECT_EQ(curve.Evaluate(-1.0f), 0.0f);
  EXPECT_EQ(curve.Evaluate(5.0f), 0.0f);
  curve.interpolation = Interpolation::Smooth;
  float highest = 0.0f;
  // The 201 samples include exactly 1.0 (i = 100), where the key is 2. A highest value of exactly
  // 2 therefore means the smooth curve does not overshoot between the keys.
  for (int i = 0; i <= 200; ++i) highest = std::max(highest, curve.Evaluate(static_cast<float>(i) / 100.0f));
  EXPECT_EQ(highest, 2.0f);
  EXPECT_EQ(curve.Evaluate(1.0f), 2.0f);
  // A straight line would give 0.5 here and 1.5 at 0.75, so the two checks tell easing from linear
  // interpolation.
  EXPECT_LT(curve.Evaluate(0.25f), 0.5f) << "eases out of the first key";
  EXPECT_GT(curve.Evaluate(0.75f), 1.5f) << "eases into the peak";
}

TEST_F(AnimatorTest, UnknownNamesAreLoggedOnceAndIgnored) {
  auto& obj = CreateGameObject("Coin");
  auto& animator = obj.AddComponent<Animator>(PopController());
  // The refused call must leave the trigger unset, otherwise the any state transition would take
  // the animator out of Idle.
  animator.SetBool("Pop", true);
  animator.SetTrigger("Nope");
  animator.SetTrigger("Nope");
  world.Frame();
  EXPECT_TRUE(animator.IsInState("Idle"));
  EXPECT_TRUE(world.LogContains("\"Pop\" is a trigger, not a bool"));
  int nope = 0;
  // Adds one for each log line with the name: two calls with the unknown trigger may leave just
  // one line.
  for (const auto& line : world.log()) nope += line.find("\"Nope\"") != std::string::npos;
  EXPECT_EQ(nope, 1);
}

}  // namespace
}  // namespace tr
