#include "app/GameApp.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iostream>

#include "app/DataDir.h"
#include "app/MatchRunner.h"
#include "app/ScriptCommands.h"
#include "app/ScriptRunner.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderSystem.h"
#include "engine/runtime/EngineSystems.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UISystem.h"
#include "engine/storage/Preferences.h"
#include "game/match/AutoplayBot.h"
#include "game/match/PlayerController.h"
#include "game/match/PlayerView.h"
#include "game/scene/StoreScene.h"
#include "game/scene/Scenes.h"
#include "game/scene/StateRegistration.h"
#include "game/services/AnalyticsService.h"
#include "game/services/MainThreadQueue.h"
#include "game/services/Settings.h"

namespace app {

PixelPoint CanvasToPixels(double x, double y) {
  const glm::vec2 p = tr::UISystem::CanvasToScreen({static_cast<float>(x), static_cast<float>(y)});
  return {p.x, p.y};
}

namespace {
// A file of assets/ next to the working directory when there is one (a
// checkout or an unpacked game), else the one of the source tree the game
// was built from.
std::string AssetPath(const char* name) {
  const std::filesystem::path local = std::filesystem::path("assets") / name;
  if (std::filesystem::exists(local)) return local.string();
  return (std::filesystem::path(TR_ASSETS_DIR) / name).string();
}

std::string StoreLayoutPath() { return AssetPath("store.json"); }
}  // namespace

struct GameApp::Impl {
  Options options;
  std::filesystem::path dataDir;
  tr::Platform platform;
  MainThreadQueueSystem serviceCallbacks;
  std::unique_ptr<tr::Engine> engine;
  // Goes before the engine (see ~GameApp).
  std::unique_ptr<tr::EngineSystems> systems;
  // Shortcuts into `systems`; render is null without GL.
  tr::UISystem* ui = nullptr;
  tr::RenderSystem* render = nullptr;
  ScriptRunner script;
  bool hasScript = false;
  std::unique_ptr<MatchRunner> matchRunner;

  // --autoplay: after every load the bot takes the player's shopper.
  void AttachBot();

