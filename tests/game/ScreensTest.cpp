// The pages of a store built by the game's builder: the menu's exit
// animation before the match display, the Play button's guards, the coin
// display, the icon beside a number, the game-over ranking and scores, the
// settings slide, the sound switch across a restart, the name field and
// the coin buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/scene/PageTemplates.h"
#include "game/economy/StoreManager.h"
#include "game/game_flow/GameManager.h"
#include "game/state/GlobalData.h"
#include "game/game_flow/UI.h"
#include "game/match/PlayerController.h"
#include "game/match/PlayerScoreInfoView.h"
#include "game/match/PlayerView.h"
#include "game/match/ScoreManager.h"
#include "game/match/VirtualJoystick.h"
#include "game/screens/UIButton.h"
#include "game/screens/UIGameOver.h"
#include "game/screens/UIGameOverScore.h"
#include "game/screens/UIGamePlay.h"
#include "game/screens/UIGamePlayCurrency.h"
#include "game/screens/UIMenu.h"
#include "game/screens/UIScore.h"
#include "game/screens/UISound.h"
#include "game/services/AnalyticsService.h"
#include "game/services/SoundManager.h"
#include "tests/game/StoreFixture.h"
#include "tests/support/TestWorld.h"

using namespace tr;

namespace {

// Builds the small store, brings up one of its pages and checks what a player would see there
// after real pointer presses, direct calls or elapsed time. Load prepares the store and, when
// given shoppers, their names, amounts and ranking; Click and ShowPage then move the pages on, and
// analytics events serve as proof that an action was taken. Much of the state is static or in the
// preferences, so stored values must be written before the page that reads them starts. Three
// tests need no store page and check a component or a text function alone.
struct Shopper {
  const char* name;
  double amount;
  bool self;
};

// The small store (tests/fixtures/small_store.json) built by the game's
// builder, on its menu page; when shoppers are given, the match start's
// spawn has happened and the player controller lists them in that order
// (the ranking order the live board keeps): the player's shopper and the
// computer shoppers under the given names and amounts.
class ScreensTest : public store_test::StoreTest {
 protected:
  ScreensTest() : StoreTest({.ui = true, .animation = true}) {}

  // One entry must be the player's and the others computer shoppers, so three entries set
  // maxAIPlayers to 2. An empty list gives -1, which leaves the layout's own number alone and
  // spawns nobody.
  void Load(const std::vector<Shopper>& shoppers = {}) {
    const int computers = static_cast<int>(shoppers.size()) - 1;
    LoadStore(store_test::FixtureLayout("small_store.json"), [computers](nlohmann::json& layout) {
      if (computers >= 0) layout["tuning"]["maxAIPlayers"] = computers;
    });
    if (shoppers.empty()) return;
    SpawnShoppers();
    const std::vector<PlayerView*> others = ComputerShoppers();
    std::vector<Ref<PlayerView>> ranking;
    std::size_t next = 0;
    for (const Shopper& s : shoppers) {
      // Computer shoppers are handed out in spawn order, whatever the place of the player in the
      // list. A list without a self entry asks for one shopper more than were spawned, and at()
      // throws.
      PlayerView& view = s.self ? player() : *others.at(next++);
      view.Name = s.name;
      view.purchasedAmount = s.amount;
      ranking.emplace_back(view);
    }
    // The controller's list is replaced as a whole, because its order is the ranking that the
    // game-over page shows.
    players().players = ranking;
  }

