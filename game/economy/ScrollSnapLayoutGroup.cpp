/*
 * Lays the active children of the content node out along one axis, then on every frame measures
 * how far each one is from the centre marker and snaps the content to the nearest. Initialize
 * gathers the entries and Rebuild places them and measures the gap between them; initializeDone
 * tells Update whether that worked. Update writes minItemNum, which LerpToItem's target and Step
 * both start from. Drag events just flip isDragging, which holds the glide back while the player
 * has hold of the content. Layout is in canvas units, but the search for the nearest entry
 * compares screen pixels.
 */
#include "game/economy/ScrollSnapLayoutGroup.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/common.hpp>

#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

using tr::GameObject;
using tr::RectTransform;

namespace {

float Clamp01(float f) { return std::clamp(f, 0.0f, 1.0f); }

// The pivot of `obj` in screen pixels; the origin when it is not on a canvas.
glm::vec2 ScreenPivot(const GameObject& obj) {
  tr::Affine2 toScreen;
  glm::vec2 size, pivot;
  if (!tr::ResolveElement(obj, toScreen, size, pivot)) return glm::vec2(0.0f);
  return toScreen.Apply(glm::vec2(0.0f));
}

}  // namespace

void ScrollSnapLayoutGroup::Awake() {
  if (auto* scroll = GetComponent<tr::ScrollRect>()) {
    const tr::Ref<ScrollSnapLayoutGroup> self(*this);
    // The handlers hold a Ref and test it instead of capturing a raw this, so a drag event that
    // arrives after the component is gone does nothing.
    scroll->onBeginDrag.Add([self] {
      if (self) self->isDragging = true;
    });
    scroll->onEndDrag.Add([self] {
      if (self) self->isDragging = false;
    });
  }
  Initialize();
}

void ScrollSnapLayoutGroup::Initialize() {
  initializeDone = false;
  SetItems();
  Rebuild();
}

void ScrollSnapLayoutGroup::SetItems() {
  items.clear();
  if (!scrollPanel) return;
  for (tr::Transform* child : scrollPanel->transform().children())
    if (child->gameObject().activeSelf()) items.emplace_back(child->gameObject());
}

void ScrollSnapLayoutGroup::SetHorizontalSpacing() {
  // The content goes back to initialPos on each layout, which is the moment a position stored by
  // MoveTo takes effect.
  if (scrollPanel) scrollPanel->transform().SetLocalPosition(initialPos);
  // Spacing 150 puts the entries at x = 0, 150, 300; spacing -150 puts them at 0, -150, -300. A
  // destroyed entry still uses up its slot, because k counts it.
  for (std::size_t k = 0; k < items.size(); ++k)
    if (items[k]) items[k]->transform().SetLocalPosition({static_cast<float>(k) * spacing, 0.0f, 0.0f});
  // Update compares this with spacing; without the assignment it would rebuild the layout on every
  // frame.
  currentSpacing = spacing;
}

void ScrollSnapLayoutGroup::SetVerticalSpacing() {
  if (scrollPanel) scrollPanel->transform().SetLocalPosition(initialPos);
  for (std::size_t k = 0; k < items.size(); ++k)
    if (items[k]) items[k]->transform().SetLocalPosition({0.0f, static_cast<float>(k) * spacing, 0.0f});
  currentSpacing = spacing;
}

void ScrollSnapLayoutGroup::SetHorizontalDistance() { SetDistance(0); }

void ScrollSnapLayoutGroup::SetVerticalDistance() { SetDistance(1); }

void ScrollSnapLayoutGroup::SetDistance(int axis) {
  // The gap is measured between the first two entries, so a list with fewer than two counts as no
  // layout: nothing snaps and CenteredItem returns nullptr.
  if (items.size() < 2 || !items[0] || !items[1]) {
    initializeDone = false;
    return;
  }
  // Sized to match items, since Update uses one index for both.
  distance.assign(items.size(), 0.0f);
  const auto* a = items[0]->GetComponent<RectTransform>();
  const auto* b = items[1]->GetComponent<RectTransform>();
  // The gap is kept without its sign, and Update and Step put the sign back from spacing. The cast
  // drops fractions: a gap of 150.5 becomes 150, so the snap target of entry 4 is 600 units out,
  // not 602.
  itemDistance = a && b ? static_cast<int>(std::fabs(b->anchoredPosition()[axis] - a->anchoredPosition()[axis])) : 0;
  initializeDone = true;
}

int ScrollSnapLayoutGroup::GetItemCount() const {
  int n = 0;
  if (scrollPanel)
    for (const tr::Transform* child : scrollPanel->transform().children())
      if (child->gameObject().activeSelf()) ++n;
  return n;
}

void ScrollSnapLayoutGroup::RefreshList() {
  if (GetItemCount() != static_cast<int>(items.size())) Initialize();
}

