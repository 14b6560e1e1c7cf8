/*
 * Handles the presses of the game's buttons by passing each on to the live singleton or static
 * service that does the work; no state is kept here. A singleton may be absent, so it is looked up
 * per press and its part skipped when it is null. Video rewards arrive by callback: the coins or
 * the revive are given only there, and only when the video was rewarded. Sounds and the return to
 * the menu go through the helpers at the top.
 */
#include "game/screens/UIButton.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "engine/ui/InputField.h"
#include "game/economy/IncentiveService.h"
#include "game/economy/StoreManager.h"
#include "game/game_flow/GameManager.h"
#include "game/game_flow/IncentivePopUp.h"
#include "game/game_flow/Messages.h"
#include "game/state/GlobalData.h"
#include "game/game_flow/Navigation.h"
#include "game/game_flow/UI.h"
#include "game/match/PlayerController.h"
#include "game/screens/ScreenStyle.h"
#include "game/screens/UIGameOver.h"
#include "game/screens/UIMenu.h"
#include "game/screens/UIPurchase.h"
#include "game/screens/UISound.h"
#include "game/services/AdService.h"
#include "game/services/AnalyticsService.h"
#include "game/services/SocialService.h"
#include "game/services/SoundManager.h"

namespace {

void Report(const char* event) { AnalyticsService::Report(event); }

// The slot is a pointer to member, so the AudioSource is read from the SoundManager live at the
// moment of the press and no reference to one is held here.
void PlaySlot(tr::Ref<tr::AudioSource> SoundManager::*slot) {
  if (SoundManager* sound = SoundManager::Instance.get()) sound->PlaySound(sound->*slot);
}

// Scene 0 is the menu. Navigation is preferred, with the current scene's own loader as the
// fallback when none is live.
void ReloadToMenu() {
  if (Navigation* nav = Navigation::Instance.get())
    nav->LoadScene(0, true);
  else if (tr::Scene::HasCurrent())
    tr::Scene::Current().LoadScene(0);
}

void OpenPage(const std::string& url) {
  if (!url.empty()) tr::Application::OpenURL(url);
}

}  // namespace

void UIButton::PlayButtonSound() { PlaySlot(&SoundManager::button); }

void UIButton::Play() {
  // isToMove covers the menu's exit animation: the match has started but
  // is not running yet, and a second start would spawn a second crowd.
  if (GlobalData::isInGamePlay || GlobalData::isGameOver || GlobalData::isToMove) return;
  // An open shop page blocks the start as well.
  if (UIPurchase::Instance) return;
  PlayButtonSound();
  GameManager::DoPlay(true);
}

void UIButton::Replay() {
  PlayButtonSound();
  GameManager::DoReplay();
}

void UIButton::Home() {
  PlayButtonSound();
  ReloadToMenu();
}

void UIButton::NextLevel() {
  PlayButtonSound();
  Home();
}

void UIButton::Back() {
  PlayButtonSound();
  if (Navigation* nav = Navigation::Instance.get()) nav->Back();
}

void UIButton::Purchase() {
  // Set before Show, so code that runs while the page is being put up already sees it.
  GlobalData::isInPurchasePage = true;
  PlayButtonSound();
  if (UI* ui = UI::Instance.get()) ui->Show(ui->purchasePrefab, true, true);
}

void UIButton::PurchasePopUp() {
  if (IncentivePopUp* popUp = IncentivePopUp::Instance.get()) popUp->OpenCoinPopUp();
}

void UIButton::WatchAd() {
  PlayButtonSound();
  UIGameOver* gameOver = UIGameOver::Instance.get();
  if (gameOver != nullptr && gameOver->watchAd) {
    // The offer is hidden before the video is asked for, whatever the outcome, so it can't be
    // pressed a second time; ArrangeOffers runs after that change.
    gameOver->watchAd->SetActive(false);
    gameOver->ArrangeOffers();
  }
  AdService::ShowVideoAd([](bool isRewarded) {
    if (!isRewarded) return;
    StoreManager::GiveProduct(StoreManager::DEFAULT_VIRTUAL_CURENCY, WATCH_AD_COINS);
    if (IncentivePopUp* popUp = IncentivePopUp::Instance.get())
      popUp->Open(WATCH_AD_MESSAGE, Messages::ok, false, [](bool) {});
  });
  // Sent for each press, whether or not the video ends up rewarded.
  Report(gameOver != nullptr ? AnalyticsService::COIN_VIDEO_TAKEN_FROM_GAMEOVER
                             : AnalyticsService::COIN_VIDEO_OFFERED_FROM_PURCHASE_PAGE);
}

