#include "app/GameApp.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iostream>

#include "app/DataDir.h"
#include "app/ScriptCommands.h"
#include "app/ScriptRunner.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "game/scene/Scenes.h"

namespace app {

PixelPoint CanvasToPixels(double x, double y) {
  // The canvas scales so the whole 1080 x 1920 reference fits the screen;
  // reference (0, 0) is the screen's top left corner.
  const double scale = std::min(tr::Screen::width / 1080.0, tr::Screen::height / 1920.0);
  return {static_cast<float>(x * scale), static_cast<float>(y * scale)};
}

struct GameApp::Impl {
  Options options;
  std::filesystem::path dataDir;
  std::unique_ptr<tr::Engine> engine;
  tr::InputSystem input;
  ScriptRunner script;
  bool hasScript = false;

  int Setup();
  int Loop();
};

GameApp::GameApp(Options options) : impl_(std::make_unique<Impl>()) { impl_->options = std::move(options); }
GameApp::~GameApp() = default;

int GameApp::Run() {
  if (int code = impl_->Setup(); code != 0) return code;
  return impl_->Loop();
}

int GameApp::Impl::Setup() {
  std::string error;
  dataDir = ResolveDataDir(options.dataDir, error);
  if (dataDir.empty()) {
    tr::Log::Line("trolley-rush: {}", error);
    return 1;
  }
  tr::Log::Line("Data folder: {}", dataDir.string());

  const unsigned seed = options.seed.value_or(
      static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
  tr::Random::Seed(seed);

  if (options.mode != RunMode::NoRender) {
    tr::Log::Write("trolley-rush: this build has no renderer yet; use --no-render");
    return 1;
  }
  tr::Screen::width = options.width;
  tr::Screen::height = options.height;

  engine = std::make_unique<tr::Engine>();
  engine->AddSystem(input);

  if (!options.scriptFile.empty()) {
    DefineScriptCommands(script, ScriptHooks{});
    std::ifstream file;
    std::istream* in = &std::cin;
    if (options.scriptFile != "-") {
      file.open(options.scriptFile);
      if (!file) {
        tr::Log::Line("trolley-rush: cannot read the script {}", options.scriptFile);
        return 2;
      }
      in = &file;
    }
    if (!script.Load(*in, options.scriptFile == "-" ? "<stdin>" : options.scriptFile, error)) {
      tr::Log::Line("trolley-rush: {}", error);
      return 2;
    }
    hasScript = true;
  }

  RegisterScenes(engine->scene());
  engine->scene().LoadSceneImmediate(0);
  return 0;
}

int GameApp::Impl::Loop() {
  const double dt = options.fixedDt.value_or(1.0 / 60.0);
  // Without a window and without a script there is nothing to drive the
  // game yet: one frame shows it starts.
  if (!hasScript) {
    engine->Frame(dt);
    return 0;
  }
  while (!engine->quitRequested()) {
    const auto status = script.Advance(dt);
    if (status == ScriptRunner::Status::Failed) {
      tr::Log::Line("trolley-rush: {}", script.error());
      return 2;
    }
    if (status == ScriptRunner::Status::Finished) break;
    engine->Frame(dt);
  }
  return 0;
}

}  // namespace app
