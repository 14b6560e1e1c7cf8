#pragma once
// RectTransform: the rectangle of a canvas element, next to its object's
// Transform.
//
// Canvas units have +y up. The element's rectangle follows from its
// parent's: anchorMin/anchorMax are fractions of the parent rectangle, and
// the size is the anchored span plus sizeDelta. The Transform carries the
// rest: localPosition.xy is the pivot's offset from the parent's pivot in
// canvas units, localRotation turns the element about its pivot (z
// rotation), localScale scales it and its children about the pivot. So
// game code that tweens transform().localPosition or localScale moves or
// zooms UI, and anchoredPosition (the pivot's offset from the anchor
// reference point) is derived from the position and the anchors; setting
// either updates the other. When the parent rectangle changes size (a
// window resize), the anchored position is kept.
//
// Screen-side queries (corners, screen rectangle) are in drawable pixels,
// origin top left, +y down, like Input's pointer.
#include <cstdint>
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/ui/UIMath.h"

namespace tr {

class Canvas;
class Graphic;
class CanvasGroup;
class RectMask;

// A rectangle in an element's local canvas units, relative to its pivot.
struct CanvasRect {
  float x = 0, y = 0, width = 0, height = 0;  // x, y: bottom left corner
  [[nodiscard]] float xMax() const noexcept { return x + width; }
  [[nodiscard]] float yMax() const noexcept { return y + height; }
  [[nodiscard]] glm::vec2 size() const noexcept { return {width, height}; }
  [[nodiscard]] glm::vec2 center() const noexcept { return {x + width * 0.5f, y + height * 0.5f}; }
};

enum class Axis : std::uint8_t { Horizontal, Vertical };

class RectTransform final : public Component {
 public:
  [[nodiscard]] glm::vec2 anchorMin() const noexcept { return anchorMin_; }
  [[nodiscard]] glm::vec2 anchorMax() const noexcept { return anchorMax_; }
  [[nodiscard]] glm::vec2 pivot() const noexcept { return pivot_; }
  [[nodiscard]] glm::vec2 sizeDelta() const noexcept { return sizeDelta_; }
  // Anchor and pivot changes keep anchoredPosition and sizeDelta.
  void SetAnchorMin(glm::vec2 v);
  void SetAnchorMax(glm::vec2 v);
  void SetAnchors(glm::vec2 min, glm::vec2 max);
  void SetPivot(glm::vec2 v);
  void SetSizeDelta(glm::vec2 v) noexcept { sizeDelta_ = v; }

  [[nodiscard]] glm::vec2 anchoredPosition() const;
  void SetAnchoredPosition(glm::vec2 v);
  // Lower-left and upper-right corners relative to their anchors.
  [[nodiscard]] glm::vec2 offsetMin() const;
  [[nodiscard]] glm::vec2 offsetMax() const;
  void SetOffsetMin(glm::vec2 v);
  void SetOffsetMax(glm::vec2 v);
  // Makes the size along one axis `size` units with the current anchors.
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Anchors at the parent's corners, zero offsets: fills the parent.
  void Stretch();

  // The rectangle in local canvas units (relative to the pivot).
  [[nodiscard]] CanvasRect rect() const;

  // The element's corners in screen pixels, clockwise from the bottom left:
  // bottom-left, top-left, top-right, bottom-right of the rectangle.
  void GetWorldCorners(glm::vec2 (&out)[4]) const;
  // Bounding box of those corners.
  [[nodiscard]] PixelRect screenRect() const;
  // Local canvas units (relative to the pivot) to screen pixels.
  [[nodiscard]] Affine2 localToScreen() const;
  // Screen pixels to local canvas units; false when the element has
  // collapsed to zero size on screen.
  bool ScreenToLocal(glm::vec2 screen, glm::vec2& local) const;
  [[nodiscard]] bool ContainsScreenPoint(glm::vec2 screen) const;
  // The outermost canvas this element is under (nullptr when none).
  [[nodiscard]] Canvas* rootCanvas() const;

  // Parent's rectangle as a RectTransform (nullptr at the top).
  [[nodiscard]] RectTransform* parentRect() const;

  // --- for the canvas components ---
  // A draw-time scale about the pivot on top of localScale (a button's
  // press effect); it does not change the Transform.
  void SetDrawScale(float s) noexcept { drawScale_ = s; }
  [[nodiscard]] float drawScale() const noexcept { return drawScale_; }
  void Register(Graphic* g) noexcept;
  void Register(CanvasGroup* g) noexcept;
  void Register(RectMask* m) noexcept;
  void Unregister(const Component* c) noexcept;
  [[nodiscard]] Graphic* graphic() const noexcept;
  [[nodiscard]] CanvasGroup* group() const noexcept;
  [[nodiscard]] bool masks() const noexcept;

  // Given the parent's size and pivot: this element's size and its local
  // map (pivot-relative units to the parent's pivot-relative units). Keeps
  // the anchored position when the parent's size changed since last time.
  void Resolve(glm::vec2 parentSize, glm::vec2 parentPivot, glm::vec2& size, Affine2& local) const;

 protected:
  void OnEnable() override;

 private:
  [[nodiscard]] glm::vec2 AnchorReference(glm::vec2 parentSize, glm::vec2 parentPivot) const noexcept;
  void ParentSizeAndPivot(glm::vec2& size, glm::vec2& pivot) const;
  void SyncReference(glm::vec2 reference) const;
  void SetPositionFromAnchored(glm::vec2 anchored);

  glm::vec2 anchorMin_{0.5f, 0.5f};
  glm::vec2 anchorMax_{0.5f, 0.5f};
  glm::vec2 pivot_{0.5f, 0.5f};
  glm::vec2 sizeDelta_{100.0f, 100.0f};
  float drawScale_ = 1.0f;
  // The anchor reference point the Transform's position was last read
  // against, in the parent's pivot-relative units.
  mutable glm::vec2 reference_{0.0f};
  mutable bool referenceValid_ = false;
  Ref<Graphic> graphic_;
  Ref<CanvasGroup> group_;
  Ref<RectMask> mask_;
};

// A new object with a RectTransform, under `parent` (nullptr: a root).
GameObject& CreateUIObject(std::string name, Transform* parent = nullptr);

// Screen map and size of any object under a canvas (objects without a
// RectTransform take their parent's rectangle). False when not under one.
bool ResolveElement(const GameObject& obj, Affine2& toScreen, glm::vec2& size, glm::vec2& pivot);

}  // namespace tr
