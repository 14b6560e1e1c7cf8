// Scene navigation through real reloads of a scene built from the flow's
// builders: the curtain's timing and opacity across the load, dropped
// requests, the curtain that waits for EndLoad, and every step of the back
// ladder, from the keyboard and the gamepad.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/scene/FlowTemplates.h"
#include "game/state/GlobalData.h"
#include "game/game_flow/Navigation.h"
#include "game/game_flow/UI.h"
#include "game/game_flow/PopUp.h"
#include "tests/support/TestWorld.h"

using namespace tr;

namespace {

// Pages that answer the page manager at once.
struct AnsweringPage : Component {
  // The message carries a callback for the page to report through. Calling it with true inside the
  // handler means that a page change does not wait for an exit animation in these tests.
  void Awake() override {
    OnMessage<std::function<void(bool)>>("OnUIDisabling", [](const auto& done) { done(true); });
  }
};

Template Page(const char* name) {
  return {name, [](GameObject& root) {
            EnsureRectTransform(root);
            root.AddComponent<AnsweringPage>();
          }};
}

class NavigationTest : public ::testing::Test {
 protected:
  // GlobalData is static and outlives a scene, so it is reset before the first load. That load
  // runs here, without the curtain, so each test begins on the menu with `loads` at 1.
  NavigationTest() {
    GlobalData::ResetAll();
    world.scene().RegisterBuilder(0, [this](Scene&) {
      ++loads;
      // What the player would see at the moment of the load.
      curtainAlphaAtLoad = Navigation::Instance ? Navigation::Instance->panel->color.a : -1.0f;
      FlowTemplates::BuildFlow({Page("MenuPage"), Page("GamePlayPage"), Page("GameOverPage"), Page("PurchasePage")});
    });
    world.scene().LoadSceneImmediate(0);
    world.Frame();
  }
  ~NavigationTest() override { GlobalData::ResetAll(); }

  // These look the instance up on each call because a reload replaces the page manager; a
  // reference kept across a load would point at a destroyed object.
  Navigation& nav() { return *Navigation::Instance; }
  UI& ui() { return *UI::Instance; }
  PopUp& dialog() { return *PopUp::Instance; }
  bool CurtainShown() { return nav().canvas->gameObject().activeSelf(); }
  float CurtainAlpha() { return nav().panel->color.a; }
  bool DialogShown() { return dialog().canvas->gameObject().activeSelf(); }
  // The key goes down before the frame that handles it. The release is merely queued, so it is
  // processed with the next frame, and a later press then counts as a new one.
  void PressBack() {
    Input::PushKeyDown("Escape");
    world.Frame();
    Input::PushKeyUp("Escape");
  }
  // Menu, then the character shop, optionally through the game-over page.
  void OpenShop(bool fromGameOver) {
    // Passing through the game-over page first gives the shop a different page to return to, and
    // this decides what back does there.
    if (fromGameOver) {
      ui().Show(ui().gameOverPrefab, true, false);
      world.Frame();
    }
    ui().Show(ui().purchasePrefab, true, false);
    world.Seconds(0.5);
    // A failed ASSERT in a helper returns from the helper alone; the calling test carries on.
    ASSERT_TRUE(ui().IsCurrentPage(ui().purchasePrefab));
  }

