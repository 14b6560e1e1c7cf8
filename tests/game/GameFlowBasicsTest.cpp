// The scene registry, the object that survives reloads, the frame-rate
// setting and the first-live-registration rule they share, through real
// scene reloads.
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "game/state/Controller.h"
#include "game/utilities/DontDestroy.h"
#include "game/utilities/FPSHandler.h"
#include "game/state/GlobalData.h"
#include "game/utilities/InstanceRegistry.h"
#include "tests/support/TestWorld.h"

using namespace tr;

namespace {

// Sits after DontDestroy on the service object and counts what it sees.
struct ServiceProbe : Component {
  // Static, so the counts add up over the survivor and its duplicates; the fixture sets them back
  // to zero for each test.
  static inline int awakes = 0;
  static inline int updates = 0;
  void Awake() override { ++awakes; }
  void Update() override { ++updates; }
};

// Gives each test scene 0 with a registry and a service object, built afresh on every load. The
// registry is replaced by a reload while the first service object stays, so each reload brings in
// a duplicate.
class GameFlowBasicsTest : public ::testing::Test {
 protected:
  GameFlowBasicsTest() {
    // These statics outlive a test's world, so what an earlier test left in them must go before a
    // scene is built.
    GlobalData::ResetAll();
    Controller::self.Reset();
    DontDestroy::Instance.Reset();
    ServiceProbe::awakes = ServiceProbe::updates = 0;
    world.scene().RegisterBuilder(0, [](Scene& scene) {
      scene.CreateGameObject("Registry").AddComponent<Controller>();
      auto& services = scene.CreateGameObject("Services");
      // Added before the probe so that it wakes first: a duplicate can then switch its object off
      // before the probe's Awake runs.
      services.AddComponent<DontDestroy>();
      services.AddComponent<ServiceProbe>();
    });
  }
  ~GameFlowBasicsTest() override { GlobalData::ResetAll(); }

  // A reload as the game asks for it: at the end of a frame.
  void Reload() {
    // LoadScene only asks for the reload; the frame that follows carries it out.
    ASSERT_TRUE(world.scene().LoadScene(0));
    world.Frame();
  }
  int DontDestroyObjects() {
    std::vector<DontDestroy*> all;
    // Passing true counts inactive objects too, so a duplicate that is switched off but not yet
    // destroyed would still show.
    world.scene().FindObjectsOfType(all, true);
    return static_cast<int>(all.size());
  }

