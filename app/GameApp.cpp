/*
 * Runs the game from parsed options to an exit code. Setup resolves the folders, opens the log and
 * the crash handler, checks the store and settings, starts the platform, builds the engine with
 * its systems and loads the first scene. Run then bakes the walking area or enters Loop, which
 * steps script, matches and engine once a frame. Impl holds what they share, and the order in
 * which its parts go away matters as much as the order they start in. The window's place is kept
 * in Preferences for the next windowed run.
 */
#include "app/GameApp.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iostream>

#include "app/Assets.h"
#include "app/CrashReport.h"
#include "app/DataDir.h"
#include "app/Icon.h"
#include "app/MatchRunner.h"
#include "app/RunLog.h"
#include "app/ScriptCommands.h"
#include "app/ScriptRunner.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/WallClock.h"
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
#include "game/services/SoundLibrary.h"

namespace app {

PixelPoint CanvasToPixels(double x, double y) {
  const glm::vec2 p = tr::UISystem::CanvasToScreen({static_cast<float>(x), static_cast<float>(y)});
  return {p.x, p.y};
}

namespace {
const char* ModeName(RunMode mode) {
  return mode == RunMode::Window ? "window" : mode == RunMode::Headless ? "headless" : "no-render";
}

// Where the window was when the last windowed run ended.
constexpr const char* WINDOW_X_KEY = "window_x";
constexpr const char* WINDOW_Y_KEY = "window_y";
constexpr const char* WINDOW_WIDTH_KEY = "window_width";
constexpr const char* WINDOW_HEIGHT_KEY = "window_height";
constexpr const char* WINDOW_FULLSCREEN_KEY = "window_fullscreen";

// Only the width is looked up to see whether a window was saved, which is enough because
// SaveWindowState writes the five keys together.
std::optional<tr::RememberedWindow> LoadWindowState() {
  if (!tr::Preferences::HasKey(WINDOW_WIDTH_KEY)) return std::nullopt;
  tr::RememberedWindow w;
  w.rect = {tr::Preferences::GetInt(WINDOW_X_KEY), tr::Preferences::GetInt(WINDOW_Y_KEY),
            tr::Preferences::GetInt(WINDOW_WIDTH_KEY), tr::Preferences::GetInt(WINDOW_HEIGHT_KEY)};
  w.fullscreen = tr::Preferences::GetInt(WINDOW_FULLSCREEN_KEY) != 0;
  // A size no window could have is not taken back.
  if (w.rect.width < 64 || w.rect.height < 64 || w.rect.width > 16384 || w.rect.height > 16384) return std::nullopt;
  return w;
}

void SaveWindowState(const tr::RememberedWindow& w) {
  if (w.rect.width <= 0 || w.rect.height <= 0) return;
  tr::Preferences::SetInts({{WINDOW_X_KEY, w.rect.x},
                            {WINDOW_Y_KEY, w.rect.y},
                            {WINDOW_WIDTH_KEY, w.rect.width},
                            {WINDOW_HEIGHT_KEY, w.rect.height},
                            {WINDOW_FULLSCREEN_KEY, w.fullscreen ? 1 : 0}});
}
}  // namespace

// Members go away from the last to the first, so what a later one points to must stand above it:
// the engine systems are given a pointer to serviceCallbacks and the platform's device. ~GameApp
// takes the systems and the engine away before any of this starts.
struct GameApp::Impl {
  // First, so the engine's last lines still reach the file.
  RunLog runLog;
  Options options;
  std::filesystem::path dataDir;
  std::filesystem::path assetsDir;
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
  // Called after each frame of the main loop; the single frame that only shows the game starts
  // goes without it.
  std::function<void()> frameHook;

  // --autoplay: after every load the bot takes the player's shopper.
  void AttachBot();

