/*
 * Scrolls a content rectangle behind a masked viewport by changing the content's position. Pointer
 * events start, move and end a drag, while LateUpdate tracks velocity, coasts after release, and
 * reports a changed scroll position. Clamping and normalized positions both start from Bounds,
 * which measures the content in viewport-local units; MoveContent then turns a correction in those
 * units into the content parent's units.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"

namespace tr {
namespace {
void EnsureMask(GameObject& obj) {
  if (obj.GetComponent<RectMask>() == nullptr) obj.AddComponent<RectMask>();
}
}  // namespace

void ScrollRect::Awake() {
  if (!viewport_) viewport_ = &EnsureRectTransform(gameObject());
  EnsureMask(viewport_->gameObject());
}

void ScrollRect::SetViewport(RectTransform& viewport) {
  viewport_ = &viewport;
  EnsureMask(viewport.gameObject());
}

RectTransform* ScrollRect::viewport() const {
  if (RectTransform* v = viewport_.get()) return v;
  return GetComponent<RectTransform>();
}

bool ScrollRect::Bounds(CanvasRect& view, CanvasRect& bounds) const {
  const RectTransform* vp = viewport();
  const RectTransform* c = content.get();
  if (vp == nullptr || c == nullptr) return false;
  view = vp->rect();
  glm::vec2 corners[4];
  c->GetWorldCorners(corners);
  const Affine2 toView = vp->localToScreen().Inverse();
  glm::vec2 lo = toView.Apply(corners[0]), hi = lo;
  // The content may be rotated or scaled relative to the viewport, so all four corners are needed
  // for the enclosing box.
  for (const glm::vec2& s : corners) {
    const glm::vec2 p = toView.Apply(s);
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  bounds = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
  return true;
}

// Returns zero when movement is not clamped or a rectangle is absent, which MoveContent treats as
// nothing to do. With a view spanning x 0..100 and content 300 wide, content at x = 20 gives -20,
// and content at x = -250 ends at 50 and gives +50.
glm::vec2 ScrollRect::ClampOffset() const {
  CanvasRect view, b;
  if (movementType != MovementType::Clamped || !Bounds(view, b)) return glm::vec2(0.0f);
  glm::vec2 off(0.0f);
  if (horizontal) {
    if (b.width <= view.width)
      off.x = view.x - b.x;
    else if (b.x > view.x)
      off.x = view.x - b.x;
    else if (b.xMax() < view.xMax())
      off.x = view.xMax() - b.xMax();
  }
  if (vertical) {
    if (b.height <= view.height)
      off.y = view.yMax() - b.yMax();
    else if (b.yMax() < view.yMax())
      off.y = view.yMax() - b.yMax();
    else if (b.y > view.y)
      off.y = view.y - b.y;
  }
  // Sub-micro offsets come from float noise, not from real overshoot.
  if (std::abs(off.x) < 1e-4f) off.x = 0.0f;
  if (std::abs(off.y) < 1e-4f) off.y = 0.0f;
  return off;
}

void ScrollRect::MoveContent(glm::vec2 viewDelta) {
  RectTransform* c = content.get();
  const RectTransform* vp = viewport();
  if (c == nullptr || vp == nullptr || (viewDelta.x == 0.0f && viewDelta.y == 0.0f)) return;
  // Goes through screen pixels because the viewport and the content's parent can differ in scale
  // or rotation.
  const glm::vec2 screenDelta = vp->localToScreen().ApplyVector(viewDelta);
  glm::vec2 delta = viewDelta;
  if (const RectTransform* parent = c->parentRect()) delta = parent->localToScreen().Inverse().ApplyVector(screenDelta);
  Transform& t = c->transform();
  t.SetLocalPosition(t.localPosition() + glm::vec3(delta, 0.0f));
}

bool ScrollRect::PointerToContentParent(glm::vec2 screen, glm::vec2& local) const {
  const RectTransform* c = content.get();
  if (c == nullptr) return false;
  if (const RectTransform* parent = c->parentRect()) return parent->ScreenToLocal(screen, local);
  local = screen;
  return true;
}

void ScrollRect::OnPointerDown(const PointerEventData& /*e*/) { StopMovement(); }

