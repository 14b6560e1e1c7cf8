#pragma once
// Layout of a node's children by rule rather than by hand.
//
// GridLayoutGroup places the active direct children of its object in rows
// of cells, as many columns as the node's width holds (at least one), from
// the top down; each child gets anchors and pivot at the top left of its
// cell and the cell's size. ContentSizeFitter sizes its own node along the
// vertical axis to what a GridLayoutGroup on the same object needs (its
// minimum height), so a scroll view's content grows with its entries.
// Both apply in LateUpdate, after the frame's changes and before drawing,
// and on Apply() for a result at once.
#include <glm/vec2.hpp>

#include "engine/core/Component.h"

namespace tr {

class RectTransform;

enum class GridAlignment { UpperLeft = 0, UpperCenter = 1 };

class GridLayoutGroup : public Component {
 public:
  glm::vec2 cellSize{100.0f, 100.0f};  // canvas units
  glm::vec2 spacing{0.0f, 0.0f};       // between cells, canvas units
  float paddingTop = 0.0f;
  float paddingLeft = 0.0f;
  GridAlignment childAlignment = GridAlignment::UpperLeft;

  // Columns that fit `width` canvas units; at least one.
  [[nodiscard]] int ColumnsFor(float width) const;
  // The height the children need at the node's current width.
  [[nodiscard]] float MinHeight() const;
  void Apply();

 protected:
  void LateUpdate() override { Apply(); }

 private:
  [[nodiscard]] int ActiveChildren() const;
};

class ContentSizeFitter : public Component {
 public:
  enum class FitMode { Unconstrained = 0, MinSize = 1 };
  FitMode verticalFit = FitMode::Unconstrained;

  void Apply();

 protected:
  void LateUpdate() override { Apply(); }
};

}  // namespace tr
