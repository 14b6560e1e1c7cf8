#pragma once
// The coin balance display of a page (the match display, and the menu, the
// game-over page and the shop, which show the balance the same way).
// Unlike the other screen controllers, every instance registers itself when
// it wakes, so the newest page's display is the one that is updated.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace tr {
class Text;
}

class UIGamePlayCurrency : public tr::Component {
 public:
  // The most recently woken display; empty once that one is destroyed.
  static inline tr::Ref<UIGamePlayCurrency> Instance;
  tr::Ref<tr::Text> currencyText;

  // Writes `balance` as plain decimal digits ("0", "1250") into the
  // registered display; nothing while none is registered.
  static void UpdateCurrency(int balance);

 protected:
  void Awake() override;
};