void ScrollSnapLayoutGroup::MoveTo(const GameObject& item) {
  const glm::vec3 content = scrollPanel ? scrollPanel->transform().localPosition() : glm::vec3(0.0f);
  const glm::vec3 at = item.transform().localPosition();
  // The sign is reversed because the content moves against the entries: to centre an entry at x =
  // 450 the content has to sit at -450. The other coordinates stay as they are.
  initialPos = scrollType == ScrollType::Horizontal ? glm::vec3(-at.x, content.y, content.z)
                                                    : glm::vec3(content.x, -at.y, content.z);
}

bool ScrollSnapLayoutGroup::IsOutOfScreen(const GameObject& item) const {
  const float x = ScreenPivot(item).x;
  // With a width of 1080 and an offset of 50, a pivot beyond x = 1130 or below x = -50 counts as
  // out. Only x is tested, whichever way the list scrolls.
  return x - offsetToHideItems > static_cast<float>(tr::Screen::width) || x + offsetToHideItems < 0.0f;
}

void ScrollSnapLayoutGroup::LerpToItem(int position) {
  if (!scrollPanel) return;
  // At 60 frames per second this covers two thirds of the remaining way per frame. From a frame
  // time of 25 ms the clamp makes it arrive exactly instead of overshooting.
  const float t = Clamp01(tr::Time::deltaTime * 40.0f);
  glm::vec2 p = scrollPanel->anchoredPosition();
  float& axis = scrollType == ScrollType::Horizontal ? p.x : p.y;
  axis = glm::mix(axis, static_cast<float>(position), t);
  scrollPanel->SetAnchoredPosition(p);
}

void ScrollSnapLayoutGroup::Step(int entries) {
  if (!initializeDone || !scrollPanel || items.empty()) return;
  const int last = static_cast<int>(items.size()) - 1;
  const int target = std::clamp(minItemNum + entries, 0, last);
  // Already at the end of the list: returning here keeps the content from being jolted off the
  // entry it rests on.
  if (target == minItemNum) return;
  // Put the content most of the way there: the target is then the nearest
  // entry and the snap glides the last stretch.
  const int s = spacing < 0.0f ? 1 : -1;
  const float from = static_cast<float>(itemDistance * minItemNum * s);
  // With a gap of 150, a step from entry 2 to entry 3 has from = -300 and to = -450, so the
  // content lands on -397.5. That is 52.5 from the new entry and 97.5 from the old one, so the new
  // one wins the next search.
  const float to = static_cast<float>(itemDistance * target * s);
  glm::vec2 p = scrollPanel->anchoredPosition();
  (scrollType == ScrollType::Horizontal ? p.x : p.y) = to + (from - to) * 0.35f;
  scrollPanel->SetAnchoredPosition(p);
  if (auto* scroll = GetComponent<tr::ScrollRect>()) scroll->StopMovement();
}

GameObject* ScrollSnapLayoutGroup::CenteredItem() const {
  // The index outlives a rebuild and may point past a list that has become shorter, hence the
  // range check. A destroyed entry also gives nullptr.
  if (!initializeDone || CURRENT_ITEM_IND < 0 || CURRENT_ITEM_IND >= static_cast<int>(items.size())) return nullptr;
  return items[static_cast<std::size_t>(CURRENT_ITEM_IND)].get();
}

float ScrollSnapLayoutGroup::AxisScreen(const GameObject& obj) const {
  const glm::vec2 p = ScreenPivot(obj);
  return scrollType == ScrollType::Horizontal ? p.x : p.y;
}

void ScrollSnapLayoutGroup::Rebuild() {
  if (scrollType == ScrollType::Horizontal) {
    SetHorizontalSpacing();
    SetHorizontalDistance();
  } else {
    SetVerticalSpacing();
    SetVerticalDistance();
  }
}

void ScrollSnapLayoutGroup::SetScrollAxis() {
  if (auto* scroll = GetComponent<tr::ScrollRect>()) {
    scroll->horizontal = scrollType == ScrollType::Horizontal;
    scroll->vertical = scrollType == ScrollType::Verical;
  }
}

