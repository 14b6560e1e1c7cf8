#pragma once
// A carousel over a scroll view: lays its entries out in a row (or a
// column) at a fixed spacing, lets the player drag them, then glides the
// row until the entry nearest the centre marker rests on it. The centred
// entry grows to selectedSize, the others shrink to deselectedSize, entries
// beyond the screen's sides are switched off, and every newly centred entry
// is reported through OnSelect.
//
// The component sits on the scroll view's object, over an overlay canvas;
// positions along the axis are compared in screen pixels. The entries are
// the active direct children of the content node, laid out when the
// component wakes (Initialize), so MoveTo before the carousel's object is
// first activated decides where it starts. The per-frame update allocates
// nothing; `distance` is sized only when the layout is rebuilt.
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace tr {
class RectTransform;
class ScrollRect;
class Transform;
}  // namespace tr

enum class ScrollType { Horizontal = 0, Verical = 1 };

class ScrollSnapLayoutGroup : public tr::Component {
 public:
  ScrollType scrollType = ScrollType::Horizontal;
  ScrollType currentScrollType = ScrollType::Horizontal;
  // The curve arrangement: entries on each side of the centred one step
  // curveAmount further along x (added when rightCircular, else subtracted).
  bool circular = false;
  bool rightCircular = false;
  float curveAmount = 35.0f;
  std::vector<tr::Ref<tr::GameObject>> items;
  // Canvas units between neighbours; negative lays them out the other way.
  float spacing = 150.0f;
  float selectedSize = 2.0f;
  float deselectedSize = 1.0f;
  // Screen pixels beyond the left and right edges before an entry is hidden.
  float offsetToHideItems = 50.0f;
  tr::Ref<tr::RectTransform> scrollPanel;
  tr::Ref<tr::Transform> centerTransform;
  // Per entry: screen pixels from the centre marker along the axis.
  std::vector<float> distance;
  bool isDragging = false;
  bool initializeDone = false;
  int itemDistance = 0;  // canvas units from entry 0 to entry 1, truncated
  int minItemNum = 0;
  tr::Ref<tr::GameObject> selectedObject;
  float currentSpacing = 0.0f;
  tr::Event<tr::GameObject&> OnSelect;
  tr::Ref<tr::GameObject> putItemsUnderThisObject;
  // Local position of the content node whenever the layout is rebuilt.
  glm::vec3 initialPos{0.0f};
  int CURRENT_ITEM_IND = 0;

  void Initialize();
  void SetItems();
  void SetHorizontalSpacing();
  void SetVerticalSpacing();
  void SetHorizontalDistance();
  void SetVerticalDistance();
  [[nodiscard]] int GetItemCount() const;
  void RefreshList();
  // The next layout starts centred on `item`; the content is not moved now.
  void MoveTo(const tr::GameObject& item);
  [[nodiscard]] bool IsOutOfScreen(const tr::GameObject& item) const;
  // Moves the content's anchored position along the axis toward `position`.
  void LerpToItem(int position);
  // Moves the carousel `entries` entries on (negative: back), clamped to the
  // ends; the snap glides the rest of the way.
  void Step(int entries);
  // The centred entry, or nullptr before a valid layout.
  [[nodiscard]] tr::GameObject* CenteredItem() const;

  // Scene set-up: stretches over the parent, makes the content node
  // ("PutItemsUnderThisObject") and the centre marker ("CenterTransform")
  // when missing, sets up the scroll view for the axis and darkens the
  // background image.
  void CreateAllPanels();

 protected:
  void Awake() override;
  void Update() override;

 private:
  void Rebuild();
  void SetScrollAxis();
  // SetHorizontalDistance (axis 0) and SetVerticalDistance (axis 1).
  void SetDistance(int axis);
  void Curve();
  [[nodiscard]] float AxisScreen(const tr::GameObject& obj) const;
};
