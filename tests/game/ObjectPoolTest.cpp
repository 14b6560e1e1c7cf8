// The object pool: preload order, lookup by name among inactive copies,
// growth, destruction, and copies that wake only when borrowed.
#include <gtest/gtest.h>

#include <map>

#include "engine/core/Engine.h"
#include "game/utilities/ObjectPool.h"
#include "tests/support/TestWorld.h"

using namespace tr;

namespace {

// Counts its wake-ups, so a test can see when a pooled copy first woke.
struct Waker : Component {
  // Shared by all copies in the process, which is why the fixture's constructor sets it back to 0
  // for each test.
  static inline int awakes = 0;
  void Awake() override { ++awakes; }
};

// The tag is captured by value because the build function outlives this call: the pool runs it
// again for each copy it makes. The tag also tells apart two templates that share a name.
Template MakeTemplate(std::string name, std::string tag = "Untagged") {
  return Template{std::move(name), [tag](GameObject& root) {
                    root.SetTag(tag);
                    root.AddComponent<Waker>();
                  }};
}

class ObjectPoolTest : public ::testing::Test {
 protected:
  ObjectPoolTest() { Waker::awakes = 0; }

  // Outside a BeginBuild/EndBuild pair the pool wakes within AddComponent, so with autoPreload its
  // copies already exist when this returns.
  ObjectPool& AddPool(std::vector<Template> prefabs, int preload = 1, bool autoPreload = true) {
    return CreateGameObject("pool").AddComponent<ObjectPool>(std::move(prefabs), preload, autoPreload);
  }
  static std::vector<std::string> Names(const ObjectPool& pool) {
    std::vector<std::string> names;
    for (const auto& ref : pool.list()) names.push_back(ref->name());
    return names;
  }