  test::TestWorld world;
};

TEST_F(GameFlowBasicsTest, EveryReloadRegistersTheNewScenesRegistry) {
  world.scene().LoadSceneImmediate(0);
  GlobalData::isReviveTaken = true;
  // A Ref reads as empty once its target is destroyed, which is how the loop sees the old registry
  // go.
  Ref<Controller> previous = Controller::self;
  ASSERT_TRUE(previous);
  EXPECT_EQ(previous->gameObject().name(), "Registry");
  for (int load = 0; load < 3; ++load) {
    Reload();
    ASSERT_TRUE(Controller::self) << "load " << load;
    EXPECT_FALSE(previous) << "the old registry is gone";
    EXPECT_NE(Controller::self, previous);
    previous = Controller::self;
  }
  EXPECT_TRUE(GlobalData::isReviveTaken) << "process-wide flags outlive reloads";
  // The match components are wired by the scene, never found by code.
  EXPECT_FALSE(Controller::self->cameraController);
  EXPECT_FALSE(Controller::self->playerController);
  EXPECT_FALSE(Controller::self->gameController);
}

TEST_F(GameFlowBasicsTest, SecondRegistryInTheSameSceneLeavesTheFirstInPlace) {
  // No scene is being built here, so each component wakes, and tries to register, as it is added.
  auto& first = CreateGameObject("a").AddComponent<Controller>();
  CreateGameObject("b").AddComponent<Controller>();
  EXPECT_EQ(Controller::self, &first);
}

TEST_F(GameFlowBasicsTest, FirstServiceObjectSurvivesAndEachDuplicateRemovesItself) {
  world.scene().LoadSceneImmediate(0);
  Ref<DontDestroy> first = DontDestroy::Instance;
  ASSERT_TRUE(first);
  world.Frame();
  EXPECT_EQ(ServiceProbe::awakes, 1);
  for (int load = 0; load < 3; ++load) {
    Reload();
    EXPECT_EQ(DontDestroy::Instance, first) << "load " << load;
    EXPECT_TRUE(first->gameObject().activeInHierarchy());
    // The duplicate is switched off at once; its object goes at the end of the frame.
    EXPECT_EQ(world.scene().FindObjectOfType<DontDestroy>(), first.get());
    world.Frame();
    EXPECT_EQ(DontDestroyObjects(), 1);
  }
  EXPECT_EQ(ServiceProbe::awakes, 1) << "a duplicate's other components never woke";
}

TEST_F(GameFlowBasicsTest, DuplicateServiceObjectNeverUpdates) {
  world.scene().LoadSceneImmediate(0);
  world.Frame();
  const int before = ServiceProbe::updates;
  Reload();
  world.Frames(4);
  // Five is the one frame inside Reload plus the four after it. A duplicate left running would add
  // four more, making nine.
  EXPECT_EQ(ServiceProbe::updates, before + 5) << "only the surviving object's probe updated";
}

// Unloading a scene takes a parent's children with it, so a nested object has to leave its parent
// to survive.
TEST_F(GameFlowBasicsTest, SurvivorIsLiftedToTheRootWhenNested) {
  auto& holder = CreateGameObject("holder");
  auto& services = CreateGameObject("Services", &holder.transform());
  services.AddComponent<DontDestroy>();
  EXPECT_EQ(services.transform().parent(), nullptr);
  world.scene().LoadSceneImmediate(0);
  EXPECT_EQ(DontDestroy::Instance->gameObject().name(), "Services");
  // The duplicate from the builder is named "Services" as well, so only the address tells the two
  // apart.
  EXPECT_EQ(&DontDestroy::Instance->gameObject(), &services);
}

TEST_F(GameFlowBasicsTest, FrameRateIsSetWhenTheHandlerWakes) {
  struct Case {
    const char* what;
    std::optional<int> fps;
    int expected;
  };
  const Case cases[] = {{"not set by the scene", std::nullopt, 60}, {"set to 30", 30, 30}, {"uncapped", 0, 0}};
  for (const Case& c : cases) {
    // A value that no case expects, so a handler that set nothing would be noticed.
    Time::targetFrameRate = -1;
    Scene& scene = world.scene();
    // Waking is held back until EndBuild, which leaves time to set fps; otherwise the handler
    // would wake inside AddComponent with its default.
    scene.BeginBuild();
    auto& handler = CreateGameObject("fps").AddComponent<FPSHandler>();
    // Tests whether a value is present, not whether it is nonzero, so the uncapped case does
    // assign 0.
    if (c.fps) handler.fps = *c.fps;
    EXPECT_EQ(Time::targetFrameRate, -1) << c.what << ": nothing before it wakes";
    scene.EndBuild();
    EXPECT_EQ(Time::targetFrameRate, c.expected) << c.what;
  }
}

struct Service : Component {};

TEST_F(GameFlowBasicsTest, RegisterInstanceKeepsTheFirstLiveOne) {
  Ref<Service> slot;
  auto& a = CreateGameObject("a").AddComponent<Service>();
  auto& b = CreateGameObject("b").AddComponent<Service>();
  EXPECT_TRUE(RegisterInstance(slot, a));
  EXPECT_FALSE(RegisterInstance(slot, b));
  EXPECT_EQ(slot, &a);
  EXPECT_TRUE(RegisterInstance(slot, a)) << "the holder is still the registered one";
  // Destruction waits for the end of the frame, so the slot still counts as taken on the next
  // line.
  Destroy(a.gameObject());
  EXPECT_FALSE(RegisterInstance(slot, b)) << "a live until the end of the frame";
  world.Frame();
  // Nobody cleared the slot: its Ref went empty with the destroyed object, which lets the next one
  // in.
  EXPECT_TRUE(RegisterInstance(slot, b));
  EXPECT_EQ(slot, &b);
}

}  // namespace
