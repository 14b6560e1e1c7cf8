#pragma once
// The character shop page: browse the characters on the carousel, choose an
// owned one by centring it, buy a locked one by picking it. While the page
// exists the menu's Play does nothing.
//
// Desktop input: Left/Right, a wheel notch or the pad's stick move the
// carousel one entry, Enter (or the pad's A) picks the centred entry;
// dragging is the carousel's own.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace tr {
class Animator;
class Text;
class Transform;
}  // namespace tr
class ItemInfo;
class ScrollSnapLayoutGroup;

class UIPurchase : public tr::Component {
 public:
  // The live shop page; empty when none exists.
  static inline tr::Ref<UIPurchase> Instance;

  // The balance group that shakes on a shortage.
  tr::Ref<tr::Transform> coinRoot;
  // The carousel; its object is inactive in the page template.
  tr::Ref<ScrollSnapLayoutGroup> scrollSnapLayoutGroup;

  // The carousel centred `item`: an owned character becomes the choice.
  void ScrollSnapLayoutGroup_OnSelect(tr::GameObject& item);
  // The roster handled a pick; a shortage gets the not-enough-coins answer.
  void OnSelectItem(ItemInfo& info, bool notEnoughCurrency);
  // Starts the carousel on the stored choice (its default place when no
  // entry has that name).
  void SetPositions(ScrollSnapLayoutGroup& slg);
  // Opens the coin panel, restarts the balance's shake from where the last
  // one stopped, and plays the shortage sound.
  void NotEnoughVC();
  // Picks the centred entry (its ItemInfo::Select).
  void SelectCentred();
  // Marks the chosen character's entry (its child "Chosen").
  void RefreshChosen();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  tr::Routine Shake();

  std::uint64_t selectToken_ = 0;
  std::uint64_t carouselToken_ = 0;
  bool carouselListening_ = false;
  tr::RoutineId notEnoughCurrencySequence_ = 0;
  int stickSide_ = 0;  // -1, 0, 1: the side the pad's stick was pushed to
};

// The shop page's coin balance. All static, each doing nothing while no
// display is alive.
class UIPurchasePageCurrency : public tr::Component {
 public:
  static inline tr::Ref<UIPurchasePageCurrency> Instance;
  tr::Ref<tr::Text> currencyText;
  tr::Ref<tr::Animator> anim;

  // The balance as plain decimal digits ("12345": no grouping, no "K").
  static void UpdateCurrency(int balance);
  // Fires the display's "triggerNotEnoughRuby".
  static void NotEnoughCurrency();

 protected:
  void Awake() override;
};
