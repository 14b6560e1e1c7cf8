// The page manager: swaps with and without the loading panel, their timing,
// dropped requests, the page contract, the page left behind and the names
// pages carry, on the page canvas the store scene builds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/ProgrammingError.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/scene/FlowTemplates.h"
#include "game/game_flow/UI.h"
#include "tests/support/TestWorld.h"

using namespace tr;

namespace {

// A page's answering component: answers "OnUIDisabling" at once (delay 0),
// after `delay` frames, or never (delay < 0), and records what it was told.
struct PageProbe : Component {
  // One list shared by the probes of all pages, so it keeps the order of events across a swap.
  // Being static it outlives a test, which is why the fixture clears it before building a scene.
  static inline std::vector<std::string> events;
  int delay = 0;
  int answers = 1;  // how many times it calls the callback
  // Empty except between a request to leave and its answer; Update uses it to tell whether an
  // answer is owed.
  std::function<void(bool)> pending;

  void Awake() override {
    OnMessage("OnUIEnable", [this] { events.push_back(gameObject().name() + " enabled"); });
    // The handler reads delay when the message arrives, not here, so Page can set it after
    // AddComponent. The callback is copied because a delayed answer comes after the message has
    // returned.
    OnMessage<std::function<void(bool)>>("OnUIDisabling", [this](const std::function<void(bool)>& callback) {
      events.push_back(gameObject().name() + " asked to leave");
      pending = callback;
      if (delay == 0) Answer();
    });
  }
  void Update() override {
    // The countdown runs only while a request is pending: a delay of 10 answers in the tenth
    // Update after the request. A negative delay fails the middle test, so the callback stays
    // pending.
    if (pending && delay > 0 && --delay == 0) Answer();
  }
  void Answer() {
    // Moved out and cleared before the calls, because a moved-from std::function is in an
    // unspecified state and Update must not see a request that is already answered. The loop reads
    // this object again after a callback, which relies on a page being destroyed at the end of the
    // frame and not inside the swap.
    std::function<void(bool)> callback = std::move(pending);
    pending = nullptr;
    for (int i = 0; i < answers; ++i) callback(true);
  }
};

// The lambda runs when the page is built, after this function has returned, hence the captures by
// value.
Template Page(const char* name, int delay = 0, int answers = 1) {
  return {name, [delay, answers](GameObject& root) {
            EnsureRectTransform(root);
            auto& probe = root.AddComponent<PageProbe>();
            probe.delay = delay;
            probe.answers = answers;
          }};
}

class PageFlowTest : public ::testing::Test {
 protected:
  PageFlowTest() {
    PageProbe::events.clear();
    ui = &FlowTemplates::BuildPageCanvas(
        {Page("MenuPage"), Page("GamePlayPage"), Page("GameOverPage"), Page("PurchasePage")});
    panel = &*ui->iLoadingPanel;
    world.Frame();
  }

  [[nodiscard]] std::string Current() const {
    return ui->currentActivePage ? ui->currentActivePage->name() : std::string("<none>");
  }
  // Pages under the canvas that are not being destroyed.
  [[nodiscard]] int LivePages() const {
    // A replaced page stays a child of the canvas until the end of its frame, so pages with a
    // pending destroy are skipped. The probe check leaves out other children such as the loading
    // panel.
    int n = 0;
    for (Transform* child : ui->UICanvas->transform().children())
      if (child->gameObject().GetComponent<PageProbe>() != nullptr && !child->gameObject().destroyPending()) ++n;
    return n;
  }
  // Reads the active flag, not the alpha: a panel faded to 0 still counts as shown until it is
  // switched off.
  bool PanelShown() const { return panel->gameObject().activeSelf(); }

