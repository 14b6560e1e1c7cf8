#pragma once
// ScrollRect: drags its content inside a viewport. The viewport (its own
// rectangle unless set) clips what it shows through a RectMask. Clamped
// movement keeps the content covering the viewport; content smaller than
// the viewport stays at its top (vertical) or left (horizontal) edge.
#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

namespace tr {

enum class MovementType : std::uint8_t { Unrestricted, Clamped };

class ScrollRect final : public Component,
                         public IPointerDownHandler,
                         public IBeginDragHandler,
                         public IDragHandler,
                         public IEndDragHandler {
 public:
  Ref<RectTransform> content;
  bool horizontal = false;
  bool vertical = true;
  MovementType movementType = MovementType::Clamped;
  // With inertia the content keeps moving after release, slowing down so
  // that `decelerationRate` of the speed is left after one second.
  bool inertia = false;
  float decelerationRate = 0.135f;
  Event<> onBeginDrag;
  Event<> onEndDrag;
  Event<glm::vec2> onValueChanged;  // normalizedPosition

  void SetViewport(RectTransform& viewport);
  [[nodiscard]] RectTransform* viewport() const;
  [[nodiscard]] bool isDragging() const noexcept { return dragging_; }
  [[nodiscard]] glm::vec2 velocity() const noexcept { return velocity_; }
  void StopMovement() noexcept { velocity_ = glm::vec2(0.0f); }

  // 0..1 per axis: x 0 = left end shown, y 0 = bottom end shown, 1 = top.
  [[nodiscard]] glm::vec2 normalizedPosition() const;
  void SetNormalizedPosition(glm::vec2 p);

  void OnPointerDown(const PointerEventData& e) override;
  void OnBeginDrag(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  void OnEndDrag(const PointerEventData& e) override;

 protected:
  void Awake() override;
  void LateUpdate() override;

 private:
  // Content bounds in viewport-local units.
  bool Bounds(CanvasRect& view, CanvasRect& contentBounds) const;
  // Moves the content by a vector in viewport-local units.
  void MoveContent(glm::vec2 viewDelta);
  // The move that brings the content back in bounds (viewport units).
  [[nodiscard]] glm::vec2 ClampOffset() const;
  bool PointerToContentParent(glm::vec2 screen, glm::vec2& local) const;

  Ref<RectTransform> viewport_;
  bool dragging_ = false;
  glm::vec2 dragStartPointer_{0.0f};
  glm::vec2 dragStartContent_{0.0f};
  glm::vec2 velocity_{0.0f};  // content parent units per second
  glm::vec2 lastPosition_{0.0f};
  glm::vec2 lastNormalized_{0.0f};
  bool normalizedKnown_ = false;
};

}  // namespace tr
