// Hook order of components through creation, activation, deactivation,
// destruction and scene reload, recorded by a probe component.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Engine.h"
#include "tests/support/TestWorld.h"

namespace tr {
namespace {

// Checks hook order by letting components append "tag.hook" strings to one shared list and
// comparing it with the expected sequence. g_calls points at the list of the running LifecycleTest
// fixture, which sets it on construction and clears it on destruction, so probes need no reference
// to the test. Creating, enabling or destroying objects triggers some hooks at once, while others
// wait for world.Frame(). Tests therefore compare the list before and after a frame, and clear it
// to leave setup out.
std::vector<std::string>* g_calls = nullptr;

// Records the one-off hooks by name but merely counts Update and LateUpdate, so the expected lists
// do not depend on how many frames a test runs.
class Probe : public Component {
 public:
  explicit Probe(std::string tag = "p") : tag_(std::move(tag)) {}
  int updates = 0;
  int lateUpdates = 0;

 protected:
  void Awake() override { Record("Awake"); }
  void OnEnable() override { Record("OnEnable"); }
  void Start() override { Record("Start"); }
  void Update() override { ++updates; }
  void LateUpdate() override { ++lateUpdates; }
  void OnDisable() override { Record("OnDisable"); }
  void OnDestroy() override { Record("OnDestroy"); }

