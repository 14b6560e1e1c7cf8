/*
 * Copies a shopper's result into a ranking row; later changes to the shopper reach the texts only
 * through another Fill.
 */
#include "game/match/PlayerScoreInfoView.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/match/PlayerView.h"
#include "game/utilities/CMath.h"

void PlayerScoreInfoView::Fill(int place, PlayerView& shopper, const glm::vec4& background) {
  pv = &shopper;
  // Each widget is optional, and a missing one skips only its own part.
  if (score) {
    score->text = shopper.Name;
    score->text += ' ';
    score->text += CMath::FormatNumberWithK(shopper.purchasedAmount);
  }
  if (index) index->text = CMath::GetIndexPostFix(place);
  if (bg) bg->color = background;
}