  // The layout is rebuilt first so that the button's centre is current even if a page has just
  // changed. Press and release get a frame each, so a click advances the game by two frames. A
  // button that is not found ends only this helper, and the calling test goes on with the failure
  // recorded.
  void Click(const char* button) {
    glm::vec2 centre;
    ui().RebuildLayout();
    ASSERT_TRUE(ui().FindButton(button, centre)) << button;
    Input::PushPointerDown(centre);
    world.Frame();
    Input::PushPointerUp(centre);
    world.Frame();
  }
  static long Count(const std::vector<std::string>& events, const std::string& name) {
    return std::count(events.begin(), events.end(), name);
  }
  static long MatchStarts() { return Count(AnalyticsService::analyticsSent(), AnalyticsService::GAME_PLAY_SCENE); }
  // Swaps to a page (without the loading panel) and lets it start.
  static void ShowPage(const Template& (*pick)(const UI&)) {
    UI::Instance->Show(pick(*UI::Instance), true, false);
  }
};

// A plain function, so that its address can be passed to ShowPage, which picks the template from
// the live UI.
const Template& GamePlayTemplate(const UI& ui) { return ui.gamePlayPrefab; }

// --- starting a match ---------------------------------------------------------

TEST_F(ScreensTest, PlayWaitsForTheMenuExitAnimationBeforeTheMatchDisplayAndTheClock) {
  Load();
  ASSERT_EQ(Page(), MENU_PAGE);
  Click("Play");
  EXPECT_TRUE(GlobalData::isToMove);
  // The start is reported on the press itself, before the match display exists, so this count can
  // later show that a second press did nothing.
  EXPECT_EQ(MatchStarts(), 1);

  // The two waits bracket the end of the exit animation: the menu is still up after 0.35 seconds
  // and gone after about 0.55.
  world.Seconds(0.35);
  EXPECT_EQ(Page(), MENU_PAGE) << "the exit animation is still running";
  EXPECT_FALSE(GlobalData::isInGamePlay);
  EXPECT_LT(UIMenu::Instance->GetComponent<CanvasGroup>()->alpha, 1.0f) << "the menu fades out";
  UIButton::Play();  // the button is still there while the menu leaves
  EXPECT_EQ(MatchStarts(), 1) << "a match that is starting is not started again";

  world.Seconds(0.2);
  EXPECT_EQ(Page(), GAME_PLAY_PAGE);
  EXPECT_TRUE(GlobalData::isInGamePlay);
  EXPECT_TRUE(UIGamePlay::Instance);
}

TEST_F(ScreensTest, ARevivedMatchShowsTheMatchDisplayAtOnce) {
  // The flag is set before the store loads, as it would be when a revive reloads the scene. The
  // page changes within DoPlay, but isInGamePlay is checked only after a frame.
  GlobalData::isReviveTaken = true;
  Load();
  GameManager::DoPlay(true);
  EXPECT_EQ(Page(), GAME_PLAY_PAGE) << "no exit animation after a revive";
  world.Frame();
  EXPECT_TRUE(GlobalData::isInGamePlay);
}

TEST_F(ScreensTest, PlayIsIgnoredWhileAMatchRunsAfterItEndedAndOnTheShop) {
  struct Case {
    const char* state;
    void (*enter)();
  };
  const Case cases[] = {
      {"match running", [] { GlobalData::isInGamePlay = true; }},
      {"game-over page", [] { GameManager::DoGameOver(); }},
      {"character shop", [] { UIButton::Purchase(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    // The cases share one fixture, so the state left by the case before, such as isInGamePlay, has
    // to go before the store is loaded again.
    store_test::ResetStoreState();
    Load();
    c.enter();
    // The page gets half a second to settle before its name is noted. The full second after Play
    // is longer than the menu's exit animation, so a match that wrongly started would show as a
    // changed page.
    world.Seconds(0.5);
    const std::string page = Page();
    UIButton::Play();
    world.Seconds(1.0);
    EXPECT_EQ(MatchStarts(), 0);
    EXPECT_FALSE(GlobalData::isToMove);
    EXPECT_EQ(Page(), page);
  }
}

TEST_F(ScreensTest, TheMatchDisplayShowsTheJoystickRingAndHidesTheJoystickWhenItGoes) {
  Load({{"Ana", 0.0, true}, {"Rox", 0.0, false}, {"Try", 0.0, false}});
  VirtualJoystick& stick = *PlayerController::Current()->virtualJoystick;
  // As the match start leaves it: the joystick on, its ring off.
  stick.gameObject().SetActive(true);
  // With the ring switched off here, finding it active later proves that the match display
  // switched it on. The check on activeInHierarchy also needs the joystick above it to be on.
  stick.bgImg->gameObject().SetActive(false);
  ShowPage(GamePlayTemplate);
  world.Frame();
  EXPECT_TRUE(stick.bgImg->gameObject().activeInHierarchy());

  GameManager::DoGameOver();
  world.Frame();
  EXPECT_EQ(Page(), GAME_OVER_PAGE);
  EXPECT_FALSE(stick.gameObject().activeSelf()) << "the scene's joystick would lie over the game-over page";
}

// --- coin display -------------------------------------------------------------

TEST_F(ScreensTest, TheMatchDisplayShowsTheStoredCoinBalance) {
  for (const auto& [balance, text] : {std::pair{0, "0"}, std::pair{1250, "1250"}}) {
    SCOPED_TRACE(text);
    // The balance is stored before the page is shown, so the text comes from the page's own start
    // and not from an update. 1250 appears in full, without a separator or the K form of the
    // ranking.
    Preferences::SetInt(StoreManager::DEFAULT_VIRTUAL_CURENCY, balance);
    Load();
    ShowPage(GamePlayTemplate);
    world.Frame();
    ASSERT_EQ(Page(), GAME_PLAY_PAGE);
    ASSERT_TRUE(UIGamePlayCurrency::Instance);
    EXPECT_EQ(UIGamePlayCurrency::Instance->currencyText->text, text);
  }
}

TEST(UIGamePlayCurrency, TheNewestDisplayIsUpdatedAndNoneOnceItIsGone) {
  test::TestWorld world;
  auto display = [](const char* name) -> UIGamePlayCurrency& {
    GameObject& obj = CreateGameObject(name);
    auto& d = obj.AddComponent<UIGamePlayCurrency>();
    // Both displays start at "5", a text that neither update writes, so a display that was left
    // alone can be told apart.
    d.currencyText = &obj.AddComponent<Text>("5");
    return d;
  };
  UIGamePlayCurrency& older = display("Older");
  UIGamePlayCurrency& newer = display("Newer");
  // Only the display added last receives the update. After it is destroyed the older one does not
  // take its place, so 777 is shown nowhere.
  UIGamePlayCurrency::UpdateCurrency(0);
  EXPECT_EQ(newer.currencyText->text, "0");
  EXPECT_EQ(older.currencyText->text, "5");

  Destroy(newer.gameObject());
  world.Frame();
  UIGamePlayCurrency::UpdateCurrency(777);
  EXPECT_EQ(older.currencyText->text, "5") << "a destroyed display counts as none; the older one is left alone";
}

TEST(UIScore, TheIconMovesOneCharacterWidthWhenTheNumberGainsADigit) {
  test::TestWorld world;
  GameObject& holder = CreateUIObject("Coins");
  GameObject& icon = CreateUIObject("Icon", &holder.transform());
  icon.transform().SetLocalPosition({0.0f, 7.0f, 0.0f});
  auto& number = CreateUIObject("Number", &holder.transform()).AddComponent<Text>("99");
  auto& place = holder.AddComponent<UIScore>();
  place.icon = &icon.transform();
  place.text = &number;
  place.textSize = 40.0f;
  place.xOffset = 10.0f;
  world.Frame();
  // The icon's x is minus the character count plus one, times textSize, minus xOffset. "99" gives
  // -3 * 40 - 10 = -130, and "100" gives -4 * 40 - 10 = -170.
  EXPECT_FLOAT_EQ(icon.transform().localPosition().x, -3.0f * 40.0f - 10.0f);
  EXPECT_FLOAT_EQ(icon.transform().localPosition().y, 7.0f) << "y is kept";

  number.text = "100";
  world.Frame();
  EXPECT_FLOAT_EQ(icon.transform().localPosition().x, -4.0f * 40.0f - 10.0f) << "one textSize further left";

  // The icon is moved by hand to show whether it is placed again. "555" has three characters like
  // "100", so x stays at 5 instead of returning to -170.
  icon.transform().SetLocalPosition({5.0f, 7.0f, 0.0f});
  number.text = "555";
  world.Frame();
  EXPECT_FLOAT_EQ(icon.transform().localPosition().x, 5.0f) << "same character count: the icon stays";
}

// --- game over ----------------------------------------------------------------

TEST_F(ScreensTest, GameOverRanksEveryShopperWithThePlayersRowHighlighted) {
  // The entries are already in falling order of amount, with the player in fourth place, so row
  // index 3 is the one that must carry yourScoreBg.
  Load({{"Rox", 12345.0, false},
        {"Katr", 981.0, false},
        {"Try", 150.25, false},
        {"Ana", 57.3, true},
        {"Want", 33.0, false},
        {"Beat", 0.0, false}});
  GameManager::DoGameOver();
  world.Frame();
  ASSERT_EQ(Page(), GAME_OVER_PAGE);
  const UIGameOver& page = *UIGameOver::Instance;
  Transform& list = *page.playerScoreInfoPrefabTransform;
  EXPECT_TRUE(list.gameObject().activeSelf());
  // The exact count also rules out leftover rows in the list, which would shift the places checked
  // below.
  ASSERT_EQ(list.childCount(), 6);

  const char* places[] = {"1st", "2nd", "3rd", "4th", "5th", "6th"};
  const char* scores[] = {"Rox 12.3K", "Katr 981", "Try 150", "Ana 57", "Want 33", "Beat 0"};
  // Rows run downwards with falling y. Starting at 1 lets the first row sit at 0 and still pass
  // the same comparison as the others.
  float lastTop = 1.0f;
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(places[i]);
    GameObject& row = list.GetChild(i).gameObject();
    const auto& view = *row.GetComponent<PlayerScoreInfoView>();
    EXPECT_TRUE(row.activeSelf());
    EXPECT_EQ(view.index->text, places[i]);
    EXPECT_EQ(view.score->text, scores[i]);
    EXPECT_EQ(view.bg->color, i == 3 ? page.yourScoreBg : page.otherScoreBg);
    const float top = row.GetComponent<RectTransform>()->anchoredPosition().y;
    EXPECT_LT(top, lastTop) << "each row below the one before";
    lastTop = top;
  }
}

// The amount is rounded to cents before the trailing zeros and a bare decimal point are dropped:
// 9.999 becomes 10.00 and shows as "10", while 57.30 shows as "57.3".
TEST(GameOverScore, ShowsTheAmountInCentsWithoutTrailingZeros) {
  const std::pair<double, const char*> cases[] = {
      {57.3, "57.3"}, {57.30, "57.3"}, {120.0, "120"}, {0.0, "0"}, {57.300000000000004, "57.3"}, {9.999, "10"},
  };
  for (const auto& [amount, text] : cases) EXPECT_EQ(UIGameOverScore::ScoreText(amount), text) << amount;
}

TEST_F(ScreensTest, ANewBestScoreShowsInTheFrameItIsStored) {
  Preferences::SetInt(ScoreManager::BEST_SCORE_KEY, 40);
  Load({{"Ana", 57.3, true}, {"Rox", 12.0, false}, {"Try", 1.0, false}});
  // The running score is set apart from the shopper's purchasedAmount, because SetBestScore works
  // from ScoreManager::score and not from the ranking.
  ScoreManager::score = 57.3;
  GameManager::DoGameOver();
  const UIGameOverScore& score = *UIGameOverScore::Instance;
  EXPECT_EQ(Preferences::GetInt(ScoreManager::BEST_SCORE_KEY), 40) << "the page has not started yet";
  // A single frame has to store the best and then fill the labels. In the opposite order they
  // would still read "BEST 40" here. The best is cut to whole dollars, while the current score
  // keeps its cents.
  world.Frame();
  EXPECT_EQ(Preferences::GetInt(ScoreManager::BEST_SCORE_KEY), 57);
  EXPECT_EQ(score.bestScoreText->text, "BEST 57");
  EXPECT_EQ(score.bestScoreText2->text, "BEST 57");
  EXPECT_EQ(score.currentScoreText->text, "57.3");
  EXPECT_EQ(score.currentScoreText2->text, "57.3");
  EXPECT_TRUE(GlobalData::isToShowGameOverUI);
}

// --- menu ---------------------------------------------------------------------

TEST_F(ScreensTest, TheSettingsSlideRunsOnceForTwoQuickPresses) {
  Load();
  UIMenu& menu = *UIMenu::Instance;
  GameObject& buttons = *menu.menuButtons;
  GameObject& panel = *menu.settingsMoreButton;
  Click("Settings");
  // The second press comes while the slide from the first is running and must be ignored;
  // otherwise the panel would be on its way out again at the end.
  Click("Settings");
  EXPECT_TRUE(menu.isSliding());
  world.Seconds(0.3);
  EXPECT_TRUE(buttons.activeSelf() && panel.activeSelf()) << "both on screen while they pass";
  world.Seconds(0.5);
  EXPECT_FALSE(menu.isSliding());
  EXPECT_FALSE(buttons.activeSelf());
  EXPECT_FLOAT_EQ(buttons.transform().localPosition().x, 600.0f);
  EXPECT_TRUE(panel.activeSelf()) << "the second press did not slide back";
  // The buttons are off at 600 before the panel has to be in place, so the panel gets this extra
  // time to reach 0.
  world.Seconds(0.3);
  EXPECT_FLOAT_EQ(panel.transform().localPosition().x, 0.0f);

  // The panel's close button brings the main buttons back in their place.
  Click("CloseSettingsButton");
  // These checks follow the click without any wait: closing puts the buttons back at once, with no
  // slide to sit through.
  EXPECT_FALSE(panel.activeSelf());
  EXPECT_TRUE(buttons.activeSelf());
  EXPECT_FLOAT_EQ(buttons.transform().localPosition().x, 0.0f);
  EXPECT_TRUE(menu.settingsButton->activeSelf());
}

TEST_F(ScreensTest, TheSoundSwitchPersistsAcrossARestart) {
  Load();
  ASSERT_EQ(UISound::Instance->soundImage->sprite.shape, SpriteShape::SpeakerOn);
  // The settings panel has to be open before the sound switch can be found and clicked.
  UIMenu::Instance->OpenSettingsButton();
  Click("ToggleSound");
  EXPECT_FALSE(SoundManager::isSound);
  EXPECT_EQ(UISound::Instance->soundImage->sprite.shape, SpriteShape::SpeakerOff);

  // A new run: nothing survives, the preferences are read again from disk.
  scene().Clear();
  Preferences::Close();
  // The static switch is forced back to on, so that the off state found after the reload can only
  // have come from the preferences on disk.
  SoundManager::isSound = true;
  ASSERT_TRUE(Preferences::Open(world.dataDir()));
  Reload();
  EXPECT_FALSE(SoundManager::isSound);
  EXPECT_EQ(UISound::Instance->soundImage->sprite.shape, SpriteShape::SpeakerOff);
  UIMenu::Instance->OpenSettingsButton();
  Click("ToggleSound");
  EXPECT_TRUE(SoundManager::isSound);
  EXPECT_EQ(UISound::Instance->soundImage->sprite.shape, SpriteShape::SpeakerOn);
  // The stored number is the reverse of the switch: 0 goes with sound on.
  EXPECT_EQ(Preferences::GetInt(SoundManager::IS_SOUND), 0);
}

TEST_F(ScreensTest, TheNameFieldShowsTheStoredNameAndStoresAnEditCutToTheLimit) {
  Preferences::SetString(PlayerController::PLAYER_NAME, "Ana");
  Load();
  InputField& field = *UIMenu::Instance->inputField;
  EXPECT_EQ(field.text(), "Ana");

  Click("NameField");
  ASSERT_TRUE(field.isFocused());
  // The typed text is added behind the stored "Ana", giving "Anabelle Rodrigues-Smith". SetName
  // stores its first 16 characters, "Anabelle Rodrigu", with the space counted.
  Input::PushText("belle Rodrigues-Smith");
  world.Frame();
  Click("SetName");
  EXPECT_FALSE(field.isFocused());
  EXPECT_EQ(Preferences::GetString(PlayerController::PLAYER_NAME), "Anabelle Rodrigu")
      << PlayerController::MAX_NAME_LENGTH << " characters are kept";
}

TEST_F(ScreensTest, AStoredNameThatIsNotValidIsNotShown) {
  // The byte 0xC3 opens a two-byte UTF-8 sequence that never gets its second byte, so the text is
  // invalid. The whole name is dropped, not just the broken end.
  Preferences::SetString(PlayerController::PLAYER_NAME, std::string("Bad\xC3", 4));
  Load();
  EXPECT_EQ(UIMenu::Instance->inputField->text(), "");
}

// --- coin buttons -------------------------------------------------------------

TEST_F(ScreensTest, TheCoinOfferAndTheFreeGiftOnTheGameOverPage) {
  // Starting from 10 coins instead of none makes a lost balance as visible as a wrongly added
  // reward.
  Preferences::SetInt(StoreManager::DEFAULT_VIRTUAL_CURENCY, 10);
  Load({{"Ana", 5.0, true}, {"Rox", 1.0, false}, {"Try", 0.0, false}});
  GameManager::DoGameOver();
  world.Frame();
  UIGameOver& page = *UIGameOver::Instance;
  page.watchAd->SetActive(true);  // the offer schedule would show it

  // The click hides the button and reports the event although no video can play, so the event
  // counts the request and not a reward.
  Click("WatchAd");
  EXPECT_FALSE(page.watchAd->activeSelf());
  EXPECT_EQ(Count(AnalyticsService::analyticsSent(), AnalyticsService::COIN_VIDEO_TAKEN_FROM_GAMEOVER), 1);
  EXPECT_EQ(StoreManager::GetBalance(StoreManager::DEFAULT_VIRTUAL_CURENCY), 10) << "no video, no coins";

  // The gift, unlike the video offer, pays at once. The expected sum starts from the same 10 coins
  // because the offer before it added nothing.
  page.freeGift->SetActive(true);
  Click("FreeGift");
  EXPECT_FALSE(page.freeGift->activeSelf());
  EXPECT_EQ(Count(AnalyticsService::analyticsSent(), AnalyticsService::FREE_GIFT_TAKEN), 1);
  EXPECT_EQ(StoreManager::GetBalance(StoreManager::DEFAULT_VIRTUAL_CURENCY), 10 + UIButton::FREE_GIFT_COINS);
}

}  // namespace
