// Ref liveness, transforms, events, random numbers and the wall clock.
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/WallClock.h"
#include "tests/support/TestWorld.h"

namespace tr {
namespace {

// Instance is static and outlives any single world. The first marker to awake claims it and later
// ones leave it alone while that marker lives, so tests that create a Marker reset it at the end.
struct Marker : Component {
  static inline Ref<Marker> Instance;
  void Awake() override {
    if (!Instance) Instance = this;
  }
};

// The tolerance is absolute and applies to each component by itself, which suits the small
// coordinates used here.
bool Near(const glm::vec3& a, const glm::vec3& b) { return glm::all(glm::epsilonEqual(a, b, 1e-4f)); }

TEST(RefTest, EmptyAfterDestroyAndAfterReloadAndSlotsAreNotConfused) {
  test::TestWorld world;
  world.scene().RegisterBuilder(0, [](Scene& s) { s.CreateGameObject("m").AddComponent<Marker>(); });
  world.scene().LoadSceneImmediate(0);
  Ref<Marker> first = Marker::Instance;
  ASSERT_TRUE(first);
  // Unlike LoadSceneImmediate, this load is given a frame to take effect. The builder then runs
  // again, so a second Marker awakes while first still names the destroyed one.
  world.scene().LoadScene(0);
  world.Frame();
  EXPECT_FALSE(first);
  EXPECT_TRUE(first == nullptr);
  // The new scene's marker sees the old instance as absent and registers.
  ASSERT_TRUE(Marker::Instance);
  // One Ref is live and the other is empty, so they must differ even though both once named the
  // marker of scene 0.
  EXPECT_FALSE(Marker::Instance == first);
  // A new object reusing the freed slot does not revive the old Ref.
  CreateGameObject("other");
  EXPECT_FALSE(first);
  Marker::Instance.Reset();
}

TEST(RefTest, DereferencingAnEmptyRefAbortsWithTheTypeName) {
  Ref<Marker> empty;
  EXPECT_DEATH({ (void)empty->enabled(); }, "empty Ref");
}

// Lookups remember the cast per class: the second object of a class gets its
// own component, also through a base that does not start the object.
TEST(ComponentLookupTest, ACastRememberedForAClassFitsEveryObjectOfIt) {
  // Valued is not a Component, so it can only be found by casting across from the object. In Both
  // it is the second base, so its address differs from the component's, and a remembered cast has
  // to be applied to each object's own address.
  struct Valued {
    virtual ~Valued() = default;
    [[nodiscard]] virtual int Value() const = 0;
  };
  struct Both final : Component, Valued {
    explicit Both(int v) : v(v) {}
    int v;
    [[nodiscard]] int Value() const override { return v; }
  };
  test::TestWorld world;
  auto& a = CreateGameObject("a");
  auto& b = CreateGameObject("b");
  auto& plain = CreateGameObject("plain");
  Both& first = a.AddComponent<Both>(1);
  Both& second = b.AddComponent<Both>(2);
  plain.AddComponent<Marker>();
  // The first round fills the memory of casts and the second reads it. The plain object checks
  // that a failed lookup is remembered as a failure too.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(a.GetComponent<Valued>(), static_cast<Valued*>(&first));
    EXPECT_EQ(b.GetComponent<Valued>(), static_cast<Valued*>(&second));
    EXPECT_EQ(b.GetComponent<Valued>()->Value(), 2);
    EXPECT_EQ(plain.GetComponent<Valued>(), nullptr);
    EXPECT_EQ(plain.GetComponent<Both>(), nullptr);
  }
  // The order of the results is left open, so the values are summed: 1 + 2 = 3 holds only if both
  // objects were found once.
  std::vector<Valued*> all;
  world.scene().FindObjectsOfType(all);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0]->Value() + all[1]->Value(), 3);
  Marker::Instance.Reset();
}

