/*
 * Builds the systems the config asks for and adds each to the engine, with the order of the
 * constructor's lines deciding the order they run in. Every addition goes through Add(), whose
 * list the destructor walks backwards.
 */
#include "engine/runtime/EngineSystems.h"

#include "engine/animation/AnimationSystem.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UISystem.h"

namespace tr {

template <class System, class... Args>
void EngineSystems::Make(std::unique_ptr<System>& slot, Args&... args) {
  slot = std::make_unique<System>(args...);
  Add(*slot);
}

EngineSystems::EngineSystems(Engine& engine, EngineSystemsConfig config) : engine_(engine) {
  if (config.input) Make(input_);
  if (config.ui) {
    Make(ui_);
    ui_->buildDrawList = config.uiDrawList;
  }
  if (config.http) Make(http_, config.httpOptions);
  // These are only added, never stored in an owning slot, so the caller keeps them alive.
  for (EngineSystem* system : config.gameSystems) Add(*system);
  if (config.physics) Make(physics_);
  if (config.navigation) Make(navigation_, config.navigationSettings);
  if (config.animation) Make(animation_);
  if (config.audio) Make(audio_, config.audioSettings);
  if (config.renderDevice != nullptr) {
    Make(render_, *config.renderDevice);
    // The list comes from ui_, which is declared before render_ and so is destroyed after it.
    if (ui_) render_->SetCanvasDrawList(&ui_->drawList());
  }
}

EngineSystems::~EngineSystems() {
  engine_.scene().Clear();
  // Reverse iterators, not views::reverse: clang 14 cannot build that view
  // over libstdc++ 12's ranges, and the fuzzing build uses clang.
  for (auto it = order_.rbegin(); it != order_.rend(); ++it) engine_.RemoveSystem(**it);
}

void EngineSystems::Add(EngineSystem& system) {
  engine_.AddSystem(system);
  order_.push_back(&system);
}

}  // namespace tr
