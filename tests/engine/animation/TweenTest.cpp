// Value tweens and sequences: exact ends, easing, time scale, callbacks,
// loops, lifetime with their hosts, and the timing of sequence items.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/animation/Tween.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "tests/engine/animation/AnimationWorld.h"

namespace tr {
namespace {

// Checks ease curves by direct calls, and tweens by stepping a simulated world in fixed frames and
// comparing the driven variables with hand-computed values. The fixtures build on each other:
// TweenTest owns the world, SequenceTest adds a record of callback times, and the loop fixtures
// add a parameter. A test creates its tweens, advances the world, then reads the variables and the
// handles. Many targets are locals written through pointers or captures, so they must stay alive
// for as long as frames run, unless the tween is linked to a host that ends it.
Ease EaseAt(int i) { return static_cast<Ease>(i); }

TEST(EaseTest, EveryCurveStartsAtZeroEndsAtOneAndBehavesInBetween) {
  // The loop casts each index to an Ease, so the enum values have to run from 0 to kEaseCount - 1
  // without gaps.
  for (int i = 0; i < kEaseCount; ++i) {
    const Ease e = EaseAt(i);
    SCOPED_TRACE(i);
    EXPECT_EQ(Evaluate(e, 0.0f), 0.0f);
    EXPECT_EQ(Evaluate(e, 1.0f), 1.0f);
    // Input outside [0, 1] is clamped, so a frame that overshoots the end still evaluates to
    // exactly 1.
    EXPECT_EQ(Evaluate(e, -2.0f), 0.0f);
    EXPECT_EQ(Evaluate(e, 3.0f), 1.0f);
    // Asks for finite values and no range, because the Back and Elastic curves leave [0, 1] on
    // purpose.
    for (int k = 1; k < 100; ++k) ASSERT_TRUE(std::isfinite(Evaluate(e, static_cast<float>(k) / 100.0f)));
  }
  // In curves start slow, Out curves start fast; InOut curves pass the middle.
  const std::vector<std::pair<Ease, Ease>> inOut = {{Ease::InQuad, Ease::OutQuad},
                                                    {Ease::InCubic, Ease::OutCubic},
                                                    {Ease::InQuart, Ease::OutQuart},
                                                    {Ease::InSine, Ease::OutSine}};
  // A linear curve would give 0.25 at 0.25. InQuad gives 0.0625 and OutQuad 0.4375, one on each
  // side of it.
  for (const auto& [in, out] : inOut) {
    EXPECT_LT(Evaluate(in, 0.25f), 0.25f);
    EXPECT_GT(Evaluate(out, 0.25f), 0.25f);
  }
  EXPECT_FLOAT_EQ(Evaluate(Ease::InQuad, 0.5f), 0.25f);
  // OutCubic is the mirrored cube: 1 - (1 - 0.5)^3 = 0.875.
  EXPECT_FLOAT_EQ(Evaluate(Ease::OutCubic, 0.5f), 0.875f);
  for (Ease e : {Ease::InOutQuad, Ease::InOutCubic, Ease::InOutQuart, Ease::InOutSine, Ease::InOutBack,
                 Ease::InOutElastic, Ease::InOutBounce})
    EXPECT_NEAR(Evaluate(e, 0.5f), 0.5f, 1e-5f);
  // Back and Elastic overshoot; Bounce never leaves [0, 1].
  float backHigh = 0.0f;
  float elasticHigh = 0.0f;
  float backLow = 0.0f;
  // Samples 1001 points, both ends included, to find the extremes without knowing where each curve
  // peaks.
  for (int k = 0; k <= 1000; ++k) {
    const float t = static_cast<float>(k) / 1000.0f;
    backHigh = std::max(backHigh, Evaluate(Ease::OutBack, t));
    backLow = std::min(backLow, Evaluate(Ease::InBack, t));
    elasticHigh = std::max(elasticHigh, Evaluate(Ease::OutElastic, t));
    for (Ease e : {Ease::InBounce, Ease::OutBounce, Ease::InOutBounce}) {
      ASSERT_GE(Evaluate(e, t), 0.0f);
      ASSERT_LE(Evaluate(e, t), 1.0f);
    }
  }
  // Back passes its target by about a tenth of the distance, and InBack dips as far below zero at
  // the start.
  EXPECT_NEAR(backHigh, 1.1f, 0.01f);
  EXPECT_NEAR(backLow, -0.1f, 0.01f);
  EXPECT_GT(elasticHigh, 1.2f);
}

class TweenTest : public ::testing::Test {
 protected:
  // Frames until `t` ends (at most `limit` seconds); returns the frames run.
  int RunUntilDone(const TweenHandle& t, double limit = 10.0) {
    // The cap keeps an endless or stuck tween from hanging the test: 10 s is about 600 frames.
    // Reaching it raises no failure here, so a caller that cares checks IsActive or the final
    // value. A tween that has already ended gives 0.
    int frames = 0;
    while (t.IsActive() && frames < limit / test::TestWorld::kDt) {
      world.Frame();
      ++frames;
    }
    return frames;
  }
  test::AnimationWorld world;
};

TEST_F(TweenTest, EveryEaseLandsExactlyOnTheTarget) {
  for (int i = 0; i < kEaseCount; ++i) {
    SCOPED_TRACE(i);
    float f = 0.1f;
    glm::vec3 v(0.3f, -7.1f, 2.0f);
    glm::vec4 colour(0.2f, 0.4f, 0.6f, 1.0f);
    glm::quat q = glm::angleAxis(0.3f, glm::vec3(0, 1, 0));
    const glm::quat qTarget = glm::angleAxis(2.9f, glm::normalize(glm::vec3(1, 1, 0)));
    // At 60 frames per second 0.37 s is 22.2 frames, so the last frame lands past the end. The
    // exact comparisons below hold only if that frame gives the target itself and not a nearby
    // interpolated value.
    Tween a = Tween::To(&f, 0.7f, 0.37f).SetEase(EaseAt(i));
    // This overload reads and writes through functions instead of a pointer.
    Tween b = Tween::To([&] { return v; }, [&](glm::vec3 x) { v = x; }, glm::vec3(1.1f, 2.3f, -0.9f), 0.41f)
                  .SetEase(EaseAt(i));
    Tween c = Tween::To(&colour, glm::vec4(1.0f, 0.9f, 0.05f, 0.0f), 0.2f).SetEase(EaseAt(i));
    Tween d = Tween::To(&q, qTarget, 0.3f).SetEase(EaseAt(i));
    // Longer than the longest of the four durations, 0.41 s, so each tween has finished.
    world.Seconds(0.5);
    EXPECT_EQ(f, 0.7f);
    EXPECT_EQ(v, glm::vec3(1.1f, 2.3f, -0.9f));
    EXPECT_EQ(colour, glm::vec4(1.0f, 0.9f, 0.05f, 0.0f));
    // Compares component by component, so the negated quaternion would fail although it describes
    // the same rotation.
    EXPECT_EQ(q, qTarget);
    EXPECT_FALSE(a.IsActive() || b.IsActive() || c.IsActive() || d.IsActive());
  }
}

TEST_F(TweenTest, MovesAlongItsEaseAndTakesItsDuration) {
  float x = 10.0f;
  Tween t = Tween::To(&x, 20.0f, 1.0f).SetEase(Ease::InQuad);
  world.Seconds(0.5);
  // Half way, InQuad has covered 0.25 of the distance: 10 + 10 * 0.25 = 12.5. One frame here moves
  // x by about 0.17, so the tolerance catches a tween that is a frame off.
  EXPECT_NEAR(x, 12.5f, 0.1f);
  const int rest = RunUntilDone(t);
  // The remaining half second is 30 frames; one more or less allows for rounding in the summed
  // frame times.
  EXPECT_NEAR(rest, 30, 1);
  EXPECT_EQ(x, 20.0f);
}

TEST_F(TweenTest, ZeroTimeScaleFreezesScaledTweensOnly) {
  float scaled = 0.0f;
  float unscaled = 0.0f;
  // The returned handle is dropped at once, and the tween keeps running without it.
  Tween::To(&scaled, 1.0f, 1.0f);
  Tween::To(&unscaled, 1.0f, 1.0f).SetUnscaledTime();
  world.Seconds(0.25);
  const float frozen = scaled;
  Time::timeScale = 0.0f;
  world.Seconds(0.5);
  // Exact, because a frame of zero length must not move the value at all.
  EXPECT_EQ(scaled, frozen);
  // Real time so far is 0.25 + 0.5 s. The expected value also relies on the default ease being
  // linear.
  EXPECT_NEAR(unscaled, 0.75f, 0.02f);
  Time::timeScale = 1.0f;
  world.Seconds(0.25);
  // The frozen half second does not count: 0.25 + 0.25 = 0.5.
  EXPECT_NEAR(scaled, 0.5f, 0.02f);
}

TEST_F(TweenTest, DelayWaitsAndTheStartValueIsReadWhenItStarts) {
  float x = 0.0f;
  Tween::To(&x, 10.0f, 0.5f).SetDelay(0.5f);
  world.Seconds(0.25);
  EXPECT_EQ(x, 0.0f);
  x = 6.0f;  // changed during the delay: the tween starts from here
  // Now 0.75 s in, of which 0.25 s is movement, half of the duration: 6 + (10 - 6) * 0.5 = 8. A
  // start value read at creation would give 5.
  world.Seconds(0.5);
  EXPECT_NEAR(x, 8.0f, 0.1f);

  float y = 0.0f;
  Tween::To(&y, 1.0f, 0.5f).From(-1.0f);
  world.Frame();
  // One frame moves y from -1 to about -0.93. Without From it would have started at 0.
  EXPECT_LT(y, -0.9f);
}

struct LoopCase {
  // Counts passes including the first, so 2 with Yoyo goes out and back and ends at the start
  // value.
  int loops;
  LoopType type;
  float end;      // value when done
  float quarter;  // value a quarter into the second loop
};

class TweenLoopTest : public TweenTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(TweenLoopTest, LoopsEndWhereTheirTypeSaysAndCompleteOnce) {
  const LoopCase c = GetParam();
  float x = 0.0f;
  int completions = 0;
  Tween t = Tween::To(&x, 4.0f, 0.5f).SetLoops(c.loops, c.type).OnComplete([&] { ++completions; });
  // One pass of 0.5 s plus 0.125 s, a quarter of the second: Restart is at 4 * 0.25 = 1, Yoyo at 4
  // - 1 = 3. That is 37.5 frames, so the tolerance leaves room for one frame, about 0.13.
  world.Seconds(0.625);
  EXPECT_NEAR(x, c.quarter, 0.2f);
  RunUntilDone(t);
  EXPECT_EQ(x, c.end);
  // Completion belongs to the whole run and not to each pass.
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(t.IsActive());
}

INSTANTIATE_TEST_SUITE_P(Loops, TweenLoopTest,
                         ::testing::Values(LoopCase{2, LoopType::Restart, 4.0f, 1.0f},
                                           LoopCase{2, LoopType::Yoyo, 0.0f, 3.0f},
                                           LoopCase{3, LoopType::Yoyo, 4.0f, 3.0f}),
                         [](const auto& info) {
                           // Test names must be unique within the suite, and two cases are Yoyo,
                           // so the loop count is part of the name.
                           return std::string(info.param.type == LoopType::Yoyo ? "Yoyo" : "Restart") +
                                  std::to_string(info.param.loops);
                         });

TEST_F(TweenTest, CompleteJumpsToTheEndAndKillSkipsTheCallback) {
  float a = 0.0f;
  float b = 0.0f;
  std::vector<std::string> calls;
  Tween ta = Tween::To(&a, 5.0f, 2.0f).OnComplete([&] { calls.push_back("a"); });
  Tween tb = Tween::To(&b, 5.0f, 2.0f).OnComplete([&] { calls.push_back("b"); });
  world.Seconds(0.5);
  ta.Complete();
  tb.Kill();
  // No frame has run since Complete, so it writes the end value and calls the callback before it
  // returns.
  EXPECT_EQ(a, 5.0f);
  EXPECT_LT(b, 5.0f);
  EXPECT_EQ(calls, std::vector<std::string>{"a"});
  ta.Complete();  // a handle to a finished tween does nothing
  // Runs beyond the 2 s duration, so the killed tween would have completed by now had it survived.
  world.Seconds(3.0);
  EXPECT_EQ(calls, std::vector<std::string>{"a"});

  // An endless tween completes at its target too.
  float c = 0.0f;
  Tween tc = Tween::To(&c, 1.0f, 0.3f).SetLoops(-1, LoopType::Yoyo);
  // Three passes of 0.3 s and a bit: the tween is on its way back to 0 here, yet Complete goes to
  // the target, 1.
  world.Seconds(1.0);
  EXPECT_TRUE(tc.IsActive());
  tc.Complete();
  EXPECT_EQ(c, 1.0f);
  EXPECT_FALSE(tc.IsActive());
}

TEST_F(TweenTest, CallbacksMayKillTheirTweenAndStartNewOnes) {
  float x = 0.0f;
  // Declared before the tween is made because the callback captures it by reference and kills
  // through it.
  Tween self;
  int updates = 0;
  self = Tween::To(&x, 1.0f, 1.0f).OnUpdate([&] {
    if (++updates == 3) self.Kill();
  });
  float y = 0.0f;
  // The new tween is added while the finished one is still in its callback. It starts from 1 and
  // ends after about 0.2 s in total.
  Tween::To(&y, 1.0f, 0.1f).OnComplete([&] { Tween::To(&y, 3.0f, 0.1f); });
  world.Seconds(0.5);
  EXPECT_EQ(updates, 3);
  EXPECT_FALSE(self.IsActive());
  EXPECT_EQ(y, 3.0f) << "the tween made in the callback ran";
}

// A component holding a value that its tweens write through a pointer.
class Gauge : public Component {
 public:
  float value = 0.0f;
};

TEST_F(TweenTest, LinkedTweenDiesWithItsHostWithoutItsCallback) {
  auto& obj = CreateGameObject("Gauge");
  auto& gauge = obj.AddComponent<Gauge>();
  auto& other = CreateGameObject("Other");
  int completions = 0;
  // The target lives inside the component, so without the link the tween would write to freed
  // memory once the object is gone.
  Tween byComponent = Tween::To(&gauge.value, 1.0f, 1.0f).SetLink(gauge).OnComplete([&] { ++completions; });
  // A local that outlives its tween's host, so a write after the host's removal can be measured.
  float outside = 0.0f;
  Tween byObject = Tween::To(&outside, 1.0f, 1.0f).SetLink(other);
  world.Seconds(0.25);
  Destroy(obj);
  Destroy(other);
  const float at = outside;
  world.Seconds(1.0);  // a write through the dangling pointer would show under the sanitizers
  EXPECT_FALSE(byComponent.IsActive());
  EXPECT_FALSE(byObject.IsActive());
  EXPECT_EQ(completions, 0);
  // One frame moves the value by about 0.017, just inside the tolerance.
  EXPECT_NEAR(outside, at, 0.02f) << "at most the frame before removal";
  EXPECT_EQ(TweenHandle::ActiveCount(), 0u);
}

TEST_F(TweenTest, TransformAndFadeShorthandsMoveTheirTargets) {
  auto& obj = CreateGameObject("Card");
  auto& probe = obj.AddComponent<test::AlphaProbe>();
  const glm::quat turned = glm::angleAxis(1.0f, glm::vec3(0, 1, 0));
  Tween::LocalMove(obj.transform(), {1, 2, 3}, 0.2f);
  Tween::LocalScale(obj.transform(), glm::vec3(2.0f), 0.2f);
  Tween::LocalRotate(obj.transform(), turned, 0.2f);
  Tween::Fade(probe, 0.0f, 0.2f);
  // A transform has no alpha to fade, so the call logs a line and returns a handle that is not
  // active.
  Tween none = Tween::Fade(obj.transform(), 0.0f, 0.2f);
  world.Seconds(0.3);
  EXPECT_EQ(obj.transform().localPosition(), glm::vec3(1, 2, 3));
  EXPECT_EQ(obj.transform().localScale(), glm::vec3(2.0f));
  // The dot product of two equal unit quaternions is 1, which allows for rounding in the stored
  // rotation.
  EXPECT_NEAR(glm::dot(obj.transform().localRotation(), turned), 1.0f, 1e-6f);
  EXPECT_EQ(probe.alpha, 0.0f);
  EXPECT_FALSE(none.IsActive());
  EXPECT_TRUE(world.LogContains("has no alpha"));
}

class SequenceTest : public TweenTest {
 protected:
  // Records `name` with the game time of the frame it ran in.
  std::function<void()> Mark(std::string name) {
    // The name is captured by value because the callback runs long after Mark has returned.
    return [this, name] { marks.emplace_back(name, Time::time); };
  }
  std::vector<std::pair<std::string, double>> marks;
};

TEST_F(SequenceTest, ItemsRunInTimelineOrderAtTheirTimes) {
  float x = 0.0f;
  float y = 0.0f;
  Sequence s;
  s.Append(Tween::To(&x, 1.0f, 0.5f).OnComplete(Mark("x to 1")))   // 0 .. 0.5
      .Join(Tween::To(&y, 1.0f, 0.25f).OnComplete(Mark("y to 1")))  // 0 .. 0.25
      .AppendInterval(0.25f)                                        // .. 0.75
      .AppendCallback(Mark("callback"))                             // 0.75
      .Append(Tween::To(&x, 3.0f, 0.5f).OnComplete(Mark("x to 3")))  // 0.75 .. 1.25, from 1
      .InsertCallback(0.1f, Mark("inserted"))                       // 0.1
      .OnComplete(Mark("sequence"));
  // 0.5 + 0.25 + 0.5. The joined tween and the callbacks fit inside that span and add nothing.
  EXPECT_FLOAT_EQ(s.Duration(), 1.25f);
  world.Seconds(1.0);
  // The second move is 0.25 s into its 0.5 s: 1 + (3 - 1) * 0.5 = 2.
  EXPECT_NEAR(x, 2.0f, 0.05f) << "the second move starts from where the first ended";
  RunUntilDone(s);
  EXPECT_EQ(x, 3.0f);
  EXPECT_EQ(y, 1.0f);
  const std::vector<std::pair<std::string, double>> expected = {
      {"inserted", 0.1}, {"y to 1", 0.25}, {"x to 1", 0.5}, {"callback", 0.75}, {"x to 3", 1.25}, {"sequence", 1.25}};
  // An assertion, since the loop below indexes both lists. The order counts too: "inserted" was
  // added last but runs first, and the sequence completes after its last item although both fall
  // at 1.25.
  ASSERT_EQ(marks.size(), expected.size());
  for (std::size_t i = 0; i < marks.size(); ++i) {
    EXPECT_EQ(marks[i].first, expected[i].first);
    // Each fires in the first frame that reaches its time.
    EXPECT_GE(marks[i].second, expected[i].second - 1e-6) << marks[i].first;
    EXPECT_LT(marks[i].second, expected[i].second + test::TestWorld::kDt) << marks[i].first;
  }
}

TEST_F(SequenceTest, InsertPlacesAtATimeAndANestedSequencePlaysInside) {
  float x = 0.0f;
  float y = 0.0f;
  Sequence inner;
  inner.Append(Tween::To(&y, 1.0f, 0.2f)).Append(Tween::To(&y, 0.0f, 0.2f));  // 0.4 s
  Sequence s;
  // Added out of time order: x runs from 0.5 to 1.0, and inner from 0.2 to 0.6.
  s.Insert(0.5f, Tween::To(&x, 1.0f, 0.5f)).Insert(0.2f, inner).OnComplete(Mark("done"));
  world.Seconds(0.4);
  EXPECT_EQ(x, 0.0f);
  EXPECT_NEAR(y, 1.0f, 0.1f);
  // At 0.75 s x is half way through its move, and inner has already brought y back to 0.
  world.Seconds(0.35);
  EXPECT_NEAR(x, 0.5f, 0.05f);
  EXPECT_EQ(y, 0.0f);
  RunUntilDone(s);
  EXPECT_EQ(x, 1.0f);
  EXPECT_EQ(marks.size(), 1u);
  EXPECT_FALSE(inner.IsActive());
}

struct SequenceLoopCase {
  LoopType type;
  float x, y;  // just after the second loop began
};

class SequenceLoopTest : public SequenceTest, public ::testing::WithParamInterface<SequenceLoopCase> {};

TEST_P(SequenceLoopTest, LoopsRestartOrRunBackAndCallbacksFireEachForwardPass) {
  float x = 0.0f;
  float y = 0.0f;
  int callbacks = 0;
  Sequence s;
  s.Append(Tween::To(&x, 1.0f, 0.25f)).Append(Tween::To(&y, 1.0f, 0.25f)).AppendCallback([&] { ++callbacks; });
  s.SetLoops(3, GetParam().type);
  // Two frames into the second pass, 2/60 s of a 0.25 s item is 2/15. Restart has x at 2/15 and y
  // back at 0; Yoyo has y at 1 - 2/15 = 13/15 and x still at 1.
  world.Seconds(0.5 + 2 * test::TestWorld::kDt);
  EXPECT_NEAR(x, GetParam().x, 0.01f);
  EXPECT_NEAR(y, GetParam().y, 0.01f);
  RunUntilDone(s);
  // Three is odd, so the last Yoyo pass runs forward and both types end at the targets.
  EXPECT_EQ(x, 1.0f);
  EXPECT_EQ(y, 1.0f);
  // Of the three passes Yoyo runs the first and third forward, hence 2.
  EXPECT_EQ(callbacks, GetParam().type == LoopType::Restart ? 3 : 2);
}

// Restart puts every item back to its start value, also those not playing
// yet in the new loop; Yoyo runs the last item back first.
INSTANTIATE_TEST_SUITE_P(Loops, SequenceLoopTest,
                         ::testing::Values(SequenceLoopCase{LoopType::Restart, 2.0f / 15.0f, 0.0f},
                                           SequenceLoopCase{LoopType::Yoyo, 1.0f, 13.0f / 15.0f}),
                         [](const auto& info) { return info.param.type == LoopType::Yoyo ? "Yoyo" : "Restart"; });

TEST_F(SequenceTest, PlacementIsClosedOnceItStartedAndStrayTweensAreRefused) {
  float x = 0.0f;
  Tween started = Tween::To(&x, 1.0f, 1.0f);
  Sequence s;
  s.Append(Tween::To(&x, 1.0f, 0.5f));
  // One frame is enough to start both the lone tween and the sequence, which the two refusals
  // below depend on.
  world.Frame();
  s.Append(Tween::To(&x, 5.0f, 0.5f));
  EXPECT_TRUE(world.LogContains("has started"));
  Sequence other;
  other.Append(started);
  EXPECT_TRUE(world.LogContains("must be new"));
  // The refused Append left the timeline alone; accepted, it would have made 1.0.
  EXPECT_FLOAT_EQ(s.Duration(), 0.5f);
}

}  // namespace
}  // namespace tr
