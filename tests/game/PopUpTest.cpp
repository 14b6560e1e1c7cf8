// The dialog as the store scene builds it: opening and closing timing, the
// buttons its labels show, replacing a dialog, callbacks that run exactly
// once, the dialog opened without animation, its sounds, and buttons
// pressed through the pointer.
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/scene/FlowTemplates.h"
#include "game/game_flow/Messages.h"
#include "game/game_flow/PopUp.h"
#include "game/services/SoundManager.h"
#include "tests/support/TestWorld.h"

using namespace tr;

namespace {

class PopUpTest : public ::testing::Test {
 protected:
  PopUpTest() {
    // The screen state is global, so it is reset before the dialog is built to keep an earlier
    // test from affecting the layout.
    Screen::Reset();
    dialog = &FlowTemplates::BuildDialog();
    world.Frame();
  }

  // Opens an animated dialog whose callbacks count into submits / cancels.
  void OpenCounting(const char* submitLabel = Messages::yes, const char* cancelLabel = Messages::no,
                    bool cancelAnimation = false) {
    // The callbacks store the value they receive, so the size of a list tells how often a button
    // answered and its content tells what was passed.
    dialog->Open("", "Enjoying the game? Leave us a review!", submitLabel, cancelLabel, cancelAnimation,
                 [this](bool value) { submits.push_back(value); }, [this](bool value) { cancels.push_back(value); });
  }
  bool Shown() const { return dialog->canvas->gameObject().activeSelf(); }
  float BoxScale() const { return dialog->popUpBox->transform().localScale().x; }
  // Press and release are pushed in separate frames so that the UI system handles them one after
  // the other. A failed ASSERT leaves only this helper, not the test that called it.
  void Tap(const char* button) {
    glm::vec2 centre;
    ASSERT_TRUE(world.systems().ui()->FindButton(button, centre)) << button;
    Input::PushPointerDown(centre);
    world.Frame();
    Input::PushPointerUp(centre);
    world.Frame();
  }

