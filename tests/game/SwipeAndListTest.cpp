// Swipe classification from queued pointer input, the observed list's
// events, and the lazily found singleton.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "game/utilities/ObservedList.h"
#include "game/utilities/Singleton.h"
#include "game/utilities/SwipeGesture.h"
#include "tests/support/TestWorld.h"

using namespace tr;

// At global scope so the logged type name is plain.
class SingletonProbe : public Singleton<SingletonProbe> {};

namespace {

// One OnSwipe call, its fields in the order of the event's arguments, so a handler can store them
// with a single braced push_back.
struct Swiped {
  std::string direction;
  glm::vec3 swipeRotation, playerRotation;
};

// OnSwipe and the input queue are static and outlive each test, so both are emptied before and
// after. A handler left behind would write into a destroyed fixture, because it captures this.
class SwipeGestureTest : public ::testing::Test {
 protected:
  SwipeGestureTest() {
    Input::Reset();
    SwipeGesture::OnSwipe.Clear();
    // The constructor body runs after the members are built, so the detector already exists when
    // this frame runs.
    world.Frame();  // the detector has started
  }
  ~SwipeGestureTest() override {
    SwipeGesture::OnSwipe.Clear();
    Input::Reset();
  }
  void Listen() {
    // Keeps this in a static event; the destructor's Clear must run before swipes is gone.
    SwipeGesture::OnSwipe.Add([this](const std::string& d, glm::vec3 s, glm::vec3 p) { swipes.push_back({d, s, p}); });
  }
  // Press at `from`, release at `to` after `frames` frames of 1/60 s; the
  // points are screen coordinates with +y up, as the detector sees them.
  void Stroke(glm::vec2 from, glm::vec2 to, int frames) {
    // The queue takes y measured downwards from the top edge, hence the flip against
    // Screen::height, here and for the release.
    Input::PushPointerDown({from.x, Screen::height - from.y});
    world.Frame();
    // The press is seen in the frame above and the release in the one below, so they lie exactly
    // `frames` frames apart. With 6 that is 0.1 s; with 1 this call runs no frame and the gap is
    // 1/60 s.
    world.Frames(frames - 1);
    Input::PushPointerUp({to.x, Screen::height - to.y});
    world.Frame();
  }

