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
  if (score) {
    score->text = shopper.Name;
    score->text += ' ';
    score->text += CMath::FormatNumberWithK(shopper.purchasedAmount);
  }
  if (index) index->text = CMath::GetIndexPostFix(place);
  if (bg) bg->color = background;
}

namespace {

tr::Text& Label(tr::Transform& parent, const char* name, float left, float right, tr::TextAnchor alignment) {
  tr::GameObject& obj = tr::CreateUIObject(name, &parent);
  tr::RectTransform& rect = *obj.GetComponent<tr::RectTransform>();
  rect.Stretch();
  rect.SetOffsetMin(glm::vec2(left, 0.0f));
  rect.SetOffsetMax(glm::vec2(-right, 0.0f));
  auto& text = obj.AddComponent<tr::Text>();
  text.fontSize = 44.0f;
  text.alignment = alignment;
  text.horizontalOverflow = tr::HorizontalWrapMode::Overflow;
  text.color = glm::vec4(1.0f);
  text.effect = tr::TextEffect::Shadow;
  text.effectColor = glm::vec4(0.0f, 0.0f, 0.0f, 0.45f);
  text.raycastTarget = false;
  return text;
}

void BuildScoreRow(tr::GameObject& rowObject) {
  tr::RectTransform& rect = tr::EnsureRectTransform(rowObject);
  rect.SetAnchors(glm::vec2(0.5f, 1.0f), glm::vec2(0.5f, 1.0f));
  rect.SetPivot(glm::vec2(0.5f, 1.0f));
  rect.SetSizeDelta(glm::vec2(900.0f, 96.0f));
  auto& background = rowObject.AddComponent<tr::Image>();
  background.sprite = tr::Sprite::RoundedRect(30.0f);
  background.type = tr::ImageType::Sliced;
  background.color = glm::vec4(0.0f, 0.0f, 0.0f, 0.45f);
  background.raycastTarget = false;
  auto& row = rowObject.AddComponent<PlayerScoreInfoView>();
  row.bg = &background;
  row.root = &rowObject.transform();
  row.index = &Label(rowObject.transform(), "Index", 34.0f, 0.0f, tr::TextAnchor::MiddleLeft);
  row.score = &Label(rowObject.transform(), "Score", 170.0f, 34.0f, tr::TextAnchor::MiddleLeft);
}

}  // namespace

tr::Template MakePlayerScoreRowTemplate() { return tr::Template{"PlayerScoreInfo", BuildScoreRow}; }
