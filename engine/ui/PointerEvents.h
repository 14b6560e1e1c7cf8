#pragma once
// Pointer events of the screen canvas. A component receives an event by
// implementing the handler interface; the event system delivers each event
// to every enabled handler on the element under the pointer, or on its
// nearest ancestor that has one.
//
//   down        the pointer went down over the element
//   up          the pointer went up after going down over it (also sent
//               when a drag taken over by an ancestor cancels the press)
//   click       down and up over the same click handler, with no drag of
//               another handler in between
//   begin drag  the pointer moved ~10 px from where it went down
//   drag        each frame it moves while dragging
//   end drag    the pointer went up after a drag
#include <glm/vec2.hpp>

#include "engine/core/GameObject.h"

namespace tr {

struct PointerEventData {
  glm::vec2 position{0.0f};       // screen pixels, origin top left, +y down
  glm::vec2 delta{0.0f};          // movement since the previous frame, pixels
  glm::vec2 pressPosition{0.0f};  // where the pointer went down
  Ref<GameObject> pressed;        // the object that took the down event
  Ref<GameObject> dragged;        // the object that takes drag events
  Ref<GameObject> hit;            // topmost element under the pointer where the press began or ended
  bool dragging = false;
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEventData& e) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEventData& e) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEventData& e) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(const PointerEventData& e) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(const PointerEventData& e) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(const PointerEventData& e) = 0;
};

}  // namespace tr
