#pragma once
// The free-gift panel: a box drops onto the screen, the player taps it,
// and after a one-second opening it bursts into coins. Opening restarts
// the six-hour clock of the free gift and ends the first-time offer. The
// panel is activated by the menu's gift button; its sequences start when
// it is enabled, and while it is open the coin group of the score manager
// (rubyParent) is hidden.
#include <array>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/screens/GiftPanel.h"

namespace tr {
class Animator;
class ParticleSystem;
class Text;
}  // namespace tr

class UIFreeGift : public tr::Component {
 public:
  // The open panel; empty while it is closed.
  static inline tr::Ref<UIFreeGift> Instance;

  // Scene data.
  tr::Ref<tr::GameObject> backButton;       // the close button
  tr::Ref<tr::GameObject> tutorial;         // "TAP TO OPEN"
  tr::Ref<tr::GameObject> UIGiftBox;        // the closed box
  tr::Ref<tr::GameObject> UIGiftBoxHolder;  // carries the box in
  tr::Ref<tr::Text> UIGiftValue;            // the coins won
  tr::Ref<tr::ParticleSystem> coinParticleSystem;
  tr::Ref<tr::Animator> UIGiftBoxAnimator;    // trigger "triggerToOpen"; state "Idle" is the closed box
  tr::Ref<tr::Animator> UIGiftValueAnimator;  // the value's own entrance; not driven from here

  // False while the box is opening.
  bool isToClose = true;
  // The amounts a box can hold.
  const std::array<int, 2> giftvalues{20, 20};

  // Where the box starts its drop, local to the panel, canvas units.
  static constexpr glm::vec3 DROP_FROM{0.0f, 530.0f, 0.0f};

  // The box's tap: starts the opening. Ignored while one runs and once the
  // box has opened.
  void OpenGiftBox();
  // Draws an amount from giftvalues, credits it to the wallet and shows it
  // in UIGiftValue as a plain number.
  void GetRandomGiftValue();
  // The button sound, unless the box is opening.
  void Back();
  // The close button: Back and the panel switched off; nothing while the
  // box is opening. True when the panel closed.
  bool Close();

  [[nodiscard]] GiftPhase phase() const noexcept { return phase_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  tr::Routine Arrive();
  tr::Routine StartToOpen();

  GiftPhase phase_ = GiftPhase::Closed;
};
