#include "engine/core/Engine.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace tr {
namespace {
Engine* g_engine = nullptr;
// Tolerance for the fixed-step accumulator, so a frame of exactly one fixed
// step never loses it to rounding.
constexpr double kStepEpsilon = 1e-7;
}  // namespace

Engine::Engine() {
  if (g_engine != nullptr) {
    Log::Write("fatal: a second Engine was created while one is running");
    std::abort();
  }
  g_engine = this;
  Time::Reset();
  scene_ = std::make_unique<Scene>();
  RoutineScheduler::current = &scene_->routines();
  scene_->sceneBuilt.Add([this](int index) {
    for (EngineSystem* s : systems_) s->SceneLoaded(index);
  });
}

Engine::~Engine() {
  // Components may talk to systems while they are removed: clear the scene
  // while every system still exists.
  scene_->Clear();
  scene_.reset();
  RoutineScheduler::current = nullptr;
  g_engine = nullptr;
}

Engine& Engine::Get() {
  if (g_engine == nullptr) {
    Log::Write("fatal: no Engine is running");
    std::abort();
  }
  return *g_engine;
}
bool Engine::Exists() noexcept { return g_engine != nullptr; }

void Engine::AddSystem(EngineSystem& system) {
  if (std::find(systems_.begin(), systems_.end(), &system) == systems_.end()) systems_.push_back(&system);
}

void Engine::RemoveSystem(EngineSystem& system) { std::erase(systems_, &system); }

void Engine::Frame(double seconds) {
  Scene& scene = *scene_;
  const float unscaled = static_cast<float>(std::clamp(seconds, 0.0, static_cast<double>(Time::maximumDeltaTime)));
  Time::unscaledDeltaTime = unscaled;
  Time::deltaTime = unscaled * Time::timeScale;
  Time::time += Time::deltaTime;
  Time::unscaledTime += unscaled;
  ++Time::frameCount;

  // 1. input
  for (EngineSystem* s : systems_) s->BeginFrame();
  // 2. fixed steps
  fixedAccumulator_ += Time::deltaTime;
  const double fixed = Time::fixedDeltaTime;
  while (fixed > 0.0 && fixedAccumulator_ + kStepEpsilon >= fixed) {
    fixedAccumulator_ -= fixed;
    for (EngineSystem* s : systems_) s->FixedStep(Time::fixedDeltaTime);
  }
  if (fixedAccumulator_ < 0.0) fixedAccumulator_ = 0.0;
  // 3. Start, 4. Update, 5. routines
  scene.RunStarts();
  scene.RunUpdates();
  scene.routines().RunFrameStep();
  // 6. animation
  for (EngineSystem* s : systems_) s->Animate();
  // 7. LateUpdate
  scene.RunLateUpdates();
  // 8. rendering
  for (EngineSystem* s : systems_) s->Render();
  // 9. end-of-frame routines
  scene.routines().RunEndOfFrameStep();
  // 10. removal and scene load
  scene.RunEndOfFrame();
  for (EngineSystem* s : systems_) s->EndFrame();
}

void Engine::RunSeconds(double seconds, double dt) {
  const long long frames = static_cast<long long>(seconds / dt + 0.5);
  for (long long i = 0; i < frames && !quitRequested_; ++i) Frame(dt);
}

void Engine::RunFrames(int count, double dt) {
  for (int i = 0; i < count && !quitRequested_; ++i) Frame(dt);
}

}  // namespace tr
