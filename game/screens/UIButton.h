#pragma once
// The button actions of every page and panel. Each button calls one of
// them; most play the button sound and hand over to the part of the game
// that does the work. UIButton keeps no state, so the actions are static
// and a page carries one UIButton only to show that its buttons are bound
// here. Every action reaches other services through their live Instance
// and does nothing of theirs while they are absent, so a button never
// fails on a scene without them.
//
#include "engine/core/Component.h"

namespace tr {
class GameObject;
class InputField;
}  // namespace tr

class UIButton : public tr::Component {
 public:
  static constexpr int WATCH_AD_COINS = 50;
  static constexpr int FREE_GIFT_COINS = 25;
  static constexpr const char* WATCH_AD_MESSAGE = "50 COINS!";
  static constexpr const char* FREE_GIFT_MESSAGE = "25 COINS!";

  // Starts a match (GameManager::DoPlay), with the button sound. Ignored
  // while a match is starting or running, after it has ended, and while
  // the character shop is on screen.
  static void Play();
  // Button sound, then a reload behind the curtain (GameManager::DoReplay).
  static void Replay();
  // Button sound, then a reload of the scene behind the curtain: the menu.
  static void Home();
  // Button sound, then Home (which plays it again).
  static void NextLevel();
  // Button sound, then the back action (Navigation::Back).
  static void Back();
  // Opens the character shop page behind the loading panel.
  static void Purchase();
  // Opens the incentive pop-up's coin panel.
  static void PurchasePopUp();
  // Coins for a video: button sound, the game-over coin offer hidden, a
  // video asked for, and its analytics event sent at once (from the
  // game-over page or not). A watched video gives 50 coins and the
  // confirmation "50 COINS!"; any other outcome gives nothing.
  static void WatchAd();
  // Revive for a video: button sound; a watched video revives the match.
  static void Skip();
  // The game-over page's free gift: reports "free_gift_taken", gives 25
  // coins with the confirmation "25 COINS!", stamps the gift's clock and
  // ends the first-time offer, plays the unlock sound and hides the box.
  static void FreeGift();
  // Reports "character_unlocked"; `isBall` is not used.
  static void UnlockItem(bool isBall);
  // The menu's settings panel at once (UIMenu::OpenSettingsButton), then
  // the button sound.
  static void Settings();
  // The menu's main buttons back at once (UIMenu::CloseSettingsButton).
  static void CloseSettingsButton();
  // The menu's home section slides in (UIMenu::ShowHome).
  static void ShowHome();
  // Flips the sound setting; the click is heard when sound comes on, and
  // the sound icon follows.
  static void ToggleSound();
  // Stores the field's text as the player's name; a text that is not a
  // valid name is refused and left unstored.
  static void SetName(tr::InputField& inputField);
  // Button sound, then the leaderboard or achievements page, signing in
  // first when needed (a failed sign-in opens the network-failure dialog).
  static void Leaderboard();
  static void Achievements();
  // Reports "share_button_clicked", button sound, then a screenshot share
  // that asks for the storage permission first when it is not held.
  static void Share();
  // Report ("rate_clicked", "fb_like_clicked"), button sound, and open the
  // game's store page, the maker's social page or developer page in the
  // browser.
  static void Rate();
  static void Like();
  static void More();
  // Button sound only.
  static void Rank();
  static void OpenFreeGiftPanel();
  static void OpenCharacterGiftPanel();
  static void PlayButtonSound();
  // Deactivate the given object.
  static void DeactiveButton(tr::GameObject& g);
  static void DisableButton(tr::GameObject& b);
};