void ScrollSnapLayoutGroup::Update() {
  if (spacing != currentSpacing) Rebuild();
  // A new axis must reach the scroll view too, or dragging would still follow the old one. It is
  // recorded last, so the block runs once per change.
  if (scrollType != currentScrollType) {
    initializeDone = false;
    SetScrollAxis();
    Rebuild();
    currentScrollType = scrollType;
  }
  if (initializeDone) {
    const float centre = centerTransform ? AxisScreen(centerTransform->gameObject()) : 0.0f;
    bool intact = true;
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (!items[i]) {
        // A destroyed entry: no snapping until the layout is rebuilt.
        initializeDone = false;
        intact = false;
        break;
      }
      distance[i] = std::fabs(centre - AxisScreen(*items[i]));
    }
    if (intact) {
      // SetDistance sets initializeDone only for two or more entries, so there is a minimum to
      // find. It is a copy of one element, which makes the exact comparison below certain to
      // match.
      const float min = *std::min_element(distance.begin(), distance.end());
      const float t = Clamp01(tr::Time::deltaTime * 10.0f);
      for (std::size_t i = 0; i < items.size(); ++i) {
        GameObject& entry = *items[i];
        if (IsOutOfScreen(entry)) {
          // One entry switched off per frame; the rest waits for the next.
          if (entry.activeSelf()) {
            entry.SetActive(false);
            // Returning also skips the glide and the curve for this frame.
            return;
          }
        } else if (!entry.activeSelf()) {
          entry.SetActive(true);
        }
        float target = deselectedSize;
        if (distance[i] == min) {
          CURRENT_ITEM_IND = minItemNum = static_cast<int>(i);
          // selectedObject changes only while somebody listens, so the first listener to connect
          // late is still told about the entry that is already centred.
          if (!OnSelect.empty() && selectedObject.get() != &entry) {
            selectedObject = entry;
            OnSelect.Invoke(entry);
          }
          target = selectedSize;
        }
        tr::Transform& tf = entry.transform();
        // An ease that slows down near its target: at 60 frames per second t is 1/6, so an entry
        // growing from 1 to 2 passes 1.17 and then 1.31.
        tf.SetLocalScale(glm::mix(tf.localScale(), glm::vec3(target), t));
      }
      // Entry 3 at a gap of 150 needs the content at -450, or at +450 when negative spacing laid
      // the entries out the other way.
      if (!isDragging) LerpToItem(itemDistance * minItemNum * (spacing < 0.0f ? 1 : -1));
    }
  }
  if (circular) Curve();
}

// Shifts the entries sideways by their rank from the centred one. With curveAmount 35,
// rightCircular set and entry 2 of five centred, entries 0 to 4 head for x = 70, 35, 0, 35, 70.
// Their y stays as laid out, and a destroyed entry still takes up one step.
void ScrollSnapLayoutGroup::Curve() {
  const float step = rightCircular ? curveAmount : -curveAmount;
  const float t = Clamp01(tr::Time::deltaTime / 0.2f);
  const int count = static_cast<int>(items.size());
  const auto moveToward = [&](int i, float offset) {
    if (!items[static_cast<std::size_t>(i)]) return;
    tr::Transform& tf = items[static_cast<std::size_t>(i)]->transform();
    const glm::vec3 at = tf.localPosition();
    tf.SetLocalPosition(glm::mix(at, glm::vec3(offset, at.y, 0.0f), t));
  };
  float offset = 0.0f;
  for (int i = CURRENT_ITEM_IND + 1; i < count; ++i) {
    offset += step;
    moveToward(i, offset);
  }
  offset = 0.0f;
  // The minimum keeps the index inside a list that has become shorter; for an empty list it is -1
  // and the loop does not run.
  for (int i = std::min(CURRENT_ITEM_IND, count - 1); i >= 0; --i) {
    moveToward(i, offset);
    offset += step;
  }
}

void ScrollSnapLayoutGroup::CreateAllPanels() {
  RectTransform& self = tr::EnsureRectTransform(gameObject());
  self.Stretch();
  if (!scrollPanel) {
    GameObject& content = tr::CreateUIObject("PutItemsUnderThisObject", &transform());
    auto& rt = *content.GetComponent<RectTransform>();
    rt.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    content.transform().SetLocalScale(glm::vec3(1.0f));
    content.transform().SetLocalPosition(glm::vec3(0.0f));
    scrollPanel = rt;
    putItemsUnderThisObject = content;
  }
  if (!centerTransform) {
    GameObject& centre = tr::CreateUIObject("CenterTransform", &transform());
    centre.transform().SetLocalPosition(glm::vec3(0.0f));
    centre.transform().SetLocalScale(glm::vec3(1.0f));
    centerTransform = centre.transform();
  }
  auto* scroll = GetComponent<tr::ScrollRect>();
  if (scroll == nullptr) scroll = &gameObject().AddComponent<tr::ScrollRect>();
  // Has to come after the scroll view is added, because SetScrollAxis looks the component up and
  // does nothing without it.
  SetScrollAxis();
  scroll->content = scrollPanel;
  // No limits and no inertia: once the drag ends, LerpToItem alone brings the content to rest.
  scroll->movementType = tr::MovementType::Unrestricted;
  scroll->inertia = false;
  auto* background = GetComponent<tr::Image>();
  if (background == nullptr) background = &gameObject().AddComponent<tr::Image>();
  background->color = glm::vec4(0.0f, 0.0f, 0.0f, 0.3f);
}