 private:
  void Record(const char* hook) {
    // The pointer is null once the fixture is being torn down, and hooks arriving then are
    // dropped.
    if (g_calls) g_calls->push_back(tag_ + "." + hook);
  }
  std::string tag_;
};

class LifecycleTest : public ::testing::Test {
 protected:
  LifecycleTest() { g_calls = &calls; }
  // A destructor's body runs before the members are destroyed, so hooks fired while world goes
  // down find a null pointer and record nothing.
  ~LifecycleTest() override { g_calls = nullptr; }
  std::vector<std::string> calls;
  test::TestWorld world;
  using V = std::vector<std::string>;
};

TEST_F(LifecycleTest, ActiveObjectAwakesAtOnceAndStartsBeforeFirstUpdate) {
  auto& obj = CreateGameObject("a");
  auto& p = obj.AddComponent<Probe>();
  EXPECT_EQ(calls, (V{"p.Awake", "p.OnEnable"}));
  EXPECT_EQ(p.updates, 0);
  world.Frame();
  EXPECT_EQ(calls, (V{"p.Awake", "p.OnEnable", "p.Start"}));
  EXPECT_EQ(p.updates, 1);
  EXPECT_EQ(p.lateUpdates, 1);
}

TEST_F(LifecycleTest, InactiveObjectAwakesOnlyAtFirstActivation) {
  auto& obj = CreateGameObject("a");
  // Deactivated before the probe is added; on an active object Awake would already have run inside
  // AddComponent.
  obj.SetActive(false);
  auto& p = obj.AddComponent<Probe>();
  world.Frames(2);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(p.updates, 0);
  obj.SetActive(true);
  EXPECT_EQ(calls, (V{"p.Awake", "p.OnEnable"}));
  world.Frame();
  obj.SetActive(false);
  obj.SetActive(true);
  // The second activation brings OnEnable alone: Awake and Start happen once in a component's
  // life. The update count stays at 1 because no frame ran after the switch.
  EXPECT_EQ(calls, (V{"p.Awake", "p.OnEnable", "p.Start", "p.OnDisable", "p.OnEnable"}));
  EXPECT_EQ(p.updates, 1);
}

TEST_F(LifecycleTest, ParentDeactivationReachesChildrenAndDisabledComponentsDoNotUpdate) {
  auto& parent = CreateGameObject("parent");
  auto& child = CreateGameObject("child", &parent.transform());
  // The child's probe is added before the parent's, so the expected "p" before "c" on deactivation
  // shows that order follows the hierarchy, not creation.
  child.AddComponent<Probe>("c");
  auto& p = parent.AddComponent<Probe>("p");
  world.Frame();
  calls.clear();
  parent.SetActive(false);
  EXPECT_FALSE(child.activeInHierarchy());
  // Deactivating the parent leaves the child's own flag untouched, which is what allows it to come
  // back along with the parent.
  EXPECT_TRUE(child.activeSelf());
  EXPECT_EQ(calls, (V{"p.OnDisable", "c.OnDisable"}));
  parent.SetActive(true);
  calls.clear();
  p.SetEnabled(false);
  EXPECT_EQ(calls, (V{"p.OnDisable"}));
  const int before = p.updates;
  world.Frame();
  EXPECT_EQ(p.updates, before);
}

TEST_F(LifecycleTest, InstantiateHoldsHooksUntilTheTreeIsBuilt) {
  Template t{"Shelf", [](GameObject& root) {
               root.AddComponent<Probe>("root");
               auto& hidden = CreateGameObject("hidden", &root.transform());
               hidden.SetActive(false);
               hidden.AddComponent<Probe>("hidden");
               CreateGameObject("shown", &root.transform()).AddComponent<Probe>("shown");
               // Runs inside the builder after all the probes have been added, so it fails if any
               // hook fires before the tree is complete.
               EXPECT_TRUE(g_calls->empty());
             }};
  auto& copy = Instantiate(t);
  EXPECT_EQ(copy.name(), "Shelf");
  // The hidden child is missing because it was switched off while being built, so not even its
  // Awake is due. The root comes before its child.
  EXPECT_EQ(calls, (V{"root.Awake", "root.OnEnable", "shown.Awake", "shown.OnEnable"}));
}

TEST_F(LifecycleTest, DestroyTakesEffectAtTheEndOfTheFrame) {
  auto& parent = CreateGameObject("parent");
  auto& child = CreateGameObject("child", &parent.transform());
  child.AddComponent<Probe>("c");
  Ref<GameObject> parentRef = &parent;
  Ref<GameObject> childRef = &child;
  world.Frame();
  calls.clear();

  // Only the parent is named, yet the child must go with it, including its OnDisable and
  // OnDestroy.
  Destroy(parent);
  EXPECT_TRUE(parentRef);  // still answers until the end of the frame
  EXPECT_TRUE(parentRef->destroyPending());
  EXPECT_TRUE(calls.empty());
  world.Frame();
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(childRef);
  // A reference to a destroyed object must compare equal to an empty one, not merely test false.
  EXPECT_TRUE(childRef == Ref<GameObject>());
  EXPECT_EQ(calls, (V{"c.OnDisable", "c.OnDestroy"}));
  EXPECT_EQ(world.scene().objectCount(), 0u);
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesTheObject) {
  auto& obj = CreateGameObject("a");
  auto& p = obj.AddComponent<Probe>();
  Ref<Probe> ref = &p;
  Destroy(p);
  world.Frame();
  EXPECT_FALSE(ref);
  EXPECT_EQ(obj.GetComponent<Probe>(), nullptr);
  // Destroy() is called before the first frame, but takes effect at its end, so the component
  // still gets its Start before being disabled and destroyed.
  EXPECT_EQ(calls, (V{"p.Awake", "p.OnEnable", "p.Start", "p.OnDisable", "p.OnDestroy"}));
}

TEST_F(LifecycleTest, SceneReloadKeepsSurvivorsAndRebuilds) {
  // Static, so the builder can count without capturing anything. It is reset on the next line
  // because the value would survive a repeated run of the test in one process.
  static int builds = 0;
  builds = 0;
  world.scene().RegisterBuilder(0, [](Scene& s) {
    ++builds;
    s.CreateGameObject("store").AddComponent<Probe>("store");
  });
  world.scene().LoadSceneImmediate(0);
  auto& keeper = CreateGameObject("keeper");
  keeper.AddComponent<Probe>("keeper");
  DontDestroyOnLoad(keeper);
  Ref<GameObject> store = world.scene().Find("store");
  ASSERT_TRUE(store);
  int loaded = 0;
  // Added after the first load, so it counts the reload alone: loaded ends at 1 while builds ends
  // at 2.
  world.scene().sceneLoaded.Add([&](int) { ++loaded; });
  world.Frame();
  calls.clear();

  EXPECT_TRUE(world.scene().LoadScene(0));
  EXPECT_TRUE(store);  // the load waits for the end of the frame
  world.Frame();
  EXPECT_FALSE(store);
  EXPECT_EQ(builds, 2);
  EXPECT_EQ(loaded, 1);
  EXPECT_NE(world.scene().Find("store"), nullptr);
  EXPECT_NE(world.scene().Find("keeper"), nullptr);
  // The old store is fully gone before the new one awakes, and the keeper gets no hooks at all.
  // Start of the new store follows a frame later, because the load happens at the end of the
  // frame.
  EXPECT_EQ(calls, (V{"store.OnDisable", "store.OnDestroy", "store.Awake", "store.OnEnable"}));
  calls.clear();
  world.Frame();
  EXPECT_EQ(calls, (V{"store.Start"}));
  // No builder is registered for 7, so the request is refused.
  EXPECT_FALSE(world.scene().LoadScene(7));
}

TEST_F(LifecycleTest, ComponentsAddedDuringUpdateStartNextFrame) {
  struct Spawner : Component {
    void Update() override {
      // The flag limits this to one probe; without it each frame would add another and the
      // expected list would not hold.
      if (!spawned) {
        spawned = true;
        gameObject().AddComponent<Probe>("late");
      }
    }
    bool spawned = false;
  };
  auto& obj = CreateGameObject("a");
  obj.AddComponent<Spawner>();
  world.Frame();
  EXPECT_EQ(calls, (V{"late.Awake", "late.OnEnable"}));
  world.Frame();
  EXPECT_EQ(calls.back(), "late.Start");
  // Two frames have run but the probe has updated once, so it was passed over in the frame that
  // created it.
  EXPECT_EQ(obj.GetComponent<Probe>()->updates, 1);
}

// Update and LateUpdate visit, in creation order, exactly the components
// whose class has the hook (its own, a base's, or one declared private), and
// changes made during Update take effect as they always did: a component
// switched on by an earlier one updates in the same frame, one switched off
// does not, and a destroyed one is gone from the next frame.
TEST_F(LifecycleTest, UpdateHooksRunInCreationOrderForComponentsThatHaveThem) {
  struct Updater : Component {
    explicit Updater(std::string t) : tag(std::move(t)) {}
    void Update() override {
      calls_->push_back("U." + tag);
      if (onUpdate) onUpdate();
    }
    void LateUpdate() override { calls_->push_back("L." + tag); }
    std::string tag;
    std::function<void()> onUpdate;
    // Takes the list pointer when the component is constructed, so the fixture has to exist before
    // any Updater does.
    std::vector<std::string>* calls_ = g_calls;
  };
  struct Inherits : Updater {
    using Updater::Updater;
  };
  class PrivateLate : public Component {
    void LateUpdate() override { g_calls->push_back("L.private"); }
  };
  struct StartOnly : Component {
    void Start() override { g_calls->push_back("S.only"); }
  };
  auto& a = CreateGameObject("a").AddComponent<Updater>("a");
  CreateGameObject("s").AddComponent<StartOnly>();
  auto& b = CreateGameObject("b").AddComponent<Inherits>("b");
  CreateGameObject("p").AddComponent<PrivateLate>();
  auto& c = CreateGameObject("c").AddComponent<Updater>("c");
  auto& d = CreateGameObject("d").AddComponent<Updater>("d");
  // Four components have Update. LateUpdate adds the private one, making five, and the component
  // with just Start is in neither list.
  EXPECT_EQ(world.scene().updateListSize(), 4u);
  EXPECT_EQ(world.scene().lateUpdateListSize(), 5u);

  world.Frame();
  EXPECT_EQ(calls, (V{"S.only", "U.a", "U.b", "U.c", "U.d", "L.a", "L.b", "L.private", "L.c", "L.d"}));

  c.SetEnabled(false);
  world.Frame();
  calls.clear();
  // Runs inside the first component's Update, while the others are still waiting for their turn in
  // the same pass.
  a.onUpdate = [&] {
    c.SetEnabled(true);
    d.SetEnabled(false);
    Destroy(b.gameObject());
  };
  world.Frame();
  // The component marked for destruction still gets both hooks this frame, whereas the one
  // switched off gets neither.
  EXPECT_EQ(calls, (V{"U.a", "U.b", "U.c", "L.a", "L.b", "L.private", "L.c"}));
  calls.clear();
  // The callback refers to the component destroyed in the last frame, so it must not run again.
  a.onUpdate = nullptr;
  world.Frame();
  EXPECT_EQ(calls, (V{"U.a", "U.c", "L.a", "L.private", "L.c"}));
  // The disabled component keeps its place in the list and is skipped when hooks run; just the
  // destroyed one has left, taking the size from 4 to 3.
  EXPECT_EQ(world.scene().updateListSize(), 3u);
}

}  // namespace
}  // namespace tr