TEST(TransformTest, ReparentingKeepsWorldPoseOnRequest) {
  test::TestWorld world;
  auto& parent = CreateGameObject("parent");
  parent.transform().SetLocalPosition({10, 0, 0});
  parent.transform().SetLocalEulerAngles({0, 90, 0});
  parent.transform().SetLocalScale(glm::vec3(2.0f));
  auto& child = CreateGameObject("child");
  // The child is 4 along world +z from the parent. Keeping that pose under a parent turned by 90
  // degrees and scaled by 2 gives a local offset of 4 / 2 = 2 along -x.
  child.transform().SetPosition({10, 0, 4});

  child.transform().SetParent(&parent.transform(), true);
  EXPECT_TRUE(Near(child.transform().position(), {10, 0, 4}));
  // +90 about y turns +z towards +x, so world +z is local -x.
  EXPECT_TRUE(Near(child.transform().localPosition(), {-2, 0, 0}));

  // Without the request to keep the world pose, the local values stay as they are and are now read
  // as world values, so the child jumps to (-2, 0, 0).
  child.transform().SetParent(nullptr, false);
  EXPECT_TRUE(Near(child.transform().position(), {-2, 0, 0}));

  auto& other = CreateGameObject("other", &parent.transform());
  // The local step of 1 is doubled by the parent's scale and turned towards +x, giving 10 + 2 =
  // 12. The forward direction must stay of unit length in spite of that scale.
  other.transform().SetLocalPosition({0, 0, 1});
  EXPECT_TRUE(Near(other.transform().position(), {12, 0, 0}));
  EXPECT_TRUE(Near(other.transform().forward(), {1, 0, 0}));
}

// A change marks stale matrices only down to nodes already stale, yet every
// watcher below hears of it and every version below grows, re-parenting
// included.
TEST(TransformTest, ChangesReachEveryStaleMatrixWatcherAndVersionBelow) {
  struct Counter final : TransformWatcher {
    int calls = 0;
    void TransformChanged(Transform&) override { ++calls; }
  };
  test::TestWorld world;
  auto& root = CreateGameObject("root");
  auto& mid = CreateGameObject("mid", &root.transform());
  auto& leaf = CreateGameObject("leaf", &mid.transform());
  leaf.transform().SetLocalPosition({0, 0, 1});
  Counter counter;
  // The watcher is added after the leaf's own first move, so that move is not counted and calls
  // starts from 0.
  leaf.transform().Watch(counter);
  Transform& t = leaf.transform();

  unsigned seen = t.version();
  for (float x : {1.0f, 2.0f, 3.0f}) {  // nothing reads the matrices between the first two moves
    root.transform().SetPosition({x, 0, 0});
    EXPECT_GT(t.version(), seen);
    seen = t.version();
    // Reading the position refreshes the matrices. Skipping the read at x = 1 leaves the leaf
    // stale when the second move comes, the case in which marking could stop early and miss the
    // watcher or the version.
    if (x > 1.5f) {
      EXPECT_TRUE(Near(t.position(), {x, 0, 1}));
    }
  }
  EXPECT_EQ(counter.calls, 3);

  // Under a fresh parent, whose own version is lower than the old chain's.
  auto& fresh = CreateGameObject("fresh");
  // Only mid is moved to another parent, yet the leaf two levels down must hear of it. Its version
  // has to keep growing, because whoever compares versions would otherwise take the new pose for
  // one already seen.
  mid.transform().SetParent(&fresh.transform(), false);
  EXPECT_GT(t.version(), seen);
  EXPECT_TRUE(Near(t.position(), {0, 0, 1}));
  EXPECT_EQ(counter.calls, 4);
  root.transform().SetPosition({5, 0, 0});  // no longer above the leaf
  EXPECT_EQ(counter.calls, 4);
  fresh.transform().SetLocalPosition({0, 2, 0});
  EXPECT_EQ(counter.calls, 5);
  EXPECT_TRUE(Near(t.position(), {0, 2, 1}));

  // Removing the watcher ends the calls only; the leaf still follows its parent, as the last
  // position shows.
  leaf.transform().Unwatch(counter);
  fresh.transform().SetLocalPosition({0, 3, 0});
  EXPECT_EQ(counter.calls, 5);
  EXPECT_TRUE(Near(t.position(), {0, 3, 1}));
}

TEST(TransformTest, EulerAnglesRoundTripAndRotateAboutWorldAxis) {
  test::TestWorld world;
  auto& obj = CreateGameObject("o");
  obj.transform().SetLocalEulerAngles({30, 45, 10});
  EXPECT_TRUE(Near(obj.transform().localEulerAngles(), {30, 45, 10}));
  obj.transform().SetLocalEulerAngles({0, 0, 0});
  // A quarter turn about world z carries the up direction from +y to -x.
  obj.transform().Rotate({0, 0, 90}, Space::World);
  EXPECT_TRUE(Near(obj.transform().up(), {-1, 0, 0}));
}

TEST(TransformTest, DeactivatingParentMakesChildrenInactiveInHierarchy) {
  test::TestWorld world;
  auto& a = CreateGameObject("a");
  auto& b = CreateGameObject("b", &a.transform());
  auto& c = CreateGameObject("c", &b.transform());
  // Only a's own flag is cleared. b and c are inactive through their ancestors, so detaching c
  // makes it active again without a SetActive call.
  a.SetActive(false);
  EXPECT_FALSE(c.activeInHierarchy());
  c.transform().SetParent(nullptr);
  EXPECT_TRUE(c.activeInHierarchy());
  // By default Find passes over objects that are inactive in the hierarchy; the second argument
  // includes them.
  EXPECT_EQ(world.scene().Find("b"), nullptr);
  EXPECT_EQ(world.scene().Find("b", true), &b);
}

