// The store's overlay canvas: the time-warning banner and the joystick.
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/scene/MatchTemplates.h"
#include "game/match/VirtualJoystick.h"
#include "game/scene/StoreParts.h"

namespace {

// The anchors are fractions of the parent and both offsets are zero, so the text fills exactly
// that part of the parent and follows its size.
tr::Text& AddText(tr::GameObject& parent, const char* name, const char* initial, float size, glm::vec2 anchorMin,
                  glm::vec2 anchorMax) {
  tr::GameObject& obj = tr::CreateUIObject(name, &parent.transform());
  tr::RectTransform& rect = *obj.GetComponent<tr::RectTransform>();
  rect.SetAnchors(anchorMin, anchorMax);
  rect.SetOffsetMin(glm::vec2(0.0f));
  rect.SetOffsetMax(glm::vec2(0.0f));
  auto& text = obj.AddComponent<tr::Text>(initial);
  text.fontSize = size;
  text.alignment = tr::TextAnchor::MiddleCenter;
  // A string wider than the rectangle runs past its sides on one line instead of wrapping.
  text.horizontalOverflow = tr::HorizontalWrapMode::Overflow;
  text.color = glm::vec4(1.0f);
  text.effect = tr::TextEffect::Shadow;
  text.effectColor = glm::vec4(0.35f, 0.05f, 0.0f, 0.5f);
  text.effectDistance = glm::vec2(4.0f, -5.0f);
  text.raycastTarget = false;
  return text;
}

}  // namespace

StoreHud BuildStoreHud(tr::Scene& scene) {
  StoreHud hud;
  tr::GameObject& canvasObj = scene.CreateGameObject("MatchCanvas");
  auto& canvas = canvasObj.AddComponent<tr::Canvas>();
  canvas.sortingOrder = 5;  // over the gameplay page
  canvasObj.AddComponent<tr::CanvasScaler>();
  tr::EnsureRectTransform(canvasObj);
  hud.canvas = canvasObj;

  // The banner: a warm rounded panel high on the screen, the seconds big.
  tr::GameObject& banner = tr::CreateUIObject("TimeRemaining", &canvasObj.transform());
  tr::RectTransform& rect = *banner.GetComponent<tr::RectTransform>();
  // With both anchors on one point the size delta is the full size. The pivot on the top edge puts
  // the 560 by 300 banner from 330 to 630 units below the canvas top.
  rect.SetAnchors(glm::vec2(0.5f, 1.0f), glm::vec2(0.5f, 1.0f));
  rect.SetPivot(glm::vec2(0.5f, 1.0f));
  rect.SetSizeDelta(glm::vec2(560.0f, 300.0f));
  rect.SetAnchoredPosition(glm::vec2(0.0f, -330.0f));
  // Shadow, panel and texts are created from back to front; a new layer belongs at its depth in
  // this order.
  tr::GameObject& shadowObj = tr::CreateUIObject("Shadow", &banner.transform());
  tr::RectTransform& shadowRect = *shadowObj.GetComponent<tr::RectTransform>();
  shadowRect.Stretch();
  // The shadow reaches 18 units past each side, 26 below and only 10 above, so it seems to fall
  // downwards.
  shadowRect.SetOffsetMin(glm::vec2(-18.0f, -26.0f));
  shadowRect.SetOffsetMax(glm::vec2(18.0f, 10.0f));
  auto& shadow = shadowObj.AddComponent<tr::Image>();
  shadow.sprite.shape = tr::SpriteShape::Shadow;
  shadow.sprite.radius = 70.0f;
  shadow.sprite.softness = 24.0f;
  shadow.type = tr::ImageType::Sliced;
  shadow.color = glm::vec4(0.0f, 0.0f, 0.0f, 0.35f);
  shadow.raycastTarget = false;
  tr::GameObject& panelObj = tr::CreateUIObject("Panel", &banner.transform());
  panelObj.GetComponent<tr::RectTransform>()->Stretch();
  auto& panel = panelObj.AddComponent<tr::Image>();
  panel.sprite = tr::Sprite::RoundedRect(60.0f);
  panel.type = tr::ImageType::Sliced;
  panel.color = glm::vec4(1.0f, 0.42f, 0.24f, 0.95f);
  panel.raycastTarget = false;
  // The number gets the upper 70% of the banner and the caption the lower 34%. They share 4%, 12
  // of the 300 units.
  hud.remainingText = &AddText(banner, "Number", "30", 150.0f, glm::vec2(0.0f, 0.3f), glm::vec2(1.0f, 1.0f));
  AddText(banner, "Caption", "SECONDS LEFT!", 46.0f, glm::vec2(0.0f, 0.0f), glm::vec2(1.0f, 0.34f));
  // Hidden until someone activates it; the handles in the result stay usable meanwhile.
  banner.SetActive(false);
  hud.timeRemaining = banner;

  tr::GameObject& joystick = scene.Instantiate(MakeJoystickTemplate(), &canvasObj.transform());
  hud.joystick = joystick.GetComponent<VirtualJoystick>();
  return hud;
}
