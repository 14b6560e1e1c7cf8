// The set-up of a run's systems: the one frame order, the UI's list reaching
// the renderer, and a teardown that removes the scene while every system
// still exists and leaves nothing of the set-up in the engine.
#include "engine/runtime/EngineSystems.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/animation/AnimationSystem.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UISystem.h"
#include "tests/support/TestWorld.h"

namespace tr {
namespace {

struct GameSide : EngineSystem {};

// Notes, when its object is removed, which systems are still there.
struct SeesSystems : Component {
  std::vector<bool>* seen = nullptr;
  void OnDestroy() override {
    *seen = {UISystem::Current() != nullptr, HttpSystem::current() != nullptr, NavigationSystem::Current() != nullptr,
             AudioSystem::Current() != nullptr};
  }
};

EngineSystemsConfig Everything(GameSide& game, RenderDevice& device) {
  return {.ui = true,
          .http = true,
          .gameSystems = {&game},
          .physics = true,
          .navigation = true,
          .animation = true,
          .audio = true,
          .audioSettings = {AudioMode::Null},
          .renderDevice = &device};
}

TEST(EngineSystems, EverySystemRunsInTheOneFrameOrderAndTheRendererDrawsTheUi) {
  NullRenderDevice device;
  GameSide game;
  test::TestWorld world{Everything(game, device)};
  const EngineSystems& s = world.systems();
  const std::vector<EngineSystem*> frameOrder{s.input(),      s.ui(),        s.http(),  &game,     s.physics(),
                                              s.navigation(), s.animation(), s.audio(), s.render()};
  EXPECT_EQ(s.order(), frameOrder);

  GameObject& canvas = CreateUIObject("Canvas");
  canvas.AddComponent<Canvas>();
  canvas.AddComponent<CanvasScaler>();
  CreateUIObject("Panel", &canvas.transform()).AddComponent<Image>();
  world.Frame();
  EXPECT_EQ(s.render()->stats().canvasBatches, 1);
}

TEST(EngineSystems, TeardownRemovesTheSceneFirstThenTakesEverySystemOutOfTheEngine) {
  NullRenderDevice device;
  GameSide game;
  test::TestWorld world;
  std::vector<bool> seen;
  std::optional<EngineSystems> systems;
  systems.emplace(world.engine(), Everything(game, device));
  world.scene().CreateGameObject("watcher").AddComponent<SeesSystems>().seen = &seen;
  world.Frame();
  systems.reset();
  EXPECT_EQ(seen, std::vector<bool>(4, true));
  EXPECT_EQ(world.engine().GetSystem<GameSide>(), nullptr);
  // Only the world's own input system is left: a frame touches nothing
  // that is gone.
  EXPECT_NE(world.engine().GetSystem<InputSystem>(), nullptr);
  world.Frame();
}

}  // namespace
}  // namespace tr