TEST(EventTest, HandlersAddedOrRemovedWhileRaisingAreSafe) {
  Event<int> e;
  std::vector<int> got;
  // The token is captured by reference because the first handler is added before the second one
  // has a token.
  Event<int>::Token second = 0;
  e.Add([&](int v) {
    got.push_back(v);
    e.Remove(second);
    e.Add([&](int w) { got.push_back(100 + w); });
  });
  second = e.Add([&](int v) { got.push_back(-v); });
  // The first handler removes the second before its turn, so -1 never appears. The handler it adds
  // must wait for the next raise, so 101 does not appear either.
  e.Invoke(1);
  EXPECT_EQ(got, (std::vector<int>{1}));
  got.clear();
  // Now the handler added in the first raise runs and gives 100 + 2 = 102. Removing the same token
  // again must do no harm, and the handler added in this raise stays silent.
  e.Invoke(2);
  EXPECT_EQ(got, (std::vector<int>{2, 102}));
}

TEST(RandomTest, SeededRangesStayInBoundsAndReplay) {
  Random::Seed(7);
  std::vector<int> a;
  for (int i = 0; i < 1000; ++i) {
    const int v = Random::Range(0, 5);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 5);
    a.push_back(v);
    const float f = Random::Range(-1.0f, 1.0f);
    ASSERT_GE(f, -1.0f);
    ASSERT_LE(f, 1.0f);
  }
  // An integer range excludes its upper end, so this one is empty and yields the lower bound.
  EXPECT_EQ(Random::Range(3, 3), 3);
  Random::Seed(7);
  // The replay must draw in the same order as the first loop, including the unused float, because
  // both kinds of draw advance the same generator.
  for (int i = 0; i < 1000; ++i) {
    ASSERT_EQ(Random::Range(0, 5), a[static_cast<std::size_t>(i)]);
    (void)Random::Range(-1.0f, 1.0f);
  }
}

TEST(WallClockTest, InjectedClockMovesAcrossDaysAndParsesStrictly) {
  // The clock is shared by the whole process, hence UseSystem at the end. Adding 45 s to 23:59:30
  // crosses minute, day and year at once; going back 366 days from 2027-01-01 passes all 365 days
  // of 2026 and lands on 2025-12-31.
  WallClock::Set({2026, 12, 31, 23, 59, 30});
  WallClock::Advance(45);
  EXPECT_EQ(WallClock::Now(), (DateTime{2027, 1, 1, 0, 0, 15}));
  WallClock::Advance(-86400.0 * 366);
  EXPECT_EQ(WallClock::Now().year, 2025);
  DateTime t;
  EXPECT_TRUE(WallClock::Parse("2024-02-29T06:07:08", t));
  EXPECT_EQ(t, (DateTime{2024, 2, 29, 6, 7, 8}));
  for (const char* bad : {"2023-02-29T00:00:00", "2024-13-01T00:00:00", "2024-01-01 00:00:00",
                          "2024-01-01T24:00:00", "2024-01-01T00:00:00Z", "yesterday"})
    EXPECT_FALSE(WallClock::Parse(bad, t)) << bad;
  EXPECT_EQ(WallClock::Format({2024, 2, 9, 6, 7, 8}), "2024-02-09T06:07:08");
  WallClock::UseSystem();
}

TEST(TimeTest, StallIsCappedAndFixedStepsFollowScaledTime) {
  test::TestWorld world;
  struct Counter : EngineSystem {
    int steps = 0;
    void FixedStep(float) override { ++steps; }
  } counter;
  world.engine().AddSystem(counter);
  // A stall of 5 s counts as 1/3 s, which at 60 fixed steps per second makes 20 steps instead of
  // 300.
  world.engine().Frame(5.0);
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime, 1.0f / 3.0f);
  EXPECT_EQ(counter.steps, 20);
  counter.steps = 0;
  world.Frames(60);
  EXPECT_EQ(counter.steps, 60);
  Time::timeScale = 0.0f;
  world.Frames(10);
  EXPECT_EQ(counter.steps, 60);
  // The engine was given the local object itself, so it is taken out before it goes out of scope.
  world.engine().RemoveSystem(counter);
}

}  // namespace
}  // namespace tr
