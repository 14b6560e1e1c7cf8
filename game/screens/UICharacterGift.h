#pragma once
// The character-gift panel, offered after a match while a character can be
// bought: a trolley drives a box in, and opening the box unlocks a random
// locked character for its price in coins. The panel draws the character
// when it arrives (so its price can be shown on the coin button), buys it
// when the box is tapped (coins and ownership are stored together), shows
// its model on the showcase once the box has burst, and Back makes it the
// player's choice for the next match. A purchase that fails (too few
// coins, a store that cannot be written) grants nothing and takes nothing:
// the panel says so and the box stays shut.
//
// The panel is activated by the game-over page's unlock offer; while it is
// open the score manager's coin group (rubyParent) is hidden, and Back
// shows it again.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "game/screens/GiftPanel.h"

namespace tr {
class Animator;
class ParticleSystem;
class Text;
}  // namespace tr
class ItemInfo;

class UICharacterGift : public tr::Component {
 public:
  // The open panel; empty while it is closed.
  static inline tr::Ref<UICharacterGift> Instance;

  // Scene data.
  tr::Ref<tr::GameObject> UIBackButton;    // the close button
  tr::Ref<tr::GameObject> UIUseCoinButton;  // opens the box too; shows the price
  tr::Ref<tr::GameObject> UICharacterShowCase;  // shown once the box has opened
  tr::Ref<tr::GameObject> UICharacterMeshParent;  // the model's canvas image
  tr::Ref<tr::GameObject> UICar;                  // the trolley; rests at local (0, 0, 0)
  tr::Ref<tr::GameObject> UIGiftBox;              // rides in the trolley until it opens
  tr::Ref<tr::GameObject> UIGiftBoxHolder;        // the box's drawing, under UIGiftBox
  tr::Ref<tr::Animator> UIGiftBoxAnimator;        // trigger "triggerToOpen"; state "Idle"
  tr::Ref<tr::ParticleSystem> particle;
  // The price on the coin button, the hint over it, and the line that says
  // why the box did not open.
  tr::Ref<tr::Text> priceText;
  tr::Ref<tr::GameObject> tutorial;
  tr::Ref<tr::Text> notice;
  // The showcase's entry, renamed to the drawn character's id.
  tr::Ref<ItemInfo> giftInfo;
  // Dresses the showcase's model in the character `id` (the scene's looks).
  std::function<void(tr::GameObject& meshParent, const std::string& id)> dressModel;
  // Where the trolley waits off screen before it drives in, local.
  glm::vec3 carStart{900.0f, 0.0f, 0.0f};

  // False while the box is opening.
  bool isToClose = true;
  // Set once the box has opened.
  bool isFinished = false;
  // The character the gift granted; empty until the box has been bought.
  tr::Ref<ItemInfo> info;

  static constexpr const char* NOT_ENOUGH_COINS = "NOT ENOUGH COINS";
  static constexpr const char* NOT_SAVED = "COULDN'T SAVE - TRY AGAIN";
  static constexpr const char* NONE_LEFT = "YOU HAVE EVERY SHOPPER";

  // The box's tap and the coin button: buys the drawn character and starts
  // the opening. Ignored while it opens and once it has opened.
  void OpenGiftBox();
  // Shows the granted character on the showcase.
  void ShowcaseCharacter();
  // When no opening runs: the button sound, the granted character chosen
  // (the roster's Select(info, true)) and the coin group shown again.
  void Back();
  // The close button: Back and the panel switched off; nothing while the
  // box is opening. True when the panel closed.
  bool Close();

  // The character this arrival holds ("" when none is locked).
  [[nodiscard]] const std::string& giftId() const noexcept { return giftId_; }
  [[nodiscard]] GiftPhase phase() const noexcept { return phase_; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  tr::Routine Arrive();
  tr::Routine StartToOpen();
  void Say(const char* text);

  GiftPhase phase_ = GiftPhase::Closed;
  std::string giftId_;
  tr::Ref<tr::Transform> boxParent_;  // where the box rides, put back on each arrival
  glm::vec3 boxPosition_{0.0f};
};
