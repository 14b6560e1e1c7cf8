/*
 * Shows a message box and counts it down on unscaled time, hiding it when the count reaches zero.
 */
#include "game/screens/UIToast.h"

#include "engine/core/Time.h"
#include "engine/ui/Text.h"

void UIToast::Show(const std::string& message) {
  if (text) text->text = message;
  if (box) box->SetActive(true);
  left_ = SECONDS;
}

void UIToast::Update() {
  if (left_ <= 0.0f) return;
  left_ -= tr::Time::unscaledDeltaTime;
  if (left_ <= 0.0f && box) box->SetActive(false);
}
