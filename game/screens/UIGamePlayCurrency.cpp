/*
 * Writes a balance into whichever display woke last, reached through the static Instance so
 * callers need no display.
 */
#include "game/screens/UIGamePlayCurrency.h"

#include <string>

#include "engine/ui/Text.h"

void UIGamePlayCurrency::Awake() { Instance = this; }

void UIGamePlayCurrency::UpdateCurrency(int balance) {
  UIGamePlayCurrency* display = Instance.get();
  if (display == nullptr || !display->currencyText) return;
  display->currencyText->text = std::to_string(balance);
}
