#pragma once
// EngineSystems: the engine systems of one run, made from a config and added
// to an Engine in one fixed order. The app, the tests and the benchmarks all
// take their systems from here, so every frame runs its systems in the same
// order. Within each frame step (Engine.h) systems run in the order added:
//
//   1. InputSystem       BeginFrame: the queued events become this frame's input
//   2. UISystem          BeginFrame: the pointer is raycast and UI events are
//                        delivered (reads the input of 1); Render: fills the
//                        canvas draw list (before 9 draws it)
//   3. HttpSystem        BeginFrame: callbacks of finished requests, in arrival order
//   4. game systems      EngineSystemsConfig::gameSystems, in the order given
//                        (the game's main-thread queue of service callbacks),
//                        so their BeginFrame sees the frame's input and HTTP answers
//   5. PhysicsSystem     FixedStep: Transforms synced, world stepped, triggers delivered
//   6. NavigationSystem  Animate: the crowd advances (after Update has set
//                        destinations); SceneLoaded: the mesh is rebuilt
//   7. AnimationSystem   Animate: animators, tweens, particles, after the crowd
//                        has moved the agents
//   8. AudioSystem       EndFrame: listener and spatial sources placed; in
//                        capture mode the frame is mixed into the file
//   9. RenderSystem      Render: the 3D scene, then the UI's draw list
//
// Systems left out of the config are not made. Systems the engine already
// has run before these. The engine must outlive the set-up; destroying the
// set-up clears the engine's scene first (components talk to their systems
// while they are removed), then takes the systems out of the engine in the
// reverse order and destroys them in the reverse order.
#include <memory>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/net/Http.h"

namespace tr {

class AnimationSystem;
class InputSystem;
class PhysicsSystem;
class RenderDevice;
class RenderSystem;
class UISystem;

// Which systems a run has, with their settings. Fields follow the frame
// order above, so designated initialisers read in that order:
//   EngineSystemsConfig{.ui = true, .physics = true, .navigation = true}
struct EngineSystemsConfig {
  bool input = true;
  bool ui = false;
  // UISystem::buildDrawList: off for runs that never draw.
  bool uiDrawList = true;
  bool http = false;
  HttpSystem::Options httpOptions;
  // Game-side systems at position 4; not owned, they must outlive the set-up.
  std::vector<EngineSystem*> gameSystems;
  bool physics = false;
  bool navigation = false;
  NavigationSettings navigationSettings;
  bool animation = false;
  bool audio = false;
  AudioSettings audioSettings;
  // The render system runs when a device is given; it draws the UI's list
  // when there is a UI. The device must outlive the set-up.
  RenderDevice* renderDevice = nullptr;
};

class EngineSystems {
 public:
  EngineSystems(Engine& engine, EngineSystemsConfig config);
  ~EngineSystems();
  EngineSystems(const EngineSystems&) = delete;
  EngineSystems& operator=(const EngineSystems&) = delete;

  // The systems made, or nullptr for those the config left out.
  [[nodiscard]] InputSystem* input() const noexcept { return input_.get(); }
  [[nodiscard]] UISystem* ui() const noexcept { return ui_.get(); }
  [[nodiscard]] HttpSystem* http() const noexcept { return http_.get(); }
  [[nodiscard]] PhysicsSystem* physics() const noexcept { return physics_.get(); }
  [[nodiscard]] NavigationSystem* navigation() const noexcept { return navigation_.get(); }
  [[nodiscard]] AnimationSystem* animation() const noexcept { return animation_.get(); }
  [[nodiscard]] AudioSystem* audio() const noexcept { return audio_.get(); }
  [[nodiscard]] RenderSystem* render() const noexcept { return render_.get(); }

  // Every system added, owned or not, in frame order.
  [[nodiscard]] const std::vector<EngineSystem*>& order() const noexcept { return order_; }

 private:
  template <class System, class... Args>
  void Make(std::unique_ptr<System>& slot, Args&... args);
  void Add(EngineSystem& system);

  Engine& engine_;
  // Declared in frame order, so they are destroyed in the reverse.
  std::unique_ptr<InputSystem> input_;
  std::unique_ptr<UISystem> ui_;
  std::unique_ptr<HttpSystem> http_;
  std::unique_ptr<PhysicsSystem> physics_;
  std::unique_ptr<NavigationSystem> navigation_;
  std::unique_ptr<AnimationSystem> animation_;
  std::unique_ptr<AudioSystem> audio_;
  std::unique_ptr<RenderSystem> render_;
  std::vector<EngineSystem*> order_;
};

}  // namespace tr
