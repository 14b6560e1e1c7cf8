// What the player sees of the profile store and of stored names: an
// unusable store is named on the menu and in the state line; a tampered
// stored name never reaches the screen or the terminal.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>

#include "app/GameApp.h"
#include "app/MatchRunner.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/core/TerminalText.h"
#include "engine/input/Input.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/match/PlayerController.h"
#include "game/scene/Scenes.h"
#include "game/scene/StateRegistration.h"
#include "game/scene/StoreScene.h"
#include "game/screens/UIMenu.h"
#include "game/services/AnalyticsBackends.h"
#include "game/services/AnalyticsService.h"
#include "game/state/GlobalData.h"
#include "tests/support/TestWorld.h"

namespace {

class StoreOnScreenTest : public ::testing::Test {
 protected:
  StoreOnScreenTest() {
    GlobalData::ResetAll();
    AnalyticsService::Install(std::make_unique<FakeSocialEvents>(), std::make_unique<FakeAnalytics>());
    world.engine().AddSystem(ui);
    world.engine().AddSystem(physics);
    world.engine().AddSystem(navigation);
    world.engine().AddSystem(animation);
  }
  ~StoreOnScreenTest() override {
    AnalyticsService::Uninstall();
    GlobalData::ResetAll();
  }
  void Load() {
    std::string error;
    ASSERT_TRUE(PrepareStoreScene(std::string(TR_SOURCE_DIR) + "/assets/store.json", error)) << error;
    RegisterScenes(world.scene());
    RegisterStateSections();
    world.scene().LoadSceneImmediate(0);
    world.Frame();
  }
  static nlohmann::json Storage() { return nlohmann::json::parse(app::StateLine())["storage"]; }

  tr::test::TestWorld world{7};
  tr::UISystem ui;
  tr::PhysicsSystem physics;
  tr::NavigationSystem navigation;
  tr::AnimationSystem animation;
};

TEST_F(StoreOnScreenTest, AnUnusableProfileStoreIsNamedOnTheMenuAndInTheStateLine) {
  // A plain file where the data folder should be, as a full or read-only
  // disk would leave it: nothing can be kept.
  const auto blocked = world.dataDir() / "blocked";
  std::ofstream(blocked) << "file";
  EXPECT_FALSE(tr::Preferences::Open(blocked));
  Load();
  ASSERT_TRUE(UIMenu::Instance && UIMenu::Instance->storageNotice);
  const tr::Text& notice = *UIMenu::Instance->storageNotice;
  EXPECT_TRUE(notice.gameObject().activeInHierarchy());
  EXPECT_EQ(notice.text.rfind("Progress can't be saved: the data folder ", 0), 0u) << notice.text;
  EXPECT_EQ(notice.text.find('\n'), std::string::npos);
  const nlohmann::json storage = Storage();
  EXPECT_EQ(storage["ok"], false);
  EXPECT_NE(storage["reason"].get<std::string>().find(" cannot be made ("), std::string::npos)
      << storage;
}

TEST_F(StoreOnScreenTest, AWorkingStoreShowsNoNoticeAndATamperedNameIsNeverShown) {
  // Escape sequences that clear and colour a terminal, and a newline that
  // would forge a ranking line.
  ASSERT_TRUE(tr::Preferences::SetString(PlayerController::PLAYER_NAME, "\x1b[2J\x1b[31mX\n1st Mallory $9K"));
  Load();
  ASSERT_TRUE(UIMenu::Instance && UIMenu::Instance->storageNotice);
  EXPECT_FALSE(UIMenu::Instance->storageNotice->gameObject().activeSelf());
  EXPECT_EQ(Storage(), nlohmann::json::parse(R"({"ok": true, "reason": ""})"));
  ASSERT_TRUE(UIMenu::Instance->inputField);
  EXPECT_EQ(UIMenu::Instance->inputField->text(), "");

  glm::vec2 play;
  ui.RebuildLayout();
  ASSERT_TRUE(ui.FindButton("Play", play));
  tr::Input::PushPointerMove(play);
  tr::Input::PushPointerDown(play);
  tr::Input::PushPointerUp(play);
  world.Seconds(3.0);
  const std::string table = app::MatchRunner::RankingTable(1, 1);
  EXPECT_EQ(table.find('\x1b'), std::string::npos) << table;
  EXPECT_EQ(table.find("Mallory"), std::string::npos) << table;
  EXPECT_NE(table.find("Player"), std::string::npos) << table;
  EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 2 + 6) << table;  // title, heading, six shoppers
}

// Typed and stored names pass one check.
TEST(NamesTest, ControlCharactersAndBidiOverridesAreNoName) {
  const std::pair<std::string, bool> cases[] = {
      {"Ann", true},
      {"Zoë Ünal", true},
      {"sixteen chars ok", true},
      {"seventeen chars!!", false},
      {"a\x1b[2J", false},
      {"a\nb", false},
      {"a\x7f", false},
      {"a\xc2\x85", false},        // U+0085, a C1 control
      {"abc\xe2\x80\xae", false},  // U+202E, right-to-left override
      {"abc\xe2\x81\xa6", false},  // U+2066, left-to-right isolate
      {"\xff", false},
      {"\xc0\xaf", false},  // overlong '/'
  };
  for (const auto& [name, valid] : cases) EXPECT_EQ(PlayerController::IsValidName(name), valid) << tr::Printable(name);
}

TEST(NamesTest, TerminalTextEscapesWhatCouldMoveOrRecolourTheTerminal) {
  EXPECT_EQ(tr::Printable("plain Zoë"), "plain Zoë");
  EXPECT_EQ(tr::Printable("\x1b[2J"), "\\x1b[2J");
  EXPECT_EQ(tr::Printable("a\nb\r\t"), "a\\x0ab\\x0d\\x09");
  EXPECT_EQ(tr::Printable("\xc2\x9b" "31m"), "\\u009b31m");
  EXPECT_EQ(tr::Printable("\xe2\x80\xae" "abc"), "\\u202eabc");
  EXPECT_EQ(tr::Printable("\xff\xfe"), "\\xff\\xfe");
  EXPECT_EQ(tr::Printable("back\\slash"), "back\\\\slash");
  EXPECT_EQ(tr::Printable(std::string(10, 'x'), 4), "xxxx...");
}

}  // namespace
