/*
 * Turns pointer events into a held flag and onClick, then has LateUpdate derive the tint and scale
 * from that flag and the interactable state. The pressed look is polled, so sliding off a held
 * button drops it and sliding back restores it. OnDisable puts back the resting look, since
 * LateUpdate eases over several frames.
 */
#include "engine/ui/Button.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"

namespace tr {

bool GroupsAllowInteraction(const GameObject& obj) {
  // The walk starts at the object itself; ancestors without a RectTransform or a group are passed
  // over, not treated as the end.
  for (const Transform* t = &obj.transform(); t != nullptr; t = t->parent())
    if (const auto* rt = t->gameObject().GetComponent<RectTransform>())
      if (const CanvasGroup* g = rt->group(); g != nullptr && !g->interactable) return false;
  return true;
}

bool Button::IsInteractable() const { return interactable && GroupsAllowInteraction(gameObject()); }

Graphic* Button::Target() const {
  if (Graphic* g = targetGraphic.get()) return g;
  return GetComponent<Graphic>();
}

bool Button::isPressed() const {
  if (!held_ || !Input::pointerHeld()) return false;
  const auto* rt = GetComponent<RectTransform>();
  return rt != nullptr && rt->ContainsScreenPoint(Input::pointerPosition());
}

void Button::OnPointerDown(const PointerEventData& /*e*/) { held_ = IsInteractable(); }
void Button::OnPointerUp(const PointerEventData& /*e*/) { held_ = false; }

void Button::OnPointerClick(const PointerEventData& /*e*/) {
  if (isActiveAndEnabled() && IsInteractable()) onClick.Invoke();
}

void Button::LateUpdate() {
  const bool usable = IsInteractable();
  // Forgetting the hold here means a button disabled mid-press needs a new press before it looks
  // pressed again.
  if (!usable) held_ = false;
  const bool pressed = isPressed();
  if (Graphic* g = Target()) g->SetTint(!usable ? colors.disabled : pressed ? colors.pressed : colors.normal);
  // Eases towards the target in real time, so it also works while the game
  // is paused.
  const float target = pressed ? pressedScale : 1.0f;
  // At 1/60 s k is 0.5, so a press goes 1.0, 0.975, 0.9625; the cap stops frames longer than 1/30
  // s from overshooting.
  const float k = std::min(1.0f, Time::unscaledDeltaTime * 30.0f);
  scale_ += (target - scale_) * k;
  if (std::abs(scale_ - target) < 1e-3f) scale_ = target;
  if (auto* rt = GetComponent<RectTransform>()) rt->SetDrawScale(scale_);
}

void Button::OnDisable() {
  held_ = false;
  scale_ = 1.0f;
  if (auto* rt = GetComponent<RectTransform>()) rt->SetDrawScale(1.0f);
  if (Graphic* g = Target()) g->SetTint(colors.normal);
}

}  // namespace tr
