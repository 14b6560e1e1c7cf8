#include "game/screens/UIScore.h"

#include <glm/vec3.hpp>

#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

void UIScore::LateUpdate() {
  if (!text) return;
  // The number's box is taken as fixed, so only a new text can change how
  // many characters show: an unchanged one needs no layout.
  if (length >= 0 && text->text == seenText_) return;
  seenText_ = text->text;
  const int count = text->characterCount();
  if (count == length) return;
  length = count;
  x = -static_cast<float>(count + 1) * textSize;
  if (icon) {
    const glm::vec3 p = icon->localPosition();
    icon->SetLocalPosition({x - xOffset, p.y, 0.0f});
  }
  if (background) {
    const glm::vec2 size = background->sizeDelta();
    background->SetSizeDelta({-x + xOffset + backgroundPadding, size.y});
  }
}