void UIButton::Skip() {
  PlayButtonSound();
  AdService::ShowVideoAd([](bool isRewarded) {
    if (isRewarded) GameManager::DoRevive();
  });
}

// Grants the coins on each call without asking whether a gift is due, so the button should show
// only when one is. The time is saved after the grant.
void UIButton::FreeGift() {
  Report(AnalyticsService::FREE_GIFT_TAKEN);
  StoreManager::GiveProduct(StoreManager::DEFAULT_VIRTUAL_CURENCY, FREE_GIFT_COINS);
  if (IncentivePopUp* popUp = IncentivePopUp::Instance.get())
    popUp->Open(FREE_GIFT_MESSAGE, Messages::ok, false, [](bool) {});
  IncentiveService::SaveCurrentTime(IncentiveService::DAILY_OFFER_TIME);
  IncentiveService::SetFlagToFirstTimeOffer();
  PlaySlot(&SoundManager::unlock);
  UIGameOver* gameOver = UIGameOver::Instance.get();
  if (gameOver != nullptr && gameOver->freeGift) {
    gameOver->freeGift->SetActive(false);
    gameOver->ArrangeOffers();
  }
}

void UIButton::UnlockItem(bool /*isBall*/) { Report(AnalyticsService::CHARACTER_UNLOCK_OFFER_TAKEN); }

void UIButton::Settings() {
  if (UIMenu* menu = UIMenu::Instance.get()) menu->OpenSettingsButton();
  PlayButtonSound();
}

void UIButton::CloseSettingsButton() {
  if (UIMenu* menu = UIMenu::Instance.get()) menu->CloseSettingsButton();
}

void UIButton::ShowHome() {
  if (UIMenu* menu = UIMenu::Instance.get()) menu->ShowHome();
}

void UIButton::ToggleSound() {
  SoundManager* sound = SoundManager::Instance.get();
  if (sound == nullptr) return;
  sound->ToggleSound([](bool isSoundOn) {
    // Both wait for the callback, which brings the resulting state: the icon matches it and the
    // click is played under the new setting.
    PlayButtonSound();
    UISound::UpdateSoundIcon(isSoundOn);
  });
}

void UIButton::SetName(tr::InputField& inputField) { PlayerController::SetName(inputField.text()); }

void UIButton::Leaderboard() {
  PlayButtonSound();
  SocialService::ShowLeaderBoard();
}

void UIButton::Achievements() {
  PlayButtonSound();
  SocialService::ShowAchievement();
}

void UIButton::Share() {
  Report(AnalyticsService::SHARE_BUTTON_CLICKED);
  PlayButtonSound();
  SocialService::Share(true);
}

void UIButton::Rate() {
  // Reported first, because opening an address can put the game in the background; the press
  // counts even when no address is set.
  Report(AnalyticsService::RATE_CLICKED);
  PlayButtonSound();
  OpenPage(ScreenLinks::StorePage());
}

void UIButton::Like() {
  Report(AnalyticsService::FB_LIKE_CLICKED);
  PlayButtonSound();
  OpenPage(ScreenLinks::SocialPage());
}

void UIButton::More() {
  PlayButtonSound();
  OpenPage(ScreenLinks::DeveloperPage());
}

void UIButton::Rank() { PlayButtonSound(); }

void UIButton::OpenFreeGiftPanel() { PlayButtonSound(); }

void UIButton::OpenCharacterGiftPanel() { PlayButtonSound(); }

// Turns off the whole object passed in, not only its Button component.
void UIButton::DeactiveButton(tr::GameObject& g) { g.SetActive(false); }

void UIButton::DisableButton(tr::GameObject& b) { b.SetActive(false); }
