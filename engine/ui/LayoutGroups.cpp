/*
 * Arranges active children in a grid whose column count follows from the node's width, and fits a
 * node's height to that grid. Apply and MinHeight both take their columns from ColumnsFor, so the
 * placed rows and the reported height agree. The fitter changes the vertical size alone, which
 * leaves the column count as it was.
 */
#include "engine/ui/LayoutGroups.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace tr {

namespace {
float NodeWidth(const GameObject& obj) {
  const RectTransform* rect = obj.GetComponent<RectTransform>();
  return rect != nullptr ? rect->rect().width : 0.0f;
}
}  // namespace

int GridLayoutGroup::ColumnsFor(float width) const {
  const float step = cellSize.x + spacing.x;
  // Written as a negation so that NaN also ends here, along with zero and negative steps.
  if (!(step > 0.0f)) return 1;
  // The last column needs no spacing after it.
  const float room = width - paddingLeft + spacing.x;
  // Width 320, cells of 100 and spacing 10 without padding give 330 / 110 = 3 columns.
  return std::max(1, static_cast<int>(std::floor(room / step)));
}

int GridLayoutGroup::ActiveChildren() const {
  int n = 0;
  for (const Transform* child : transform().children()) n += child->gameObject().activeSelf() ? 1 : 0;
  return n;
}

float GridLayoutGroup::MinHeight() const {
  const int count = ActiveChildren();
  if (count == 0) return paddingTop;
  const int columns = ColumnsFor(NodeWidth(gameObject()));
  // Division rounded up: 7 children in 3 columns give 9 / 3 = 3 rows.
  const int rows = (count + columns - 1) / columns;
  return paddingTop + static_cast<float>(rows) * cellSize.y + static_cast<float>(rows - 1) * spacing.y;
}

void GridLayoutGroup::Apply() {
  const float width = NodeWidth(gameObject());
  const int columns = ColumnsFor(width);
  const int count = ActiveChildren();
  // Two children in a four-column grid are centred as a row of two. A partly filled last row still
  // starts at the shared left edge.
  const int usedColumns = std::min(columns, std::max(count, 1));
  const float rowWidth = static_cast<float>(usedColumns) * cellSize.x + static_cast<float>(usedColumns - 1) * spacing.x;
  const float left = childAlignment == GridAlignment::UpperCenter ? (width - rowWidth) * 0.5f : paddingLeft;
  int index = 0;
  for (Transform* child : transform().children()) {
    GameObject& obj = child->gameObject();
    if (!obj.activeSelf()) continue;
    RectTransform& rect = EnsureRectTransform(obj);
    // Anchors and pivot come before the position, which is measured from the reference point they
    // define.
    rect.SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
    rect.SetPivot({0.0f, 1.0f});
    rect.SetSizeDelta(cellSize);
    // Inactive children do not advance index, so they leave no gap; with 3 columns, index 4 lands
    // in column 1, row 1.
    const int column = index % columns, row = index / columns;
    rect.SetAnchoredPosition({left + static_cast<float>(column) * (cellSize.x + spacing.x),
                              -paddingTop - static_cast<float>(row) * (cellSize.y + spacing.y)});
    ++index;
  }
}

void ContentSizeFitter::Apply() {
  if (verticalFit != FitMode::MinSize) return;
  const GridLayoutGroup* grid = GetComponent<GridLayoutGroup>();
  RectTransform* rect = GetComponent<RectTransform>();
  if (grid == nullptr || rect == nullptr) return;
  rect->SetSizeWithCurrentAnchors(Axis::Vertical, grid->MinHeight());
}

}  // namespace tr
