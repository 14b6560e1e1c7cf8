// Routine timing: first step in the starting frame, waits in scaled time,
// time scale 0 freezing them, children, and stopping with the host.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "tests/support/TestWorld.h"

namespace tr {
namespace {

struct Host : Component {};

class RoutineTest : public ::testing::Test {
 protected:
  // Members are initialised in this order: the world must exist before an object can be created in
  // it, and the object before its component.
  test::TestWorld world;
  GameObject& obj = CreateGameObject("host");
  Host& host = obj.AddComponent<Host>();
  std::vector<std::string> steps;

  // The body does not run until the routine is started, so each begin entry marks the frame of the
  // start. The argument is copied into the coroutine and outlives the call.
  Routine Waiter(float seconds) {
    steps.push_back("begin@" + std::to_string(Time::frameCount));
    co_await WaitForSeconds{seconds};
    steps.push_back("end@" + std::to_string(Time::frameCount));
  }
};

TEST_F(RoutineTest, FirstStepRunsInsideStartAndWaitsCountScaledTime) {
  world.Frame();  // frame 1
  host.StartRoutine(Waiter(0.1f));
  EXPECT_EQ(steps, (std::vector<std::string>{"begin@1"}));
  world.Frames(5);  // frames 2..6: 5/60 s passed
  EXPECT_EQ(steps.size(), 1u);
  world.Frame();  // frame 7: 6/60 s = 0.1 s
  EXPECT_EQ(steps.back(), "end@7");
}

TEST_F(RoutineTest, TimeScaleZeroFreezesWaitsAndHalfSpeedDoublesThem) {
  // Two real seconds at scale 0 add nothing to the wait. At half speed 0.98 s counts as 0.49 s,
  // just short of 0.5, and a further 0.05 s brings it to 0.515.
  host.StartRoutine(Waiter(0.5f));
  Time::timeScale = 0.0f;
  world.Seconds(2.0);
  EXPECT_EQ(steps.size(), 1u);
  Time::timeScale = 0.5f;
  world.Seconds(0.98);
  EXPECT_EQ(steps.size(), 1u);
  world.Seconds(0.05);
  EXPECT_EQ(steps.size(), 2u);
}

TEST_F(RoutineTest, WaitOfZeroAndNextFrameResumeInTheNextFrame) {
  // The captures live in the lambda object and not in the coroutine, so the lambda needs a name
  // and must outlive the routine. Starting a temporary lambda would leave the resumed body with
  // dangling references.
  auto r = [&]() -> Routine {
    co_await WaitForSeconds{0.0f};
    steps.push_back("zero@" + std::to_string(Time::frameCount));
    co_await NextFrame{};
    steps.push_back("next@" + std::to_string(Time::frameCount));
  };
  world.Frame();
  host.StartRoutine(r());
  // The body has already run up to its first wait; a wait of zero still gives up the rest of the
  // current frame.
  EXPECT_TRUE(steps.empty());
  world.Frame();
  world.Frame();
  EXPECT_EQ(steps, (std::vector<std::string>{"zero@2", "next@3"}));
}

TEST_F(RoutineTest, EndOfFrameResumesAfterLateUpdateOfTheSameFrame) {
  struct Late : Component {
    std::vector<std::string>* log;
    void LateUpdate() override { log->push_back("late"); }
  };
  // The pointer has no initial value, so it must be set before the first LateUpdate.
  obj.AddComponent<Late>().log = &steps;
  auto r = [&]() -> Routine {
    co_await EndOfFrame{};
    steps.push_back("eof@" + std::to_string(Time::frameCount));
    co_await EndOfFrame{};
    steps.push_back("eof@" + std::to_string(Time::frameCount));
  };
  world.Frame();  // frame 1 (Late starts)
  // Drops the entry Late made in frame 1, so the list below covers frames 2 and 3 only.
  steps.clear();
  host.StartRoutine(r());
  // The second wait begins at the end of frame 2 and must not be met by that same end of frame, so
  // it resumes in frame 3.
  world.Frame();
  world.Frame();
  EXPECT_EQ(steps, (std::vector<std::string>{"late", "eof@2", "late", "eof@3"}));
}

TEST_F(RoutineTest, AwaitingAChildResumesWhenTheChildEnds) {
  auto parent = [&]() -> Routine {
    steps.push_back("parent");
    // The child takes its first step within the parent's start. Its 0.05 s are 3 frames, so it
    // ends in frame 4, and the parent goes on in that same frame.
    co_await Waiter(0.05f);
    steps.push_back("after@" + std::to_string(Time::frameCount));
  };
  world.Frame();
  host.StartRoutine(parent());
  EXPECT_EQ(steps, (std::vector<std::string>{"parent", "begin@1"}));
  world.Frames(3);
  EXPECT_EQ(steps, (std::vector<std::string>{"parent", "begin@1", "end@4", "after@4"}));
}

TEST_F(RoutineTest, StoppedWithTheHostDestroyedOrDeactivated) {
  const RoutineId a = host.StartRoutine(Waiter(0.1f));
  EXPECT_TRUE(world.scene().routines().IsRunning(a));
  // Deactivation stops the routine at once and for good: activating the object again does not
  // resume it, so no end entry follows.
  obj.SetActive(false);
  EXPECT_FALSE(world.scene().routines().IsRunning(a));
  obj.SetActive(true);
  world.Seconds(0.5);
  EXPECT_EQ(steps.size(), 1u);

  const RoutineId b = host.StartRoutine(Waiter(0.1f));
  Destroy(obj);
  world.Frame();
  EXPECT_FALSE(world.scene().routines().IsRunning(b));
  world.Seconds(0.5);
  EXPECT_EQ(steps.size(), 2u);  // two "begin"s, no "end"
  EXPECT_EQ(world.scene().routines().count(), 0u);
}

TEST_F(RoutineTest, StopRoutineStopsItsChildAndARoutineMayDestroyItsOwnHost) {
  auto parent = [&]() -> Routine { co_await Waiter(1.0f); };
  const RoutineId id = host.StartRoutine(parent());
  // Only the parent's id is known here, so the child must be stopped through it. Waiting 2 s,
  // longer than the child's 1 s, would reveal a survivor.
  host.StopRoutine(id);
  world.Seconds(2.0);
  EXPECT_EQ(steps, (std::vector<std::string>{"begin@0"}));

  auto selfDestroy = [&]() -> Routine {
    co_await NextFrame{};
    Destroy(obj);
    // The routine is stopped while its own code is on the stack, so its frame has to stay alive
    // until the next suspension. The line after this one still runs; the one after the wait does
    // not.
    obj.SetActive(false);  // stops this very routine while it runs
    steps.push_back("still here");
    co_await NextFrame{};
    steps.push_back("never");
  };
  host.StartRoutine(selfDestroy());
  world.Frames(3);
  EXPECT_EQ(steps.back(), "still here");
}

TEST_F(RoutineTest, StartOnAnInactiveObjectIsRefused) {
  obj.SetActive(false);
  // An id of 0 means that no routine was started. Not even the first step ran, since steps stays
  // empty.
  EXPECT_EQ(host.StartRoutine(Waiter(0.1f)), 0u);
  EXPECT_TRUE(steps.empty());
  EXPECT_TRUE(world.LogContains("inactive"));
}

TEST_F(RoutineTest, WaitUntilChecksFromTheNextFrame) {
  bool go = false;
  auto r = [&]() -> Routine {
    co_await WaitUntil{[&] { return go; }};
    steps.push_back("go@" + std::to_string(Time::frameCount));
  };
  host.StartRoutine(r());
  world.Frames(3);
  EXPECT_TRUE(steps.empty());
  // The condition reads go by reference. The change falls between frames 3 and 4, so the check in
  // frame 4 is the first to see it.
  go = true;
  world.Frame();
  EXPECT_EQ(steps, (std::vector<std::string>{"go@4"}));
}

}  // namespace
}  // namespace tr
