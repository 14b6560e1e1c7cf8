/*
 * Takes a test from clean process-wide state to a running store, then drives that store frame by
 * frame. LoadStore goes from layout file to prepared layout to scene 0, in that order; Reload
 * repeats only the last step, so it needs a successful LoadStore before it. The input helpers
 * queue their events first and then step the world so that they are handled. Much of the state is
 * static and outlives a test, which is why both construction and destruction reset it.
 */
#include "tests/game/StoreFixture.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/UISystem.h"
#include "game/game_flow/GameManager.h"
#include "game/game_flow/UI.h"
#include "game/match/ScoreManager.h"
#include "game/scene/StoreScene.h"
#include "game/screens/UIGameInfo.h"
#include "game/services/AnalyticsService.h"
#include "game/services/SoundManager.h"
#include "game/state/GlobalData.h"

namespace store_test {

std::string FixtureLayout(const std::string& name) { return std::string(TR_SOURCE_DIR) + "/tests/fixtures/" + name; }
std::string ShippedLayout() { return std::string(TR_SOURCE_DIR) + "/assets/store.json"; }

void ResetStoreState() {
  GlobalData::ResetAll();
  ScoreManager::ResetScore();
  UIGameInfo::isLearned = false;
  SoundManager::isSound = true;
  AnalyticsService::Uninstall();
  tr::Camera::SetMain(nullptr);
  tr::RenderSettings::Reset();
  ForgetPreparedStoreScene();
  tr::Screen::Reset();
}

StoreTest::StoreTest(tr::EngineSystemsConfig systems, unsigned seed) : world(std::move(systems), seed) {
  ResetStoreState();
  RegisterScenes(scene());
}

// The body runs before the members are destroyed, so the statics are cleared while `world` still
// exists.
StoreTest::~StoreTest() { ResetStoreState(); }

void StoreTest::LoadStore(const std::string& layoutFile, const LayoutEdit& edit) {
  std::string path = layoutFile;
  if (edit) {
    std::ifstream in(layoutFile);
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json layout = nlohmann::json::parse(text.str());
    edit(layout);
    path = (world.dataDir() / "store.json").string();
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // copy before PrepareStoreScene is given its path.
    std::ofstream(path) << layout.dump(1);
  }
  std::string error;
  if (!PrepareStoreScene(path, error)) {
    ADD_FAILURE() << error;
    // ADD_FAILURE only records the failure; the throw keeps the test from going on without a
    // store.
    throw std::runtime_error(error);
  }
  scene().LoadSceneImmediate(0);
  EXPECT_TRUE(StoreSceneProblems().empty()) << ::testing::PrintToString(StoreSceneProblems());
  world.Frame();
}

void StoreTest::Reload() {
  scene().LoadSceneImmediate(0);
  world.Frame();
}

std::vector<GameItem*> StoreTest::Products(GameItemType type) {
  std::vector<GameItem*> items = All<GameItem>(true);
  std::erase_if(items, [type](GameItem* item) { return item->type != type; });
  return items;
}

void StoreTest::SpawnShoppers() { GameManager::SpawnShoppers(); }

std::vector<PlayerView*> StoreTest::ComputerShoppers() {
  std::vector<PlayerView*> out;
  for (const auto& shopper : players().players)
    if (shopper && !shopper->self) out.push_back(shopper.get());
  return out;
}

void StoreTest::ShowMatchDisplay() {
  UI& ui = *UI::Instance;
  ui.Show(ui.gamePlayPrefab, true, false);
}

void StoreTest::StartMatch() {
  GameManager::DoPlay(true);
  // ASSERT_TRUE returns from this function only, so after a failure the calling test carries on
  // unless it checks for one.
  ASSERT_TRUE(RunUntil([] { return GlobalData::isInGamePlay; }, 5.0)) << "the menu never left";
}

std::string StoreTest::Page() {
  return UI::Instance && UI::Instance->currentActivePage ? UI::Instance->currentActivePage->name() : "";
}

tr::UISystem& StoreTest::ui() { return *world.systems().ui(); }

bool StoreTest::Click(const std::string& name) {
  glm::vec2 c;
  // Brings the layout up to date first, so that the centre found below is where the button now
  // stands.
  ui().RebuildLayout();
  if (!ui().FindButton(name, c)) return false;
  tr::Input::PushPointerMove(c);
  tr::Input::PushPointerDown(c);
  tr::Input::PushPointerUp(c);
  world.Frames(2);
  return true;
}

void StoreTest::Key(const std::string& name) {
  tr::Input::PushKeyDown(name);
  tr::Input::PushKeyUp(name);
  world.Frames(2);
}

long StoreTest::Sent(const std::string& event) {
  const auto& sent = AnalyticsService::analyticsSent();
  return std::count(sent.begin(), sent.end(), event);
}

bool StoreTest::RunUntil(const std::function<bool()>& done, double seconds) {
  // Adding 0.5 rounds to the nearest frame: a quotient of 299.9999 gives 300, not 299. `done` is
  // first asked after a frame has run.
  const int frames = static_cast<int>(seconds / tr::test::TestWorld::kDt + 0.5);
  for (int i = 0; i < frames; ++i) {
    world.Frame();
    if (done()) return true;
  }
  return false;
}

}  // namespace store_test