  test::TestWorld world;
  Template popUp = MakeTemplate("PopUp");
  Template purchased = MakeTemplate("Purchased");
};

TEST_F(ObjectPoolTest, PreloadMakesEachTemplatesCopiesInOrderInactiveUnderThePool) {
  // Settings assigned as scene data, inside the build, before the pool wakes.
  Scene& scene = world.scene();
  // Holds back the pool's wake-up until EndBuild. Otherwise it would wake inside AddComponent,
  // before the two fields below are set, and preload from an empty template list.
  scene.BeginBuild();
  auto& pool = CreateGameObject("pool").AddComponent<ObjectPool>();
  pool.prefabs = {popUp, purchased};
  pool.noOfPreloadObjects = 3;
  scene.EndBuild();

  EXPECT_EQ(Names(pool), (std::vector<std::string>{"PopUp", "PopUp", "PopUp", "Purchased", "Purchased", "Purchased"}));
  EXPECT_EQ(pool.count(), 6);
  for (const auto& ref : pool.list()) {
    EXPECT_FALSE(ref->activeSelf());
    EXPECT_EQ(ref->transform().parent(), &pool.transform());
  }
  EXPECT_EQ(Waker::awakes, 0) << "filling the pool must not wake the copies";
}

TEST_F(ObjectPoolTest, HandsOutTheFirstFreeCopyAndGrowsByOneWhenAllAreBorrowed) {
  auto& pool = AddPool({popUp, purchased}, 2);
  GameObject& first = pool.Pool(popUp);
  EXPECT_EQ(&first, pool.list()[0].get());
  // Asking for a copy does not reserve it; being active is what marks it as borrowed. A caller
  // must activate its copy before the next request for that name, or both get the same object.
  EXPECT_EQ(&pool.Pool(popUp), &first) << "not activated, so still free";

  first.SetActive(true);
  EXPECT_EQ(Waker::awakes, 1) << "a copy wakes when borrowed";
  GameObject& second = pool.Pool(popUp);
  EXPECT_EQ(&second, pool.list()[1].get());
  second.SetActive(true);

  // Both PopUp copies are active. The two free Purchased copies do not match the name, so the pool
  // goes from 4 to 5 with the new copy at the end.
  GameObject& grown = pool.Pool(popUp);
  EXPECT_EQ(pool.count(), 5);
  EXPECT_EQ(pool.list().back().get(), &grown);
  EXPECT_EQ(grown.name(), "PopUp");
  EXPECT_FALSE(grown.activeSelf());
  EXPECT_EQ(grown.transform().parent(), &pool.transform());

  // Giving a copy back is deactivating it.
  first.SetActive(false);
  // The grown copy is inactive too, but the search runs from the front of the list and finds this
  // one first.
  EXPECT_EQ(&pool.Pool(popUp), &first);
  EXPECT_EQ(pool.count(), 5);
}

TEST_F(ObjectPoolTest, CopiesAreMatchedByNameNotByTemplate) {
  const Template twin = MakeTemplate("PopUp", "Twin");
  auto& pool = AddPool({popUp, twin});
  EXPECT_EQ(pool.count(), 2);
  // The first free copy named PopUp was built from the other template, so its tag is not "Twin".
  // Templates in one pool need distinct names to be told apart.
  GameObject& got = pool.Pool(twin);
  EXPECT_EQ(got.tag(), "Untagged") << "the copy of the other template with the same name";
  EXPECT_EQ(&got, pool.list()[0].get());
}

TEST_F(ObjectPoolTest, IndexAndFirstPrefabLookups) {
  auto& pool = AddPool({popUp, purchased});
  EXPECT_EQ(pool.firstPrefab().name, "PopUp");
  // With one copy preloaded for each template, a template's index and its copy's place in the list
  // coincide.
  EXPECT_EQ(pool.Pool(1), pool.list()[1]);
  EXPECT_EQ(pool.PoolFirstPrefab(), pool.list()[0]);

  world.ClearLog();
  // An index outside the list gives an empty Ref and a log line, and does not grow the pool.
  EXPECT_FALSE(pool.Pool(2));
  EXPECT_FALSE(pool.Pool(-1));
  EXPECT_TRUE(world.LogContains("no template at index 2"));
  EXPECT_EQ(pool.count(), 2);
}

TEST_F(ObjectPoolTest, PoolRandomlyPicksEveryTemplate) {
  auto& pool = AddPool({popUp, purchased});
  std::map<std::string, int> picks;
  for (int i = 0; i < 400; ++i) ++picks[pool.PoolRandomly()->name()];
  // With even odds over 400 picks the standard deviation is 10, so a margin of 40 is four
  // deviations and a chance failure is very unlikely.
  EXPECT_NEAR(picks["PopUp"], 200, 40);
  EXPECT_NEAR(picks["Purchased"], 200, 40);
  EXPECT_EQ(pool.count(), 2) << "nothing was borrowed, so nothing grew";
}

TEST_F(ObjectPoolTest, EmptyTemplateListGivesAnEmptyPoolThatHandsOutNothing) {
  auto& pool = AddPool({}, 3);
  EXPECT_EQ(pool.count(), 0);
  // These lookups return a Ref, which can be empty; callers have to test it before use.
  EXPECT_FALSE(pool.PoolRandomly());
  EXPECT_FALSE(pool.PoolFirstPrefab());
  EXPECT_FALSE(pool.firstPrefab().valid());
  EXPECT_EQ(pool.count(), 0);
}

TEST_F(ObjectPoolTest, DestroyObjectsEmptiesThePoolAndTheNextPoolCreates) {
  auto& pool = AddPool({popUp}, 3);
  // A copy of the list, since DestroyObjects clears the pool's own. The pool counts 0 at once, but
  // the objects last until the end of the frame, hence the Frame call before they are checked.
  const std::vector<Ref<GameObject>> old = pool.list();
  pool.DestroyObjects();
  EXPECT_EQ(pool.count(), 0);
  world.Frame();
  for (const auto& ref : old) EXPECT_FALSE(ref);
  GameObject& fresh = pool.Pool(popUp);
  EXPECT_EQ(pool.count(), 1);
  EXPECT_EQ(fresh.name(), "PopUp");
}

TEST_F(ObjectPoolTest, DestroyObjectRemovesJustThatCopy) {
  auto& pool = AddPool({popUp}, 3);
  // Held as a separate Ref because removing the copy changes the list that this element sits in.
  Ref<GameObject> middle = pool.list()[1];
  pool.DestroyObject(*middle);
  EXPECT_EQ(pool.count(), 2);
  for (const auto& ref : pool.list()) EXPECT_NE(ref, middle);
  world.Frame();
  EXPECT_FALSE(middle);
}

TEST_F(ObjectPoolTest, SecondPreloadReplacesTheOldCopies) {
  auto& pool = AddPool({popUp}, 2);
  const std::vector<Ref<GameObject>> old = pool.list();
  pool.prefabs = {purchased};
  // Preloading again drops the earlier copies instead of adding to them. The list is new at once,
  // while the old objects leave the hierarchy at the end of the frame.
  pool.PreloadObjects();
  EXPECT_EQ(Names(pool), (std::vector<std::string>{"Purchased", "Purchased"}));
  world.Frame();
  for (const auto& ref : old) EXPECT_FALSE(ref);
  EXPECT_EQ(pool.transform().childCount(), 2) << "no stranded copies under the pool";
}

TEST_F(ObjectPoolTest, CopyDestroyedBySomeoneElseIsNeverHandedOut) {
  auto& pool = AddPool({popUp}, 2);
  Ref<GameObject> first = pool.list()[0];
  Destroy(*first);  // still answers until the end of the frame
  GameObject& got = pool.Pool(popUp);
  EXPECT_NE(&got, first.get());
  // The lookup has removed the dying copy from the list and handed out the remaining one, so the
  // count falls from 2 to 1 and nothing new is made.
  EXPECT_EQ(pool.count(), 1);
  world.Frame();
  EXPECT_EQ(&pool.Pool(popUp), &got);
}

TEST_F(ObjectPoolTest, WithoutAutoPreloadNothingIsMadeUntilAsked) {
  auto& pool = AddPool({popUp, purchased}, 2, false);
  EXPECT_EQ(pool.count(), 0);
  // Two templates with two copies each make 4.
  pool.PreloadObjects();
  EXPECT_EQ(pool.count(), 4);
}

}  // namespace
