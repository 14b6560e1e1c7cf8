#pragma once
// Engine: the frame loop. Frame() runs one frame in this order; where a step
// calls a hook, every system's hook runs, in the order the systems were
// added (EngineSystems in engine/runtime adds them in one fixed order: input,
// ui, http, the game's systems, physics, navigation, animation, audio,
// render). Each step names the hooks the engine's own systems have there:
//   1. systems' BeginFrame: the input system applies the queued platform
//      and script events; the UI raycasts the pointer and delivers its
//      events; the HTTP system runs the callbacks of finished requests;
//      the game's systems run theirs (the main-thread queue of services)
//   2. fixed steps: systems' FixedStep, once per fixed time step owed
//      (physics syncs Transforms, steps, delivers triggers)
//   3. Start for components that have not started
//   4. Update
//   5. routines waiting for a frame or for time
//   6. systems' Animate: the navigation crowd advances by the scaled frame
//      time (after Update set destinations), then animators, tweens and
//      particles, with their animation events
//   7. LateUpdate (the follow camera)
//   8. systems' Render: the UI fills the canvas draw list, then the render
//      system draws the 3D scene and that list
//   9. routines waiting for the end of the frame (screen capture)
//  10. objects destroyed this frame are removed; a requested load happens;
//      then systems' EndFrame: audio places the listener and spatial
//      sources, and in capture mode mixes the frame
// Every load (this one or Scene::LoadSceneImmediate) calls systems'
// SceneLoaded once its objects are built: the navigation mesh is rebuilt.
// The windowed loop (platform) waits for the target frame rate after that.
#include <memory>
#include <vector>

#include "engine/core/Scene.h"

namespace tr {

// A subsystem that takes part in the frame. Every hook is optional.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void BeginFrame() {}
  virtual void FixedStep(float /*dt*/) {}
  virtual void Animate() {}
  virtual void Render() {}
  virtual void EndFrame() {}
  // After a scene load has built its objects, before the loaded listeners.
  virtual void SceneLoaded(int /*index*/) {}
};

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Get();
  static bool Exists() noexcept;

  [[nodiscard]] Scene& scene() noexcept { return *scene_; }

  // Systems run in the order added; the engine does not own them. A system
  // must outlive the engine or be removed first.
  void AddSystem(EngineSystem& system);
  void RemoveSystem(EngineSystem& system);
  template <class T>
  [[nodiscard]] T* GetSystem() const {
    for (EngineSystem* s : systems_)
      if (auto* t = dynamic_cast<T*>(s)) return t;
    return nullptr;
  }

  // Runs one frame that advances real time by `seconds` (capped at
  // Time::maximumDeltaTime, then scaled by Time::timeScale).
  void Frame(double seconds);
  // Runs frames of `dt` until `seconds` of real time have passed.
  void RunSeconds(double seconds, double dt);
  void RunFrames(int count, double dt);

  // Set by Application::Quit and the script's `quit`; the loop then ends.
  void RequestQuit() noexcept { quitRequested_ = true; }
  [[nodiscard]] bool quitRequested() const noexcept { return quitRequested_; }

 private:
  std::unique_ptr<Scene> scene_;
  std::vector<EngineSystem*> systems_;
  double fixedAccumulator_ = 0.0;
  bool quitRequested_ = false;
};

}  // namespace tr