  // The UI system is switched on for FindButton and the pointer events; the other tests call
  // Submit and Cancel directly.
  test::TestWorld world{{.ui = true}};
  PopUp* dialog = nullptr;
  std::vector<bool> submits, cancels;
};

TEST_F(PopUpTest, StartsClosed) {
  EXPECT_EQ(PopUp::Instance, dialog);
  EXPECT_FALSE(Shown());
  EXPECT_FALSE(dialog->IsOpen());
}

TEST_F(PopUpTest, IsOpenOnlyAfterTheFirstFifthOfASecondAndThroughTheWholeClosing) {
  OpenCounting();
  EXPECT_TRUE(Shown());
  EXPECT_FALSE(dialog->revivePopUp->activeSelf());
  // IsOpen is read before each of eleven frames and once more after them. The twelfth frame, at
  // 0.2 s, is the first after which the dialog counts as open.
  for (int frame = 1; frame < 12; ++frame) {
    EXPECT_FALSE(dialog->IsOpen()) << "frame " << frame;
    world.Frame();
  }
  EXPECT_FALSE(dialog->IsOpen()) << "still zooming in";
  world.Frame();  // 0.2 s
  EXPECT_TRUE(dialog->IsOpen());
  // The frame that ends the zoom-in also takes the first of twelve settling steps: 1.1 - 0.1/12 is
  // about 1.0917. The 0.3 s that follow cover the remaining steps.
  EXPECT_NEAR(BoxScale(), 1.1f - 0.1f / 12.0f, 1e-4f) << "settling from 1.1 to 1";
  EXPECT_NEAR(dialog->panel->color.a, 0.7f, 1e-5f);
  world.Seconds(0.3);
  EXPECT_FLOAT_EQ(BoxScale(), 1.0f);
  EXPECT_EQ(dialog->popUpBox->transform().localScale().z, 1.0f) << "only x and y are zoomed";

  dialog->Cancel();
  // Closing takes 24 frames, and the callback waits for the last of them. The list is therefore
  // checked as empty before each frame and holds its one entry only after the loop.
  for (int frame = 0; frame < 24; ++frame) {
    EXPECT_TRUE(dialog->IsOpen()) << "closing frame " << frame;
    EXPECT_TRUE(cancels.empty());
    world.Frame();
  }
  EXPECT_FALSE(dialog->IsOpen()) << "closed 0.4 s after the press";
  EXPECT_FALSE(Shown());
  EXPECT_EQ(BoxScale(), 0.0f);
  EXPECT_EQ(dialog->panel->color.a, 0.0f);
  EXPECT_EQ(cancels, std::vector<bool>{true});
  EXPECT_TRUE(submits.empty());
}

struct LabelCase {
  const char* submit;
  const char* cancel;
  bool submitShown, cancelShown;
};

TEST_F(PopUpTest, AnEmptyLabelHidesItsButtonAndALoneButtonIsCentred) {
  // Both positions are read before the first Open, because Open moves a button that is shown
  // alone.
  const float submitX = dialog->submit->GetComponent<RectTransform>()->anchoredPosition().x;
  const float cancelX = dialog->cancel->GetComponent<RectTransform>()->anchoredPosition().x;
  ASSERT_LT(submitX, cancelX);
  for (const LabelCase& c : {LabelCase{"YES", "NO", true, true}, LabelCase{"", "OK", false, true},
                             LabelCase{"ACCEPT", "", true, false}, LabelCase{"", "", false, false}}) {
    OpenCounting(c.submit, c.cancel);
    EXPECT_EQ(dialog->submit->activeSelf(), c.submitShown) << c.submit << "/" << c.cancel;
    EXPECT_EQ(dialog->cancel->activeSelf(), c.cancelShown) << c.submit << "/" << c.cancel;
    if (c.submitShown) {
      EXPECT_EQ(dialog->submitTextValue->text, c.submit);
    }
    if (c.cancelShown) {
      EXPECT_EQ(dialog->cancelTextValue->text, c.cancel);
    }
    const float centre = (submitX + cancelX) / 2.0f;
    // A lone button sits halfway between the two original places. The last case hides both buttons
    // right after ACCEPT stood alone in the centre, so it also shows that Open puts the submit
    // button back.
    if (c.submitShown != c.cancelShown) {
      const GameObject& lone = c.submitShown ? *dialog->submit : *dialog->cancel;
      EXPECT_EQ(lone.GetComponent<RectTransform>()->anchoredPosition().x, centre);
    } else {
      EXPECT_EQ(dialog->submit->GetComponent<RectTransform>()->anchoredPosition().x, submitX);
      EXPECT_EQ(dialog->cancel->GetComponent<RectTransform>()->anchoredPosition().x, cancelX);
    }
    // Eighteen frames are enough for the dialog to count as open, so the next round replaces an
    // open dialog and the last round leaves one open for the checks below.
    world.Seconds(0.3);
  }
  // With no button, only a close without callback (the back action) ends it.
  EXPECT_TRUE(dialog->IsOpen());
  dialog->Close(nullptr);
  world.Seconds(0.5);
  EXPECT_FALSE(Shown());
  EXPECT_TRUE(submits.empty());
  EXPECT_TRUE(cancels.empty());
}

TEST_F(PopUpTest, ReplacingADialogDropsItsCallbacks) {
  OpenCounting();
  world.Seconds(0.3);
  int replacementSubmits = 0;
  // The replacement's cancel stores false where the first dialog's would store true, so the list
  // tells which of the two ran.
  dialog->Open("", Messages::there_was_a_problem_connecting_to_network, "", Messages::ok, false,
               [&](bool) { ++replacementSubmits; }, [this](bool) { cancels.push_back(false); });
  EXPECT_EQ(dialog->details->text, "THERE WAS A PROBLEM CONNECTING TO NETWORK!");
  world.Seconds(0.3);
  dialog->Cancel();
  world.Seconds(0.5);
  EXPECT_TRUE(submits.empty());
  EXPECT_EQ(cancels, std::vector<bool>{false}) << "only the replacement's cancel, once";
  EXPECT_EQ(replacementSubmits, 0);
}

TEST_F(PopUpTest, EveryCallbackRunsOnceHoweverOftenItsButtonIsPressed) {
  OpenCounting();
  world.Seconds(0.3);
  dialog->Submit();
  // Three frames into a closing of 24, so the second Submit and the Cancel meet a dialog whose
  // answer is chosen but not yet reported.
  world.Frames(3);
  dialog->Submit();  // pressed again while closing
  dialog->Cancel();
  world.Seconds(1.0);
  EXPECT_EQ(submits, std::vector<bool>{true});
  EXPECT_TRUE(cancels.empty());
  dialog->Submit();  // a closed dialog keeps no callbacks
  dialog->Cancel();
  world.Seconds(0.5);
  EXPECT_EQ(submits.size(), 1u);
  EXPECT_TRUE(cancels.empty());
}

TEST_F(PopUpTest, OpeningWhileClosingKeepsTheAnswerAlreadyGiven) {
  OpenCounting();
  world.Seconds(0.3);
  dialog->Submit();
  // Five of the 24 closing frames have passed, so the answer is still waiting when the next dialog
  // opens. A given answer is brought forward, whereas a dialog replaced before any press loses its
  // callbacks.
  world.Frames(5);
  int later = 0;
  dialog->Open("", Messages::need_write_permission, Messages::accept, Messages::share_anyway, false,
               [&](bool) { ++later; }, [&](bool) { ++later; });
  EXPECT_EQ(submits, std::vector<bool>{true}) << "the first dialog's answer runs as the second opens";
  // Thirty frames outlast the 19 that were left of the first closing, so a closing still running
  // would have hidden the new dialog by now.
  world.Seconds(0.5);
  EXPECT_TRUE(Shown()) << "the closing does not take the new dialog with it";
  EXPECT_TRUE(dialog->IsOpen());
  EXPECT_FLOAT_EQ(BoxScale(), 1.0f);
  EXPECT_EQ(later, 0);
}

TEST_F(PopUpTest, WithoutAnimationItShowsAtOnceAndSubmitAnswersAtOnce) {
  OpenCounting(Messages::yes, Messages::no, true);
  EXPECT_TRUE(dialog->IsOpen());
  EXPECT_EQ(BoxScale(), 1.0f);
  EXPECT_NEAR(dialog->panel->color.a, 0.7f, 1e-6f);
  // For a dialog opened with animation the answer comes after the 0.4 s of closing; here it comes
  // inside the call. The size check at the end makes sure the closing does not report it again.
  dialog->Submit();
  EXPECT_EQ(submits, std::vector<bool>{true}) << "at once";
  EXPECT_TRUE(Shown()) << "and it still closes with the animation";
  world.Seconds(0.5);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(submits.size(), 1u);
}

TEST_F(PopUpTest, ACallbackMayOpenTheNextDialog) {
  // Opened without animation, so Submit runs the callback inside the call and the second dialog
  // opens while Submit is still at work. The 36 frames waited below outlast both the closing of
  // the first and the opening of the second.
  dialog->Open("", "first", "YES", "NO", true,
               [this](bool) { dialog->Open("", "second", "", "OK", false, nullptr, nullptr); }, nullptr);
  dialog->Submit();
  world.Seconds(0.6);
  EXPECT_TRUE(Shown());
  EXPECT_TRUE(dialog->IsOpen());
  EXPECT_EQ(dialog->details->text, "second");
}

TEST_F(PopUpTest, FadePanelToFullJumpsToClearFirst) {
  dialog->panel->color.a = 0.7f;
  // Going to full starts again from 0, so the first step gives 1/12 and not a value above 0.7.
  dialog->FadePanel(1.0f);
  EXPECT_NEAR(dialog->panel->color.a, 1.0f / 12.0f, 1e-5f);
  world.Seconds(0.3);
  EXPECT_EQ(dialog->panel->color.a, 1.0f);
  // Any other target is approached from the current alpha: one twelfth of the way from 1 to 0.5
  // gives about 0.958.
  dialog->FadePanel(0.5f);
  EXPECT_NEAR(dialog->panel->color.a, 1.0f - 0.5f / 12.0f, 1e-5f);
}

TEST_F(PopUpTest, ThePointerPressesTheButtonsAndTheBackgroundBlocksWhatLiesBelow) {
  // A page button below the dialog, where the dialog's background lies.
  GameObject& page = CreateUIObject("PageCanvas");
  // The page canvas uses the order the game gives its pages, and the stretched button fills it. A
  // click at any point that got past the dialog would therefore be counted.
  page.AddComponent<Canvas>().sortingOrder = FlowTemplates::PAGE_CANVAS_ORDER;
  page.AddComponent<CanvasScaler>();
  GameObject& below = CreateUIObject("Below", &page.transform());
  below.GetComponent<RectTransform>()->Stretch();
  below.AddComponent<Image>();
  int belowClicks = 0;
  below.AddComponent<Button>().onClick.Add([&] { ++belowClicks; });

  OpenCounting();
  world.Seconds(0.3);
  Input::PushPointerDown({20.0f, 20.0f});  // a corner: background only
  world.Frame();
  Input::PushPointerUp({20.0f, 20.0f});
  world.Frame();
  EXPECT_EQ(belowClicks, 0);
  EXPECT_TRUE(dialog->IsOpen());

  Tap("Cancel");
  world.Seconds(0.5);
  EXPECT_EQ(cancels, std::vector<bool>{true});
  glm::vec2 unused;
  // The closed dialog's canvas is inactive, and its buttons can no longer be found.
  EXPECT_FALSE(world.systems().ui()->FindButton("Cancel", unused)) << "no button while closed";
}

TEST_F(PopUpTest, PlaysThePopUpSoundOnOpeningAndTheButtonSoundOnItsButtons) {
  GameObject& sound = CreateGameObject("SoundManager");
  SoundManager& manager = sound.AddComponent<SoundManager>();
  // 44100 samples at 44100 Hz in one channel last one second, so a sound that was started is still
  // playing when it is checked right afterwards.
  std::vector<float> samples(44100, 0.1f);
  const ClipPtr clip = AudioClip::FromFloat("beep", samples, 1, 44100);
  // No scene builds the sound manager here, so the two sources the dialog uses are attached by
  // hand.
  manager.popUp = &CreateGameObject("PopUpSound", &sound.transform()).AddComponent<AudioSource>(clip);
  manager.button = &CreateGameObject("ButtonSound", &sound.transform()).AddComponent<AudioSource>(clip);
  // A static switch, set here so that the test does not depend on what ran before it.
  SoundManager::isSound = true;

  OpenCounting();
  EXPECT_TRUE(manager.popUp->isPlaying());
  EXPECT_FALSE(manager.button->isPlaying());
  world.Seconds(0.3);
  dialog->Submit();
  EXPECT_TRUE(manager.button->isPlaying());
}

}  // namespace