  int Setup();
  int Loop();
};

GameApp::GameApp(Options options) : impl_(std::make_unique<Impl>()) { impl_->options = std::move(options); }
GameApp::~GameApp() {
  // The systems' set-up clears the scene first, while every system and
  // service still exists, then takes the systems away; the engine follows.
  impl_->systems.reset();
  impl_->engine.reset();
  AnalyticsService::Uninstall();
  tr::Preferences::Close();
}

int GameApp::Run() {
  if (int code = impl_->Setup(); code != 0) return code;
  return impl_->Loop();
}

int GameApp::Impl::Setup() {
  std::string error;
  // The store's layout is checked before anything opens: a broken file
  // stops the start with the file and the field named.
  if (!PrepareStoreScene(StoreLayoutPath(), error) ||
      !GameSettings::Load(options.settingsFile.empty() ? AssetPath("settings.json") : options.settingsFile, error)) {
    tr::Log::Line("trolley-rush: {}", error);
    return 2;
  }
  dataDir = ResolveDataDir(options.dataDir, error);
  if (dataDir.empty()) {
    tr::Log::Line("trolley-rush: {}", error);
    return 1;
  }
  tr::Log::Line("Data folder: {}", dataDir.string());

  const unsigned seed = options.seed.value_or(
      static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
  tr::Random::Seed(seed);

  tr::PlatformConfig pc;
  pc.mode = options.mode == RunMode::Window     ? tr::PlatformMode::Windowed
            : options.mode == RunMode::Headless ? tr::PlatformMode::Headless
                                                : tr::PlatformMode::NoRender;
  pc.width = options.width;
  pc.height = options.height;
  pc.fullscreen = options.fullscreen;
  pc.fixedDeltaTime = options.fixedDt.value_or(1.0 / 60.0);
  if (!platform.Start(pc)) {
    if (options.mode == RunMode::Window)
      tr::Log::Write("trolley-rush: no window could be opened; try --headless or --no-render");
    return 1;
  }

  if (!tr::Preferences::Open(dataDir)) tr::Log::Write("trolley-rush: preferences could not be opened; nothing will be saved");

  engine = std::make_unique<tr::Engine>();
  tr::EngineSystemsConfig config{.ui = true,
                                 .uiDrawList = platform.hasGL(),
                                 .http = true,
                                 .gameSystems = {&serviceCallbacks},
                                 .physics = true,
                                 .navigation = true,
                                 .animation = true,
                                 .audio = true,
                                 .renderDevice = platform.hasGL() ? &platform.device() : nullptr};
  if (!options.audioCapture.empty()) {
    config.audioSettings.mode = tr::AudioMode::Capture;
    config.audioSettings.capturePath = options.audioCapture;
  } else if (options.mode != RunMode::Window) {
    config.audioSettings.mode = tr::AudioMode::Null;
  }
  systems = std::make_unique<tr::EngineSystems>(*engine, std::move(config));
  ui = systems->ui();
  render = systems->render();
  tr::InputField::textInputHook = [](bool on) { tr::Platform::SetTextInputActive(on); };
  platform.minimizedChanged.Add([this](bool minimized) { systems->audio()->SetMuted(minimized); });
  const bool analytics = GameSettings::Current().analyticsEnabled;
  AnalyticsService::Install(std::make_unique<DesktopSocialEvents>(dataDir, analytics),
                            std::make_unique<DesktopAnalytics>(dataDir, analytics));

  if (!options.scriptFile.empty()) {
    ScriptHooks hooks;
    hooks.findButton = [this](const std::string& name, glm::vec2& centre) {
      ui->RebuildLayout();
      return ui->FindButton(name, centre);
    };
    if (render) {
      hooks.screenshot = [this](const std::string& file) -> std::string {
        if (!render->SavePng(file)) return fmt::format("could not save the screenshot {}", file);
        tr::Log::Line("Screenshot saved: {}", file);
        return "";
      };
    }
    DefineScriptCommands(script, hooks);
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

  if (options.autoplay) engine->scene().sceneLoaded.Add([this](int) { AttachBot(); });
  if (options.matches > 0) {
    matchRunner = std::make_unique<MatchRunner>(options.matches, [this] {
      if (!render) return;
      const auto file = (dataDir / "game-over.png").string();
      if (render->SavePng(file)) std::printf("Game-over screenshot: %s\n", file.c_str());
    });
  }

  RegisterScenes(engine->scene());
  RegisterStateSections();
  engine->scene().LoadSceneImmediate(0);
  // A reference the store builder left empty stops the start, named.
  if (!StoreSceneProblems().empty()) {
    tr::Log::Line("trolley-rush: the store scene is incomplete: {} reference(s) missing, named above",
                  StoreSceneProblems().size());
    return 2;
  }
  return 0;
}

void GameApp::Impl::AttachBot() {
  auto players = PlayerController::Current();
  if (!players || !players->selfPlayer) {
    tr::Log::Write("autoplay: the store has no player's shopper to drive");
    return;
  }
  tr::GameObject& shopper = players->selfPlayer->gameObject();
  if (shopper.GetComponent<AutoplayBot>() == nullptr) shopper.AddComponent<AutoplayBot>();
}

int GameApp::Impl::Loop() {
  // Without a window, a script or matches to play there is nothing to
  // drive the game: one frame shows it starts.
  if (!hasScript && !matchRunner && options.mode != RunMode::Window) {
    platform.PumpEvents();
    engine->Frame(platform.NextFrameTime());
    platform.Present();
    return 0;
  }
  while (!engine->quitRequested() && !platform.quitRequested()) {
    platform.PumpEvents();
    const double dt = platform.NextFrameTime();
    if (hasScript) {
      const auto status = script.Advance(dt);
      if (status == ScriptRunner::Status::Failed) {
        tr::Log::Line("trolley-rush: {}", script.error());
        return 2;
      }
      if (status == ScriptRunner::Status::Finished) break;
    }
    if (matchRunner && !matchRunner->BeforeFrame(dt)) break;
    engine->Frame(dt);
    platform.Present();
  }
  if (matchRunner && matchRunner->stuck()) return 1;
  return 0;
}

}  // namespace app