  // Must stay above detector: members are built in declaration order, and the detector's
  // initializer creates a game object that belongs in this world.
  test::TestWorld world;
  SwipeGesture& detector = CreateGameObject("swipe").AddComponent<SwipeGesture>();
  std::vector<Swiped> swipes;
};

struct StrokeCase {
  const char* what;
  glm::vec2 delta;
  int frames;
  const char* direction;  // "" = no swipe
};

// Offset of the given length, counterclockwise from +x with +y up. AtDegrees(136, 100) is about
// (-71.9, 69.5): x is the larger part, so the stroke counts as left, while 134 degrees swaps the
// sizes and counts as up.
glm::vec2 AtDegrees(float degrees, float length) {
  const float r = glm::radians(degrees);
  return {std::cos(r) * length, std::sin(r) * length};
}

TEST_F(SwipeGestureTest, ClassifiesStrokesBySpeedLengthAndAngle) {
  Listen();
  // The rows sit on both sides of each limit and isolate one reason at a time. 49 px in 0.1 s is
  // 490 px/s, just too slow. 20 px in one frame is 1200 px/s, so there the length alone rejects
  // it. The diagonals cover 141 px at about 1414 px/s, so only their angle rules them out.
  const StrokeCase cases[] = {
      {"100 px right in 0.1 s (1000 px/s)", {100, 0}, 6, "right"},
      {"100 px right in 0.25 s (400 px/s)", {100, 0}, 15, ""},
      {"490 px/s", {49, 0}, 6, ""},
      {"510 px/s", {51, 0}, 6, "right"},
      {"exact diagonal", {100, 100}, 6, ""},
      {"exact diagonal up-left", {-100, -100}, 6, ""},
      {"exactly 20 px, fast", {20, 0}, 1, ""},
      {"21 px, fast", {21, 0}, 1, "right"},
      {"44 degrees towards +y", AtDegrees(44, 100), 6, "right"},
      {"46 degrees towards +y", AtDegrees(46, 100), 6, "up"},
      {"along +y", {0, 100}, 6, "up"},
      {"along -y", {0, -100}, 6, "down"},
      {"along -x", {-100, 0}, 6, "left"},
      {"136 degrees", AtDegrees(136, 100), 6, "left"},
      {"134 degrees", AtDegrees(134, 100), 6, "up"},
      {"-46 degrees", AtDegrees(-46, 100), 6, "down"},
  };
  const glm::vec2 origin(300, 500);
  for (const StrokeCase& c : cases) {
    // Emptied per case, so the count below belongs to this stroke alone.
    swipes.clear();
    Stroke(origin, origin + c.delta, c.frames);
    // Looks at the first character, because comparing a const char* with "" would compare
    // addresses.
    if (*c.direction == '\0') {
      EXPECT_TRUE(swipes.empty()) << c.what << ": got " << (swipes.empty() ? "" : swipes[0].direction);
    } else {
      // ASSERT rather than EXPECT, since the next line indexes swipes[0]; a failure here ends the
      // whole test, not just this case.
      ASSERT_EQ(swipes.size(), 1u) << c.what;
      EXPECT_EQ(swipes[0].direction, c.direction) << c.what;
    }
    // A frame without pointer events separates this release from the next press.
    world.Frame();
  }
}

TEST_F(SwipeGestureTest, EachDirectionCarriesItsRotations) {
  Listen();
  struct Expect {
    glm::vec2 delta;
    Swiped swiped;
  };
  // Sideways swipes carry the same rotation twice. Vertical ones differ: up has 90 about x as
  // swipe rotation but none for the player, and down has -90 about x against 180 about z.
  const Expect cases[] = {{{100, 0}, {"right", {0, 0, -90}, {0, 0, -90}}},
                          {{-100, 0}, {"left", {0, 0, 90}, {0, 0, 90}}},
                          {{0, 100}, {"up", {90, 0, 0}, {0, 0, 0}}},
                          {{0, -100}, {"down", {-90, 0, 0}, {0, 0, 180}}}};
  for (const Expect& c : cases) {
    swipes.clear();
    Stroke({200, 200}, glm::vec2(200, 200) + c.delta, 6);
    ASSERT_EQ(swipes.size(), 1u) << c.swiped.direction;
    EXPECT_EQ(swipes[0].direction, c.swiped.direction);
    // Compared exactly, without a tolerance, so the detector has to pass on these very values.
    EXPECT_EQ(swipes[0].swipeRotation, c.swiped.swipeRotation) << c.swiped.direction;
    EXPECT_EQ(swipes[0].playerRotation, c.swiped.playerRotation) << c.swiped.direction;
  }
}

TEST_F(SwipeGestureTest, WithoutAListenerNoInputIsRead) {
  // 190 px in 0.1 s would be a clear swipe to the right if anyone listened. Both positions staying
  // at zero shows that the detector did not even look at the pointer.
  Stroke({10, 10}, {200, 10}, 6);
  EXPECT_EQ(detector.startPos, glm::vec2(0.0f));
  EXPECT_EQ(detector.endPos, glm::vec2(0.0f));

  // A press made before anyone listened is not the start of a stroke.
  Input::PushPointerDown({10, 10});
  // This frame uses up the press while OnSwipe is still empty.
  world.Frame();
  Listen();
  // With the release frame this makes 6 frames since the press, so distance and speed would pass;
  // the missed press is the sole reason that no swipe follows.
  world.Frames(5);
  Input::PushPointerUp({200, 10});
  world.Frame();
  EXPECT_TRUE(swipes.empty());
}

TEST_F(SwipeGestureTest, PressAndReleaseInOneFrameIsAPressOnly) {
  Listen();
  Input::PushPointerDown({10, 10});
  Input::PushPointerUp({200, 10});
  // The queued points lie 190 px apart, yet both events wait for the same frame, and a single
  // frame does not report both.
  world.Frame();
  EXPECT_TRUE(swipes.empty());
  world.Frame();  // the release shows now, where the press was seen: no length
  EXPECT_TRUE(swipes.empty());
}

TEST_F(SwipeGestureTest, ListenerRemovedStopsTheDetector) {
  const auto token = SwipeGesture::OnSwipe.Add([this](const std::string& d, glm::vec3, glm::vec3) {
    swipes.push_back({d, {}, {}});
  });
  Stroke({0, 0}, {100, 0}, 6);
  EXPECT_EQ(swipes.size(), 1u);
  // The token names this one handler, unlike Clear, which drops them all.
  SwipeGesture::OnSwipe.Remove(token);
  // The same stroke that counted before, so an unchanged size of 1 comes from the removal.
  Stroke({0, 0}, {100, 0}, 6);
  EXPECT_EQ(swipes.size(), 1u);
}

// ---- ObservedList ----

struct Counts {
  int updated = 0;
  std::vector<int> changed;
};

// Both handlers keep a reference to counts, so it has to live for as long as the list may raise
// events.
void Watch(ObservedList<int>& list, Counts& counts) {
  list.Updated.Add([&counts] { ++counts.updated; });
  list.Changed.Add([&counts](int index) { counts.changed.push_back(index); });
}

// One operation with the contents before and after. The std::function type lets the generic
// lambdas of the table bind to ObservedList<int>.
struct ListCase {
  const char* what;
  std::vector<int> before;
  std::function<void(ObservedList<int>&)> op;
  std::vector<int> after;
};

TEST(ObservedList, EveryOperationRaisesUpdatedOnceAfterChanging) {
  // Captured by reference in the AddRange and InsertRange rows, so it must outlive the table.
  const std::vector<int> more{7, 8};
  const ListCase cases[] = {
      {"Add", {1, 2}, [](auto& l) { l.Add(3); }, {1, 2, 3}},
      {"Remove first equal", {1, 2, 1}, [](auto& l) { l.Remove(1); }, {2, 1}},
      {"Remove absent", {1, 2}, [](auto& l) { l.Remove(9); }, {1, 2}},
      {"AddRange", {1}, [&](auto& l) { l.AddRange(more); }, {1, 7, 8}},
      {"RemoveRange", {1, 2, 3, 4}, [](auto& l) { l.RemoveRange(1, 2); }, {1, 4}},
      {"RemoveRange of none", {1, 2}, [](auto& l) { l.RemoveRange(2, 0); }, {1, 2}},
      {"Clear", {1, 2}, [](auto& l) { l.Clear(); }, {}},
      {"Clear of empty", {}, [](auto& l) { l.Clear(); }, {}},
      {"Insert at front", {1, 2}, [](auto& l) { l.Insert(0, 5); }, {5, 1, 2}},
      {"Insert at end", {1, 2}, [](auto& l) { l.Insert(2, 5); }, {1, 2, 5}},
      {"InsertRange", {1, 2}, [&](auto& l) { l.InsertRange(1, more); }, {1, 7, 8, 2}},
      {"RemoveAll", {1, 2, 3, 4}, [](auto& l) { l.RemoveAll([](int v) { return v % 2 == 0; }); }, {1, 3}},
  };
  for (const ListCase& c : cases) {
    ObservedList<int> list;
    // Filled before Watch, otherwise these Add calls would be counted too.
    for (int v : c.before) list.Add(v);
    Counts counts;
    Watch(list, counts);
    std::vector<int> seen;
    // Copies the contents at the moment Updated is raised; a list that raised first and changed
    // afterwards would leave the old contents here.
    list.Updated.Add([&] { seen = list.items(); });
    c.op(list);
    EXPECT_EQ(list.items(), c.after) << c.what;
    // One event per call, whatever the number of elements: RemoveAll drops 2 and 4 but raises
    // once, and calls that change nothing, such as Remove(9) on {1, 2}, raise once as well.
    EXPECT_EQ(counts.updated, 1) << c.what;
    EXPECT_EQ(seen, c.after) << c.what << ": raised before the change";
    EXPECT_TRUE(counts.changed.empty()) << c.what;
  }
}

TEST(ObservedList, WritingAnElementRaisesChangedWithItsIndexOnly) {
  ObservedList<int> list;
  list.AddRange(std::vector<int>{4, 5, 6});
  Counts counts;
  Watch(list, counts);
  int seen = 0;
  // Runs after the element is written, so it reads 50 and then 60. It also reads through the
  // non-const operator[]; if reading raised Changed, this handler would call itself without end.
  list.Changed.Add([&](int index) { seen = list[index]; });
  list[1] = 50;
  list.Set(2, 60);
  EXPECT_EQ(list.items(), (std::vector<int>{4, 50, 60}));
  EXPECT_EQ(counts.changed, (std::vector<int>{1, 2}));
  EXPECT_EQ(seen, 60);
  EXPECT_EQ(counts.updated, 0);
  // Reading raises nothing.
  const int read = list[0];
  EXPECT_EQ(read, 4);
  // as_const picks the const operator[], so both ways of reading are covered.
  EXPECT_EQ(std::as_const(list)[1], 50);
  EXPECT_EQ(counts.changed.size(), 2u);
}

TEST(ObservedList, IndexOutsideTheListThrowsAndRaisesNothing) {
  ObservedList<int> list;
  list.AddRange(std::vector<int>{1, 2});
  Counts counts;
  Watch(list, counts);
  // With two elements Set accepts 0 and 1. Insert also accepts 2, the end position, so 3 is its
  // first bad index.
  EXPECT_THROW(list.Set(2, 0), std::out_of_range);
  EXPECT_THROW(list[-1] = 0, std::out_of_range);
  EXPECT_THROW(list.Insert(3, 0), std::out_of_range);
  // Would need indices 1 and 2, one past the end. The empty range (2, 0) on two elements is
  // allowed, as the table above shows.
  EXPECT_THROW(list.RemoveRange(1, 2), std::out_of_range);
  EXPECT_THROW(list.RemoveRange(0, -1), std::out_of_range);
  // A rejected call leaves the contents as they were, without a partial removal.
  EXPECT_EQ(list.items(), (std::vector<int>{1, 2}));
  EXPECT_EQ(counts.updated, 0);
  EXPECT_TRUE(counts.changed.empty());
}

TEST(ObservedList, RaisingWithoutListenersIsSafe) {
  // Add and Clear go through Updated and the element write through Changed, so both events are
  // raised with no handler.
  ObservedList<std::string> list;
  list.Add("a");
  list[0] = "b";
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

// ---- Singleton ----

TEST(Singleton, FindsTheFirstActiveInstanceOnDemandAndLogsWhenThereIsNone) {
  test::TestWorld world;
  const std::string missing = "An instance of SingletonProbe is needed in the scene, but there is none.";
  EXPECT_FALSE(SingletonProbe::Instance());
  // A miss is not remembered: the second call searches and logs again.
  EXPECT_FALSE(SingletonProbe::Instance());
  EXPECT_EQ(std::count(world.log().begin(), world.log().end(), missing), 2) << "once per call";

  auto& hidden = CreateGameObject("hidden");
  hidden.SetActive(false);
  hidden.AddComponent<SingletonProbe>();
  EXPECT_FALSE(SingletonProbe::Instance()) << "inactive objects are not searched";

  auto& first = CreateGameObject("first").AddComponent<SingletonProbe>();
  auto& second = CreateGameObject("second").AddComponent<SingletonProbe>();
  // Drops the messages of the three misses, so an empty log below means that this lookup
  // succeeded.
  world.ClearLog();
  EXPECT_EQ(SingletonProbe::Instance(), &first);
  EXPECT_TRUE(world.log().empty());

  Destroy(first.gameObject());
  world.Frame();
  // The hidden instance is older but still inactive, so the search passes over it and reaches
  // second.
  EXPECT_EQ(SingletonProbe::Instance(), &second) << "a destroyed instance is searched for again";
}

}  // namespace