  test::TestWorld world;
  int loads = 0;
  float curtainAlphaAtLoad = -1.0f;
};

TEST_F(NavigationTest, TheCurtainFadesInOverLoadingTimeStaysOpaqueAcrossTheLoadAndFadesOut) {
  ASSERT_EQ(loads, 1);
  EXPECT_FALSE(CurtainShown());
  EXPECT_FALSE(nav().IsLoading());
  // A Ref turns false once its object is destroyed, which lets the test see below that the old
  // page manager is gone.
  Ref<UI> oldUi = UI::Instance;
  nav().LoadScene(0, true);
  EXPECT_TRUE(CurtainShown());
  EXPECT_TRUE(nav().IsLoading());
  // 0.6 s is 36 frames, and LoadScene takes the first fade step itself, before any frame has run.
  // The 35 frames that follow therefore complete 36 of 36 steps.
  EXPECT_NEAR(CurtainAlpha(), 1.0f / 36.0f, 1e-4f) << "0.6 s at 1/60 s a frame";
  world.Frames(35);
  EXPECT_EQ(CurtainAlpha(), 1.0f);
  EXPECT_EQ(loads, 1) << "not before the fade-in has finished";

  world.Frame();  // 0.6 s after the request: the load happens at the end of this frame
  EXPECT_EQ(loads, 2);
  EXPECT_EQ(curtainAlphaAtLoad, 1.0f) << "opaque while the scene is replaced";
  EXPECT_FALSE(oldUi);
  EXPECT_TRUE(UI::Instance) << "the new scene's page manager";
  EXPECT_TRUE(CurtainShown());
  EXPECT_TRUE(nav().IsLoading());

  // The curtain is fully transparent one frame before it is switched off. IsLoading stays true for
  // that frame too, so it cannot be replaced by a test of the opacity.
  world.Frames(35);
  EXPECT_EQ(CurtainAlpha(), 0.0f);
  EXPECT_TRUE(nav().IsLoading()) << "until the fade-out has finished";
  world.Frame();
  EXPECT_FALSE(CurtainShown());
  EXPECT_FALSE(nav().IsLoading());
}

TEST_F(NavigationTest, NavigationAndItsCurtainSurviveEveryReloadOnce) {
  Ref<Navigation> first = Navigation::Instance;
  for (int i = 0; i < 3; ++i) {
    nav().LoadScene(0, true);
    // Longer than both fades together (1.2 s), so that each request finds navigation idle and is
    // not dropped; three reloads on top of the first load make 4.
    world.Seconds(1.5);
  }
  EXPECT_EQ(loads, 4);
  EXPECT_EQ(Navigation::Instance, first);
  std::vector<Navigation*> all;
  world.scene().FindObjectsOfType(all, true);
  EXPECT_EQ(all.size(), 1u);
}

TEST_F(NavigationTest, RequestsDuringBothFadesAreDropped) {
  nav().LoadScene(0, true);  // Home
  world.Frames(20);
  nav().LoadScene(0, true);  // Home again within the 0.6 s fade-in
  // The load falls on frame 36 after the request, so frame 50 is 14 frames into the fade-out. The
  // request made there skips the animation, yet is dropped as well.
  world.Frames(30);
  ASSERT_EQ(loads, 2);
  nav().LoadScene(0, false);  // during the fade-out
  world.Seconds(2.0);
  EXPECT_EQ(loads, 2) << "the scene was loaded once";
  EXPECT_FALSE(nav().IsLoading());
}

TEST_F(NavigationTest, ALoadWithoutAnimationHappensAtTheEndOfTheFrame) {
  nav().LoadScene(0, false);
  EXPECT_TRUE(nav().IsLoading());
  EXPECT_EQ(loads, 1);
  world.Frame();
  EXPECT_EQ(loads, 2);
  // Skipping the animation skips the fade-in; the curtain still needs its 0.6 s fade-out after the
  // load.
  world.Seconds(0.7);
  EXPECT_FALSE(nav().IsLoading());
  EXPECT_FALSE(CurtainShown());
}

TEST_F(NavigationTest, WithoutAutoHideTheCurtainWaitsForEndLoad) {
  // Set on the Navigation object, which survives the reload, so the setting still holds when the
  // new scene is up.
  nav().autoHideLoadingPanel = false;
  nav().LoadScene(0, true);
  world.Frames(10);
  // An early EndLoad is not remembered: the curtain is still opaque two seconds later and needs a
  // second call after the load.
  nav().EndLoad();  // too early: the old scene is still there
  world.Seconds(2.0);
  EXPECT_EQ(loads, 2);
  EXPECT_TRUE(CurtainShown());
  EXPECT_EQ(CurtainAlpha(), 1.0f);
  EXPECT_TRUE(nav().IsLoading());
  nav().LoadScene(0, true);
  world.Seconds(1.0);
  EXPECT_EQ(loads, 2) << "still loading: dropped";

  nav().EndLoad();
  world.Frames(36);
  EXPECT_FALSE(CurtainShown());
  EXPECT_FALSE(nav().IsLoading());
}

TEST_F(NavigationTest, AnUnknownSceneLiftsTheCurtainAgain) {
  nav().LoadScene(7, true);
  // Enough time for a full fade-in and fade-out, although nothing is registered under index 7.
  // IsLoading must end as well, or later requests would be dropped.
  world.Seconds(1.5);
  EXPECT_EQ(loads, 1);
  EXPECT_FALSE(CurtainShown());
  EXPECT_FALSE(nav().IsLoading());
}

TEST_F(NavigationTest, BackOnTheMenuOpensTheExitDialogWhoseYesQuits) {
  PressBack();
  EXPECT_TRUE(DialogShown());
  EXPECT_EQ(dialog().details->text, "ARE YOU SURE YOU WANT TO EXIT??");
  EXPECT_EQ(dialog().submitTextValue->text, "YES");
  EXPECT_EQ(dialog().cancelTextValue->text, "NO");
  EXPECT_TRUE(dialog().submit->activeSelf());
  EXPECT_TRUE(dialog().cancel->activeSelf());
  // The dialog is active from the frame of the key press, but IsOpen turns true after its 0.2 s
  // opening animation. Waiting 0.3 s passes that point before Submit is called.
  world.Seconds(0.3);
  ASSERT_TRUE(dialog().IsOpen());
  dialog().Submit();
  // The YES callback runs after the closing animation, so the quit request appears between 0.3 s
  // and 0.5 s after Submit.
  world.Seconds(0.3);
  EXPECT_FALSE(world.engine().quitRequested()) << "the dialog closes first";
  world.Seconds(0.2);
  EXPECT_TRUE(world.engine().quitRequested());
}

TEST_F(NavigationTest, NoOnTheExitDialogOnlyClosesIt) {
  PressBack();
  world.Seconds(0.3);
  dialog().Cancel();
  world.Seconds(0.5);
  EXPECT_FALSE(DialogShown());
  EXPECT_FALSE(world.engine().quitRequested());
  EXPECT_EQ(loads, 1);
  EXPECT_TRUE(ui().IsCurrentPage(ui().menuPrefab));
}

TEST_F(NavigationTest, BackWhileTheDialogIsOpenClosesItWithoutEitherCallback) {
  int submitted = 0, cancelled = 0;
  dialog().Open("", "Enjoying the game? Leave us a review!", "YES", "NO", false, [&](bool) { ++submitted; },
                [&](bool) { ++cancelled; });
  world.Seconds(0.25);
  ASSERT_TRUE(dialog().IsOpen());
  // With the dialog fully open, back is spent on closing it. It is neither a YES nor a NO, hence
  // the two counters that must stay at 0.
  PressBack();
  EXPECT_TRUE(dialog().IsOpen()) << "open through the closing animation";
  world.Seconds(0.5);
  EXPECT_FALSE(DialogShown());
  EXPECT_FALSE(dialog().IsOpen());
  EXPECT_EQ(submitted, 0);
  EXPECT_EQ(cancelled, 0);
  EXPECT_FALSE(world.engine().quitRequested()) << "the application keeps running";
}

TEST_F(NavigationTest, BackDuringTheDialogsFirstFifthOfASecondOpensItAgain) {
  PressBack();
  // Five frames are about 0.08 s, well inside the 0.2 s (12 frames) of the opening animation.
  world.Frames(5);
  ASSERT_FALSE(dialog().IsOpen());
  PressBack();  // not open yet: on down the ladder, to the exit dialog again
  // One step of twelve towards a scale of 1.1, about 0.092. Had the first animation carried on,
  // the box would already be several steps larger.
  EXPECT_NEAR(dialog().popUpBox->transform().localScale().x, 1.1f / 12.0f, 1e-4f)
      << "the opening animation restarts from nothing";
  world.Frames(10);
  EXPECT_FALSE(dialog().IsOpen()) << "0.2 s after the first open, but not after the second";
  world.Frames(2);
  EXPECT_TRUE(dialog().IsOpen());
}

TEST_F(NavigationTest, BackOnTheShopOpenedFromTheMenuReloadsTheScene) {
  OpenShop(false);
  PressBack();
  EXPECT_TRUE(CurtainShown());
  // Past the 0.6 s fade-in, so the load has happened; the rebuilt flow starts on the menu again.
  world.Seconds(0.7);
  EXPECT_EQ(loads, 2);
  EXPECT_TRUE(ui().IsCurrentPage(ui().menuPrefab));
}

TEST_F(NavigationTest, BackOnTheShopOpenedFromGameOverBringsGameOverBackBehindThePanel) {
  OpenShop(true);
  PressBack();
  EXPECT_TRUE(ui().isLoading);
  EXPECT_TRUE(ui().iLoadingPanel->gameObject().activeSelf()) << "behind the page loading panel";
  world.Seconds(0.25);
  EXPECT_TRUE(ui().IsCurrentPage(ui().gameOverPrefab));
  EXPECT_FALSE(CurtainShown());
  // A reload would need 0.6 s to reach its load, so after this wait an unwanted one would show up
  // in the count.
  world.Seconds(1.0);
  EXPECT_EQ(loads, 1) << "no reload";
}

TEST_F(NavigationTest, BackDuringAMatchHasNoVisibleEffect) {
  ui().Show(ui().gamePlayPrefab, true, false);
  GlobalData::isInGamePlay = true;
  world.Frame();
  PressBack();
  world.Seconds(1.0);
  EXPECT_FALSE(DialogShown());
  EXPECT_FALSE(CurtainShown());
  EXPECT_EQ(loads, 1);
  EXPECT_TRUE(ui().IsCurrentPage(ui().gamePlayPrefab));
  EXPECT_TRUE(GlobalData::isInGamePlay);
}

TEST_F(NavigationTest, TheGamepadsBButtonIsBackAndBackIsIgnoredDuringALoad) {
  Input::Push({InputEvent::Kind::PadButtonDown, {}, {}, PadButton::B});
  world.Frame();
  EXPECT_TRUE(DialogShown());
  world.Seconds(0.3);
  dialog().Cancel();
  world.Seconds(0.5);

  nav().LoadScene(0, true);
  world.Frame();
  PressBack();
  EXPECT_FALSE(DialogShown()) << "the curtain covers the screen; nothing to go back to";
  // Time for both fades. A count of 2 shows that the back press neither cancelled the load nor
  // left a second one waiting.
  world.Seconds(2.0);
  EXPECT_EQ(loads, 2);
}

}  // namespace
