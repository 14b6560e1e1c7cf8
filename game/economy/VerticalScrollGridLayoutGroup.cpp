/*
 * Builds a vertically scrolling grid and jumps its content to a given entry. Calling the set-up
 * again keeps an existing content node and applies the scroll view and background settings anew.
 */
#include "game/economy/VerticalScrollGridLayoutGroup.h"

#include <glm/vec3.hpp>

#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroups.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

void VerticalScrollGridLayoutGroup::CreateAllPanels() {
  tr::RectTransform& self = tr::EnsureRectTransform(gameObject());
  self.Stretch();
  transform().SetLocalPosition(glm::vec3(0.0f));
  if (!scrollPanel) {
    tr::GameObject& content = tr::CreateUIObject("PutItemsUnderThisObject", &transform());
    auto& rect = *content.GetComponent<tr::RectTransform>();
    rect.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    rect.SetOffsetMin({0.0f, 0.0f});
    rect.SetOffsetMax({0.0f, 0.0f});
    // With the pivot on the top edge, the content grows downward as the fitter adds height for new
    // rows, and the first row stays in place.
    rect.SetPivot({0.5f, 1.0f});
    content.transform().SetLocalScale(glm::vec3(1.0f));
    content.transform().SetLocalPosition(glm::vec3(0.0f));
    content.AddComponent<tr::ContentSizeFitter>().verticalFit = tr::ContentSizeFitter::FitMode::MinSize;
    content.AddComponent<tr::GridLayoutGroup>().childAlignment = tr::GridAlignment::UpperCenter;
    scrollPanel = rect;
    putItemsUnderThisObject = content;
  }
  auto* scroll = GetComponent<tr::ScrollRect>();
  if (scroll == nullptr) scroll = &gameObject().AddComponent<tr::ScrollRect>();
  scroll->horizontal = false;
  scroll->content = scrollPanel;
  auto* background = GetComponent<tr::Image>();
  if (background == nullptr) background = &gameObject().AddComponent<tr::Image>();
  background->color = glm::vec4(0.0f, 0.0f, 0.0f, 0.3f);
}

void VerticalScrollGridLayoutGroup::MoveTo(const tr::GameObject& item) {
  if (!scrollPanel) return;
  tr::Transform& content = scrollPanel->transform();
  // The content moves against the entry: one at local y = -240 puts the content at y = 240. The
  // content's own x is kept, so the columns do not shift.
  content.SetLocalPosition({content.localPosition().x, -item.transform().localPosition().y, 0.0f});
}