  test::TestWorld world;
  UI* ui = nullptr;
  Image* panel = nullptr;
};

TEST_F(PageFlowTest, TheScenesMenuPageIsTheCurrentPageAndIsToldItIsEnabled) {
  EXPECT_EQ(UI::Instance, ui);
  EXPECT_EQ(Current(), "MenuPage");
  EXPECT_NE(ui->currentActivePage->GetComponent<UIPage>(), nullptr) << "given when the manager starts";
  world.Frame();
  // Comparing the whole list also rules out a second "enabled" message.
  EXPECT_EQ(PageProbe::events, (std::vector<std::string>{"MenuPage enabled"}));
  EXPECT_FALSE(PanelShown());
  EXPECT_TRUE(ui->previousActivePage.name.empty());
}

TEST_F(PageFlowTest, WithoutThePanelTheWholeSwapHappensInTheCallingFrame) {
  // Taken before Show, which moves currentActivePage on. The pointer may be used until the next
  // frame runs, as the old page is only marked for destruction.
  GameObject* menu = ui->currentActivePage.get();
  // MenuPage has delay 0 and answers inside the message, so the whole chain finishes before Show
  // returns.
  ui->Show(ui->gamePlayPrefab, true, false);
  EXPECT_EQ(Current(), "GamePlayPage");
  EXPECT_FALSE(ui->isLoading);
  EXPECT_TRUE(menu->destroyPending()) << "the old page is removed at the end of the frame";
  EXPECT_EQ(LivePages(), 1);
  EXPECT_FALSE(PanelShown());
  EXPECT_EQ(PageProbe::events.back(), "MenuPage asked to leave");

  world.Frame();
  EXPECT_EQ(PageProbe::events.back(), "GamePlayPage enabled") << "told before its first Update";
  world.Seconds(0.25);
  EXPECT_FALSE(PanelShown()) << "the fade-out after the swap leaves the panel as it was";
}

TEST_F(PageFlowTest, ThePanelFadesInForTwelveFramesBeforeThePageChangesAndOutAfter) {
  ui->Show(ui->purchasePrefab, true, true);
  EXPECT_TRUE(ui->isLoading);
  EXPECT_TRUE(PanelShown());
  EXPECT_NEAR(panel->color.a, 1.0f / 12.0f, 1e-4f) << "the fade starts in the frame of the call";
  // Show itself takes the first of twelve steps, giving 1/12, and eleven frames more make 12/12.
  // The page changes one frame after full alpha is reached.
  world.Frames(11);
  EXPECT_EQ(panel->color.a, 1.0f);
  EXPECT_EQ(Current(), "MenuPage") << "the old page stays until the fade-in has finished";
  EXPECT_TRUE(ui->isLoading);

  world.Frame();  // 0.2 s after Show
  EXPECT_EQ(Current(), "PurchasePage");
  EXPECT_FALSE(ui->isLoading);
  EXPECT_NEAR(panel->color.a, 11.0f / 12.0f, 1e-4f) << "the fade-out starts with the new page";
  Transform& canvas = ui->UICanvas->transform();
  EXPECT_EQ(&canvas.GetChild(canvas.childCount() - 1), &panel->transform()) << "the panel covers the new page";

  // The swap frame already went down to 11/12, so eleven more steps reach 0. The panel is switched
  // off one frame later, which is why it is still active here.
  world.Frames(11);
  EXPECT_EQ(panel->color.a, 0.0f);
  EXPECT_TRUE(PanelShown());
  world.Frame();
  EXPECT_FALSE(PanelShown());
  EXPECT_EQ(glm::vec3(panel->color), glm::vec3(ui->iLoadingPanel->color)) << "only the alpha moved";
}

TEST_F(PageFlowTest, AnExitAnimationDelaysTheNewPageAfterThePanel) {
  ui->Show(Page("SlowPage", 10), true, false);
  ASSERT_EQ(Current(), "SlowPage");
  world.Frame();
  ui->Show(ui->gameOverPrefab, true, true);
  // The fade-in ends in frame 12, where the page is asked to leave. Its Updates in frames 13 to 22
  // count 10 down to 0, so after 11 + 10 = 21 frames the old page is still there and frame 22
  // brings the new one.
  world.Frames(11);
  EXPECT_EQ(Current(), "SlowPage");
  world.Frames(10);  // 0.2 s of fade-in, then the page's ten frames
  EXPECT_EQ(Current(), "SlowPage");
  world.Frame();
  EXPECT_EQ(Current(), "GameOverPage");
}

TEST_F(PageFlowTest, ASecondRequestDuringASwapIsDroppedNotQueued) {
  ui->Show(ui->purchasePrefab, true, true);
  // Without the panel this request would finish inside the call if it were accepted, and a queued
  // one would be served within the second waited below. Either would leave GameOverPage as the
  // current page.
  ui->Show(ui->gameOverPrefab, true, false);
  world.Seconds(1.0);
  EXPECT_EQ(Current(), "PurchasePage");
  EXPECT_EQ(LivePages(), 1);
}

TEST_F(PageFlowTest, APageThatNeverAnswersStallsTheManager) {
  ui->Show(Page("StuckPage", -1), true, false);
  // Now StuckPage is asked to leave, and isLoading stays set until it answers. No timeout clears
  // the flag during the 180 frames that follow, so the last request is dropped too.
  ui->Show(ui->gameOverPrefab, true, false);
  world.Seconds(3.0);
  ui->Show(ui->gameOverPrefab, true, false);
  EXPECT_EQ(Current(), "StuckPage");
  EXPECT_TRUE(ui->isLoading);
}

TEST_F(PageFlowTest, ARequestDuringThePanelFadeOutIsAcceptedAndKeepsThePanelUp) {
  ui->Show(ui->purchasePrefab, true, true);
  world.Frames(14);  // two frames into the fade-out
  ASSERT_EQ(Current(), "PurchasePage");
  ASSERT_FALSE(ui->isLoading);
  ui->Show(ui->gameOverPrefab, true, true);
  EXPECT_TRUE(ui->isLoading) << "accepted";
  // The first swap's fade-out must neither fight the new fade-in nor switch
  // the panel off under it.
  float last = panel->color.a;
  // The alpha is compared only while the old page is up, because the frame that swaps the pages
  // also takes the first step of the fade-out. The baseline is read after Show, so a jump made by
  // that call is not counted.
  while (Current() != "GameOverPage") {
    world.Frame();
    ASSERT_TRUE(PanelShown());
    if (Current() != "GameOverPage") {
      EXPECT_GE(panel->color.a, last);
      last = panel->color.a;
    }
  }
  EXPECT_EQ(last, 1.0f) << "fully covered when the page changes";
  world.Seconds(0.25);
  EXPECT_FALSE(PanelShown());
}

TEST_F(PageFlowTest, PreviousActivePageNamesThePageThatWasLeft) {
  ui->Show(ui->purchasePrefab, true, false);
  EXPECT_EQ(ui->previousActivePage.name, "MenuPage");
  world.Frame();
  ui->Show(ui->gameOverPrefab, true, false);
  EXPECT_EQ(ui->previousActivePage.name, "PurchasePage");
  world.Frame();
  ui->Show(ui->purchasePrefab, true, false);
  EXPECT_EQ(ui->previousActivePage.name, "GameOverPage");
  // A page that is not among the known templates leaves it unchanged.
  world.Frame();
  // Leaving PurchasePage for Stranger records PurchasePage. Leaving Stranger for the menu finds no
  // template of that name and records nothing, so PurchasePage remains.
  ui->Show(Page("Stranger"), true, false);
  world.Frame();
  ui->Show(ui->menuPrefab, true, false);
  EXPECT_EQ(ui->previousActivePage.name, "PurchasePage");
}

TEST_F(PageFlowTest, APageCarriesItsTemplatesNameScaleAndRotationAndFillsTheCanvas) {
  // This template shares only its name with purchasePrefab, so IsCurrentPage has to match by name.
  // Its size and position differ from what the manager sets, which lets the checks show that they
  // are replaced while scale and rotation are kept.
  Template tilted{"PurchasePage", [](GameObject& root) {
                    RectTransform& rect = EnsureRectTransform(root);
                    rect.SetSizeDelta({10.0f, 10.0f});
                    root.transform().SetLocalScale({0.9f, 0.9f, 1.0f});
                    root.transform().SetLocalEulerAngles({0.0f, 0.0f, 5.0f});
                    root.transform().SetLocalPosition({40.0f, 40.0f, 3.0f});
                    root.AddComponent<PageProbe>();
                  }};
  ui->Show(tilted, true, false);
  GameObject& page = *ui->currentActivePage;
  EXPECT_EQ(page.name(), "PurchasePage") << "no suffix";
  EXPECT_TRUE(ui->IsCurrentPage(ui->purchasePrefab));
  EXPECT_FALSE(ui->IsCurrentPage(ui->gameOverPrefab));
  EXPECT_EQ(page.transform().parent(), &ui->UICanvas->transform());
  EXPECT_EQ(page.transform().localScale(), glm::vec3(0.9f, 0.9f, 1.0f));
  EXPECT_NEAR(page.transform().localEulerAngles().z, 5.0f, 1e-4f);
  EXPECT_EQ(page.transform().localPosition(), glm::vec3(0.0f));
  const RectTransform& rect = *page.GetComponent<RectTransform>();
  // Anchors at 0 and 1 with zero offsets pin the page's edges to the canvas, whatever size that
  // has.
  EXPECT_EQ(rect.anchorMin(), glm::vec2(0.0f));
  EXPECT_EQ(rect.anchorMax(), glm::vec2(1.0f));
  EXPECT_EQ(rect.offsetMin(), glm::vec2(0.0f));
  EXPECT_EQ(rect.offsetMax(), glm::vec2(0.0f));
  EXPECT_NE(page.GetComponent<UIPage>(), nullptr);
}

TEST_F(PageFlowTest, APageThatAnswersTwiceStillMakesOnePage) {
  ui->Show(Page("Chatty", 0, 2), true, false);
  world.Frame();
  // Chatty runs the callback twice within this Show; a page built by the second call would raise
  // LivePages to 2.
  ui->Show(ui->gameOverPrefab, true, false);
  world.Frame();
  EXPECT_EQ(Current(), "GameOverPage");
  EXPECT_EQ(LivePages(), 1);
}

TEST_F(PageFlowTest, KeepingTheOldPageLeavesItBeneathTheNewOne) {
  GameObject* menu = ui->currentActivePage.get();
  ui->Show(ui->gameOverPrefab, false, false);
  world.Frame();
  EXPECT_EQ(LivePages(), 2);
  EXPECT_TRUE(menu->activeSelf());
  EXPECT_LT(menu->transform().GetSiblingIndex(), ui->currentActivePage->transform().GetSiblingIndex());
}

TEST_F(PageFlowTest, HidingWithNoPageOnScreenCallsNothingButAShowStillBringsAPage) {
  Destroy(*ui->currentActivePage);
  world.Frame();
  bool hidden = false;
  // With the page gone the callback is not run at all, so Show cannot depend on it to bring the
  // next page.
  ui->HideCurrentPage(true, [&hidden](bool) { hidden = true; });
  EXPECT_FALSE(hidden);
  ui->Show(ui->gamePlayPrefab, true, false);
  EXPECT_EQ(Current(), "GamePlayPage");
  EXPECT_FALSE(ui->isLoading);
}

TEST_F(PageFlowTest, APageIsAskedToLeaveOnlyWithACallback) {
  GameObject& menu = *ui->currentActivePage;
  PageProbe::events.clear();
  std::vector<std::string> reports;
  const ProgrammingErrorHandler old =
      SetProgrammingErrorHandler([&reports](std::string_view what) { reports.emplace_back(what); });
  // The payload type has to match exactly. Nothing, an int and a lambda give one report apiece and
  // do not reach the probe, although a lambda could be converted to a std::function.
  menu.SendMessage("OnUIDisabling");
  menu.SendMessage("OnUIDisabling", 42);
  menu.SendMessage("OnUIDisabling", [](bool) {});  // a lambda, not a std::function
  // Restored before reports goes out of scope, since the handler holds a reference to it.
  SetProgrammingErrorHandler(old);
  EXPECT_TRUE(PageProbe::events.empty());
  EXPECT_EQ(reports.size(), 3u);
  bool called = false;
  menu.SendMessage("OnUIDisabling", std::function<void(bool)>([&called](bool value) { called = value; }));
  EXPECT_TRUE(called);
}

}  // namespace