void ScrollRect::OnBeginDrag(const PointerEventData& e) {
  if (!content || !isActiveAndEnabled()) return;
  if (!PointerToContentParent(e.position, dragStartPointer_)) return;
  dragging_ = true;
  velocity_ = glm::vec2(0.0f);
  dragStartContent_ = content->anchoredPosition();
  lastPosition_ = dragStartContent_;
  onBeginDrag.Invoke();
}

void ScrollRect::OnDrag(const PointerEventData& e) {
  if (!dragging_ || !content) return;
  glm::vec2 p;
  if (!PointerToContentParent(e.position, p)) return;
  // Measured from the drag's start, not the last event, so clamping loses no pointer travel: after
  // overshooting an edge, the pointer must come back before the content follows.
  glm::vec2 delta = p - dragStartPointer_;
  if (!horizontal) delta.x = 0.0f;
  if (!vertical) delta.y = 0.0f;
  content->SetAnchoredPosition(dragStartContent_ + delta);
  MoveContent(ClampOffset());
}

void ScrollRect::OnEndDrag(const PointerEventData& /*e*/) {
  if (!dragging_) return;
  dragging_ = false;
  if (!inertia) velocity_ = glm::vec2(0.0f);
  onEndDrag.Invoke();
}

// An axis on which the content fits reports its resting edge, 0 for x and 1 for y. With a view at
// y 0..100 and content 300 high, a content bottom of -200 gives 1 and a bottom of 0 gives 0.
glm::vec2 ScrollRect::normalizedPosition() const {
  CanvasRect view, b;
  if (!Bounds(view, b)) return glm::vec2(0.0f);
  glm::vec2 n(0.0f, 1.0f);
  if (b.width > view.width) n.x = (view.x - b.x) / (b.width - view.width);
  if (b.height > view.height) n.y = (view.y - b.y) / (b.height - view.height);
  return n;
}

// Inverts normalizedPosition by moving from the present bounds to the wanted ones. An axis on
// which the content fits stays put.
void ScrollRect::SetNormalizedPosition(glm::vec2 p) {
  CanvasRect view, b;
  if (!Bounds(view, b)) return;
  glm::vec2 off(0.0f);
  if (b.width > view.width) off.x = (view.x - p.x * (b.width - view.width)) - b.x;
  if (b.height > view.height) off.y = (view.y - p.y * (b.height - view.height)) - b.y;
  MoveContent(off);
}

void ScrollRect::LateUpdate() {
  RectTransform* c = content.get();
  if (c == nullptr) return;
  const float dt = Time::unscaledDeltaTime;
  const glm::vec2 pos = c->anchoredPosition();
  if (dragging_) {
    // Blends towards the measured speed to smooth out jitter: a 0.02 s frame takes 20% of the
    // difference, and frames of 0.1 s or longer take all of it.
    if (inertia && dt > 0.0f) velocity_ += ((pos - lastPosition_) / dt - velocity_) * std::min(1.0f, dt * 10.0f);
  } else if (inertia && (std::abs(velocity_.x) > 1.0f || std::abs(velocity_.y) > 1.0f)) {
    glm::vec2 v = velocity_;
    if (!horizontal) v.x = 0.0f;
    if (!vertical) v.y = 0.0f;
    c->SetAnchoredPosition(pos + v * dt);
    // The power makes the decay independent of frame rate: two half-second steps leave the same
    // share of speed as one full second.
    velocity_ *= std::pow(decelerationRate, dt);
  } else {
    velocity_ = glm::vec2(0.0f);
  }
  if (!dragging_) {
    const glm::vec2 off = ClampOffset();
    // Reaching an edge ends coasting on that axis only.
    if (off.x != 0.0f) velocity_.x = 0.0f;
    if (off.y != 0.0f) velocity_.y = 0.0f;
    MoveContent(off);
  }
  lastPosition_ = c->anchoredPosition();
  const glm::vec2 n = normalizedPosition();
  // The first pass only records the position, so listeners hear of changes and not of the initial
  // state.
  if (!normalizedKnown_ || n != lastNormalized_) {
    const bool first = !normalizedKnown_;
    normalizedKnown_ = true;
    lastNormalized_ = n;
    if (!first) onValueChanged.Invoke(n);
  }
}

}  // namespace tr