  int Setup();
  int Loop();
  int BakeWalkable();
};

GameApp::GameApp(Options options) : impl_(std::make_unique<Impl>()) { impl_->options = std::move(options); }
// Also runs after a Setup that stopped early, when the systems and the engine may never have been
// made; reset does nothing then.
GameApp::~GameApp() {
  // The systems' set-up clears the scene first, while every system and
  // service still exists, then takes the systems away; the engine follows.
  impl_->systems.reset();
  impl_->engine.reset();
  AnalyticsService::Uninstall();
  // The platform is still alive here and the preferences still open; saving the window's place
  // needs both.
  if (const auto window = impl_->platform.windowState()) SaveWindowState(*window);
  tr::Preferences::Close();
}

void GameApp::SetFrameHook(std::function<void()> hook) { impl_->frameHook = std::move(hook); }

// Setup comes first in each case: ForceCrash needs the handler it installs, and BakeWalkable needs
// the store it loads. A baking run quits without stepping a single frame here.
int GameApp::Run() {
  if (int code = impl_->Setup(); code != 0) return code;
  if (impl_->options.crashTest != 0) ForceCrash(impl_->options.crashTest);
  if (!impl_->options.bakeWalkable.empty()) return impl_->BakeWalkable();
  return impl_->Loop();
}

// Setup leaves bakedFile unset for such a run, so the mesh written here does not come from the
// baked file in the assets.
int GameApp::Impl::BakeWalkable() {
  std::string error;
  const tr::NavigationSystem* navigation = systems->navigation();
  if (navigation == nullptr || !navigation->hasMesh()) {
    tr::Log::Error("trolley-rush: the store has no walking area to bake");
    return 1;
  }
  if (!navigation->WriteBaked(options.bakeWalkable, error)) {
    tr::Log::Error("trolley-rush: {}", error);
    return 1;
  }
  std::printf("Walking area of %d polygons written to %s\n", navigation->polygonCount(), options.bakeWalkable.c_str());
  return 0;
}

// Gives 0 when the game is ready, 1 when the data folder or the platform fails, and 2 when the
// assets, settings, script or store scene are at fault. The steps build on each other: the log and
// the crash handler come early so that later failures are recorded, and the platform comes before
// the systems that draw with it.
int GameApp::Impl::Setup() {
  std::string error;
  dataDir = ResolveDataDir(options.dataDir, error);
  if (dataDir.empty()) {
    tr::Log::Error("trolley-rush: {}", error);
    return 1;
  }
  const bool terminalQuiet = options.mode == RunMode::Window && !options.verbose;
  // A log that cannot be opened is only a warning, unlike a data folder that cannot be used.
  if (!runLog.Open(dataDir, terminalQuiet, error)) tr::Log::Warning("trolley-rush: {}", error);
  const std::string version = VersionText();
  InstallCrashHandler(dataDir, version.substr(0, version.find('\n')));
  // For text of two one-letter lines `end` is 1, then 3, where the size stands in for the missing
  // break; a break at the very end adds no empty line.
  for (std::size_t at = 0; at < version.size();) {
    const std::size_t end = std::min(version.find('\n', at), version.size());
    tr::Log::Line("{}", version.substr(at, end - at));
    at = end + 1;
  }
  if (const auto report = TakeUnannouncedCrashReport(dataDir); !report.empty())
    tr::Log::Warning("trolley-rush: the last run crashed; its report is {}", report.string());
  tr::Log::Line("Data folder: {}", dataDir.string());

  assetsDir = FindAssetsDir(options.assetsDir, error);
  if (assetsDir.empty()) {
    tr::Log::Error("trolley-rush: {}", error);
    return 2;
  }
  const std::string settingsFile =
      options.settingsFile.empty() ? (assetsDir / "settings.json").string() : options.settingsFile;
  // The store's layout is checked before anything opens: a broken file
  // stops the start with the file and the field named.
  if (!PrepareStoreScene((assetsDir / "store.json").string(), error) || !GameSettings::Load(settingsFile, error)) {
    tr::Log::Error("trolley-rush: {}", error);
    return 2;
  }
  // The sound goes to the device in a window, to a file with a capture, and
  // nowhere otherwise.
  const tr::AudioMode audioMode = !options.audioCapture.empty()     ? tr::AudioMode::Capture
                                  : options.mode == RunMode::Window ? tr::AudioMode::Device
                                                                    : tr::AudioMode::Null;
  // The sounds are synthesised while the surface and the systems start; the
  // music is silence as long as it when nobody will hear it.
  SoundLibrary::StartMaking(audioMode == tr::AudioMode::Null ? SoundLibrary::Music::Silent
                                                             : SoundLibrary::Music::Heard);
  tr::Log::Line("Assets: {}; settings: {} (analytics {})", assetsDir.string(), settingsFile,
                GameSettings::Current().analyticsEnabled ? "on" : "off");
  tr::Log::Line("Run: {} {}x{}{}, frame time {}, seed {}", ModeName(options.mode), options.width, options.height,
                options.fullscreen ? " fullscreen" : "",
                options.fixedDt ? fmt::format("{:.6f} s", *options.fixedDt) : std::string("real"),
                options.seed ? std::to_string(*options.seed) : std::string("random"));

  // The clock's count is cut to the low bits that fit an unsigned. --seed 0 is a seed like any
  // other, since `seed` is optional.
  const unsigned seed = options.seed.value_or(
      static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
  // Seeded before the systems and the scene are made, so that random numbers drawn while they
  // start also repeat with the same seed.
  tr::Random::Seed(seed);

  tr::PlatformConfig pc;
  pc.mode = options.mode == RunMode::Window     ? tr::PlatformMode::Windowed
            : options.mode == RunMode::Headless ? tr::PlatformMode::Headless
                                                : tr::PlatformMode::NoRender;
  pc.width = options.width;
  pc.height = options.height;
  pc.sizeAsked = options.sizeGiven;
  pc.fullscreen = options.fullscreen;
  // ParseCommandLine fills fixedDt for runs without a window, so the fallback is for a windowed
  // one.
  pc.fixedDeltaTime = options.fixedDt.value_or(1.0 / 60.0);
  pc.render = GameSettings::Current().render;
  // Has to be open before LoadWindowState reads from it a few lines down.
  if (!tr::Preferences::Open(dataDir)) tr::Log::Warning("trolley-rush: preferences could not be opened; nothing will be saved");
  if (pc.mode == tr::PlatformMode::Windowed) {
    pc.iconSize = 64;
    pc.iconRgba = DrawIcon(pc.iconSize);
    pc.remembered = LoadWindowState();
  }
  if (!platform.Start(pc)) {
    if (options.mode == RunMode::Window)
      tr::Log::Error("trolley-rush: no window could be opened; try --headless or --no-render");
    return 1;
  }

  engine = std::make_unique<tr::Engine>();
  // Without GL the UI's draw list is off and no render device is given, so the same set of systems
  // also serves a --no-render run.
  tr::EngineSystemsConfig config{.ui = true,
                                 .uiDrawList = platform.hasGL(),
                                 .http = true,
                                 .gameSystems = {&serviceCallbacks},
                                 .physics = true,
                                 .navigation = true,
                                 .animation = true,
                                 .audio = true,
                                 .renderDevice = platform.hasGL() ? &platform.device() : nullptr};
  config.audioSettings.mode = audioMode;
  config.audioSettings.capturePath = options.audioCapture;
  // The walking area baked for the shipped store, unless it is being baked.
  if (options.bakeWalkable.empty()) config.navigationSettings.bakedFile = assetsDir / kWalkableFile;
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
      // Laid out anew first, so the centre found belongs to the button's present place and not to
      // an earlier one.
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
    // Lives only in this block, so the script has to be read before the block ends; Loop works
    // from `script` alone.
    std::ifstream file;
    std::istream* in = &std::cin;
    if (options.scriptFile != "-") {
      file.open(options.scriptFile);
      if (!file) {
        tr::Log::Error("trolley-rush: cannot read the script {}", options.scriptFile);
        return 2;
      }
      in = &file;
    }
    if (!script.Load(*in, options.scriptFile == "-" ? "<stdin>" : options.scriptFile, error)) {
      tr::Log::Error("trolley-rush: {}", error);
      return 2;
    }
    hasScript = true;
  }

  // Added before the first scene is loaded below, or that load would pass without a bot.
  if (options.autoplay) engine->scene().sceneLoaded.Add([this](int) { AttachBot(); });
  if (options.matches > 0) {
    // The callback does nothing without a renderer, so matches run with --no-render give no
    // picture.
    matchRunner = std::make_unique<MatchRunner>(options.matches, [this] {
      if (!render) return;
      const auto file = (dataDir / "game-over.png").string();
      if (render->SavePng(file)) std::printf("Game-over screenshot: %s\n", file.c_str());
    });
    if (options.raceReport) matchRunner->EnableRaceReport();
  }

  RegisterScenes(engine->scene());
  RegisterStateSections();
  engine->scene().LoadSceneImmediate(0);
  // A reference the store builder left empty stops the start, named.
  if (!StoreSceneProblems().empty()) {
    // The missing references were logged as ordinary lines, which a quiet
    // terminal leaves out: point at the log.
    tr::Log::Error("trolley-rush: the store scene is incomplete: {} reference(s) missing, named in {}",
                   StoreSceneProblems().size(), (dataDir / kLogName).string());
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
  // Runs after each load, so a shopper that already has a bot does not get a second one that would
  // drive it too.
  if (shopper.GetComponent<AutoplayBot>() == nullptr) shopper.AddComponent<AutoplayBot>();
}

// Gives 0 for a normal end, 1 when the match runner is stuck and 2 when the script fails. Each
// pass takes events, the frame time, the script, the match runner, the engine, the clock and the
// picture in that order, so that what a script or the match runner changes is in place before the
// engine steps.
int GameApp::Impl::Loop() {
  // Without a window, a script or matches to play there is nothing to
  // drive the game: one frame shows it starts.
  if (!hasScript && !matchRunner && options.mode != RunMode::Window) {
    platform.PumpEvents();
    engine->Frame(platform.NextFrameTime());
    platform.Present();
    return 0;
  }
  // Starts from the system's time, on a whole second.
  const bool clockFollowsGameTime = options.mode != RunMode::Window;
  if (clockFollowsGameTime && !tr::WallClock::IsInjected()) tr::WallClock::Set(tr::WallClock::Now());
  while (!engine->quitRequested() && !platform.quitRequested()) {
    platform.PumpEvents();
    // One value for script, matches, engine and clock, so that all four move by the same step.
    const double dt = platform.NextFrameTime();
    if (hasScript) {
      const auto status = script.Advance(dt);
      if (status == ScriptRunner::Status::Failed) {
        tr::Log::Error("trolley-rush: {}", script.error());
        return 2;
      }
      // Leaves the loop and not the method, so a match runner that is stuck still decides the exit
      // code.
      if (status == ScriptRunner::Status::Finished) break;
    }
    if (matchRunner && !matchRunner->BeforeFrame(dt)) break;
    engine->Frame(dt);
    // With a fixed frame time the wall clock follows game time, so respawns
    // come as in play and a seeded run replays; scripts still move it.
    if (clockFollowsGameTime) (void)tr::WallClock::Advance(dt);
    platform.Present();
    if (frameHook) frameHook();
  }
  if (matchRunner && matchRunner->stuck()) return 1;
  return 0;
}

}  // namespace app
