/*
 * Turns anchors, pivot and size delta into sizes and screen maps by walking from the outermost
 * canvas down to an element. The Transform's local position stays the one stored position; the
 * anchored position is its distance from a reference point derived from the parent's size and the
 * anchors. That reference is cached, and when it moves the Transform is shifted by the same
 * amount, which happens even in const queries. Setters that change anchors or pivot read the
 * anchored position first and write it back afterwards. The object's graphic, group and mask are
 * kept as references that components register and unregister.
 */
#include "engine/ui/RectTransform.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace tr {
namespace {

// Bounds the ancestor array in ResolveElement; a deeper chain makes it return false instead of
// writing past the end.
constexpr int kMaxDepth = 128;

// The Transform's local pose as a 2D map, times the draw-time scale.
Affine2 LocalMap(const Transform& t, float drawScale) {
  // glm matrices are indexed by column, so r[0] is where the local x axis goes and r[1] the y
  // axis.
  const glm::mat3 r = glm::mat3_cast(t.localRotation());
  const glm::vec3 s = t.localScale() * drawScale;
  const glm::vec3& p = t.localPosition();
  return {r[0][0] * s.x, r[0][1] * s.x, r[1][0] * s.y, r[1][1] * s.y, p.x, p.y};
}

}  // namespace

// Collects the ancestors, then composes their maps from the canvas down, handing each level its
// parent's size and pivot. On success the outputs describe obj itself; on false they are not
// filled in.
bool ResolveElement(const GameObject& obj, Affine2& toScreen, glm::vec2& size, glm::vec2& pivot) {
  const GameObject* chain[kMaxDepth];
  int n = 0;
  for (const Transform* t = &obj.transform(); t != nullptr; t = t->parent()) {
    if (n == kMaxDepth) return false;
    chain[n++] = &t->gameObject();
  }
  int root = -1;
  // Searching from the top picks the outermost canvas, so a nested one is resolved like an
  // ordinary element.
  for (int i = n - 1; i >= 0 && root < 0; --i)
    if (chain[i]->GetComponent<Canvas>() != nullptr) root = i;
  if (root < 0) return false;
  const Canvas& canvas = *chain[root]->GetComponent<Canvas>();
  toScreen = canvas.rootToScreen();
  size = canvas.size();
  pivot = {0.5f, 0.5f};
  for (int i = root - 1; i >= 0; --i) {
    const GameObject& o = *chain[i];
    Affine2 local;
    glm::vec2 s;
    if (const auto* rt = o.GetComponent<RectTransform>()) {
      rt->Resolve(size, pivot, s, local);
      pivot = rt->pivot();
    } else {
      // A node without a RectTransform passes on its parent's size and pivot, so anchored
      // descendants still have something to measure against.
      s = size;
      local = LocalMap(o.transform(), 1.0f);
    }
    // The parent's map stands on the left, so a point goes through the local map first.
    toScreen = toScreen * local;
    size = s;
  }
  return true;
}

GameObject& CreateUIObject(std::string name, Transform* parent) {
  GameObject& obj = Scene::Current().CreateGameObject(std::move(name), parent);
  obj.AddComponent<RectTransform>();
  return obj;
}

// The anchor point in the parent's space, whose origin is the parent's pivot. For a 200 by 100
// parent with a centred pivot and both anchors at (0, 1), it is (-100, -50) + (0, 100) = (-100,
// 50), the top left corner.
glm::vec2 RectTransform::AnchorReference(glm::vec2 parentSize, glm::vec2 parentPivot) const noexcept {
  return -parentPivot * parentSize + parentSize * (anchorMin_ + (anchorMax_ - anchorMin_) * pivot_);
}

// Keeps the anchored position constant when the parent changes. Anchored to the right edge of a
// centred parent that grows from 200 to 300 wide, the reference goes from 100 to 150 and the
// Transform moves by 50. The first call only records the reference, taking the local position as
// it stands.
void RectTransform::SyncReference(glm::vec2 reference) const {
  if (!referenceValid_) {
    reference_ = reference;
    referenceValid_ = true;
    return;
  }
  if (reference == reference_) return;
  const glm::vec2 shift = reference - reference_;
  reference_ = reference;
  Transform& t = transform();
  t.SetLocalPosition(t.localPosition() + glm::vec3(shift, 0.0f));
}

void RectTransform::ParentSizeAndPivot(glm::vec2& size, glm::vec2& pivot) const {
  const Transform* parent = transform().parent();
  Affine2 unused;
  if (parent == nullptr || !ResolveElement(parent->gameObject(), unused, size, pivot)) {
    // Outside any canvas: the surface in pixels stands in for the parent.
    size = {static_cast<float>(Screen::width), static_cast<float>(Screen::height)};
    pivot = {0.5f, 0.5f};
  }
}

void RectTransform::Resolve(glm::vec2 parentSize, glm::vec2 parentPivot, glm::vec2& size, Affine2& local) const {
  size = parentSize * (anchorMax_ - anchorMin_) + sizeDelta_;
  // Must run before LocalMap, since it may move the Transform that the map is read from.
  SyncReference(AnchorReference(parentSize, parentPivot));
  local = LocalMap(transform(), drawScale_);
}

glm::vec2 RectTransform::anchoredPosition() const {
  glm::vec2 ps, pp;
  ParentSizeAndPivot(ps, pp);
  const glm::vec2 ref = AnchorReference(ps, pp);
  SyncReference(ref);
  return glm::vec2(transform().localPosition()) - ref;
}

void RectTransform::SetPositionFromAnchored(glm::vec2 anchored) {
  glm::vec2 ps, pp;
  ParentSizeAndPivot(ps, pp);
  const glm::vec2 ref = AnchorReference(ps, pp);
  // The cache is overwritten without a shift because the position is set outright below; a later
  // sync then finds nothing to correct. The z coordinate is kept.
  reference_ = ref;
  referenceValid_ = true;
  Transform& t = transform();
  t.SetLocalPosition(glm::vec3(ref + anchored, t.localPosition().z));
}

void RectTransform::SetAnchoredPosition(glm::vec2 v) { SetPositionFromAnchored(v); }

void RectTransform::SetAnchorMin(glm::vec2 v) {
  // Read while the old anchors still apply; afterwards it would be measured from the new
  // reference.
  const glm::vec2 ap = anchoredPosition();
  anchorMin_ = v;
  SetPositionFromAnchored(ap);
}

void RectTransform::SetAnchorMax(glm::vec2 v) {
  const glm::vec2 ap = anchoredPosition();
  anchorMax_ = v;
  SetPositionFromAnchored(ap);
}

void RectTransform::SetAnchors(glm::vec2 min, glm::vec2 max) {
  const glm::vec2 ap = anchoredPosition();
  anchorMin_ = min;
  anchorMax_ = max;
  SetPositionFromAnchored(ap);
}

void RectTransform::SetPivot(glm::vec2 v) {
  const glm::vec2 ap = anchoredPosition();
  pivot_ = v;
  SetPositionFromAnchored(ap);
}

glm::vec2 RectTransform::offsetMin() const { return anchoredPosition() - sizeDelta_ * pivot_; }
glm::vec2 RectTransform::offsetMax() const { return anchoredPosition() + sizeDelta_ * (glm::vec2(1.0f) - pivot_); }

void RectTransform::SetOffsetMin(glm::vec2 v) {
  const glm::vec2 ap = anchoredPosition();
  // Moves the lower left corner and leaves the upper right in place. With size delta 100, pivot
  // 0.5 and anchored position 0, going from -50 to -30 gives an offset of 20, a size delta of 80
  // and a position of 10, so the upper end stays at 10 + 40 = 50.
  const glm::vec2 offset = v - (ap - sizeDelta_ * pivot_);
  sizeDelta_ -= offset;
  SetPositionFromAnchored(ap + offset * (glm::vec2(1.0f) - pivot_));
}

void RectTransform::SetOffsetMax(glm::vec2 v) {
  const glm::vec2 ap = anchoredPosition();
  const glm::vec2 offset = v - (ap + sizeDelta_ * (glm::vec2(1.0f) - pivot_));
  sizeDelta_ += offset;
  // The position follows by the pivot's share of the growth, which holds the lower left corner
  // still.
  SetPositionFromAnchored(ap + offset * pivot_);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  glm::vec2 ps, pp;
  ParentSizeAndPivot(ps, pp);
  const int i = axis == Axis::Horizontal ? 0 : 1;
  // Solves the size formula for the delta: a parent of 200 with anchors 0 and 1 and a wanted size
  // of 150 gives -50. The position is untouched, so growth spreads around the pivot.
  sizeDelta_[i] = size - ps[i] * (anchorMax_[i] - anchorMin_[i]);
}

void RectTransform::Stretch() {
  anchorMin_ = {0.0f, 0.0f};
  anchorMax_ = {1.0f, 1.0f};
  sizeDelta_ = {0.0f, 0.0f};
  SetPositionFromAnchored({0.0f, 0.0f});
}

// In local space the origin is the pivot: size 100 with pivot 0.25 spans -25 to 75.
CanvasRect RectTransform::rect() const {
  glm::vec2 ps, pp;
  ParentSizeAndPivot(ps, pp);
  const glm::vec2 size = ps * (anchorMax_ - anchorMin_) + sizeDelta_;
  return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Affine2 RectTransform::localToScreen() const {
  Affine2 m;
  glm::vec2 size, pivot;
  if (!ResolveElement(gameObject(), m, size, pivot)) {
    // Not under a canvas: one unit per pixel around the surface centre.
    m = Affine2{1, 0, 0, -1, Screen::width * 0.5f, Screen::height * 0.5f} * LocalMap(transform(), drawScale_);
  }
  return m;
}

// Corners run lower left, upper left, upper right, lower right, as named in local space with y up.
void RectTransform::GetWorldCorners(glm::vec2 (&out)[4]) const {
  const CanvasRect r = rect();
  const Affine2 m = localToScreen();
  out[0] = m.Apply({r.x, r.y});
  out[1] = m.Apply({r.x, r.yMax()});
  out[2] = m.Apply({r.xMax(), r.yMax()});
  out[3] = m.Apply({r.xMax(), r.y});
}

PixelRect RectTransform::screenRect() const {
  glm::vec2 c[4];
  GetWorldCorners(c);
  // Bounds of all four corners, needed because rotation or the y flip can make any of them the
  // extreme.
  glm::vec2 lo = c[0], hi = c[0];
  for (const glm::vec2& p : c) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

bool RectTransform::ScreenToLocal(glm::vec2 screen, glm::vec2& local) const {
  const Affine2 m = localToScreen();
  // A scale of zero leaves no inverse; local is then not written.
  if (std::abs(m.Determinant()) < 1e-12f) return false;
  local = m.Inverse().Apply(screen);
  return true;
}

bool RectTransform::ContainsScreenPoint(glm::vec2 screen) const {
  glm::vec2 p;
  if (!ScreenToLocal(screen, p)) return false;
  const CanvasRect r = rect();
  // Tested in local space, so a rotated element is hit by its true shape rather than its bounding
  // box. Edges count as inside.
  return p.x >= r.x && p.x <= r.xMax() && p.y >= r.y && p.y <= r.yMax();
}

Canvas* RectTransform::rootCanvas() const {
  Canvas* found = nullptr;
  // Runs to the top without stopping at the first match, so the result is the outermost canvas,
  // possibly on this object.
  for (const Transform* t = &transform(); t != nullptr; t = t->parent())
    if (auto* c = t->gameObject().GetComponent<Canvas>()) found = c;
  return found;
}

RectTransform* RectTransform::parentRect() const {
  const Transform* p = transform().parent();
  return p != nullptr ? p->gameObject().GetComponent<RectTransform>() : nullptr;
}

void RectTransform::Register(Graphic* g) noexcept { graphic_ = g; }
void RectTransform::Register(CanvasGroup* g) noexcept { group_ = g; }
void RectTransform::Register(RectMask* m) noexcept { mask_ = m; }

void RectTransform::Unregister(const Component* c) noexcept {
  // Each slot is cleared only if it still holds c, so a component registered later in its place is
  // kept.
  if (graphic_.get() == c) graphic_.Reset();
  if (group_.get() == c) group_.Reset();
  if (mask_.get() == c) mask_.Reset();
}

Graphic* RectTransform::graphic() const noexcept { return graphic_.get(); }
CanvasGroup* RectTransform::group() const noexcept { return group_.get(); }
bool RectTransform::masks() const noexcept { return static_cast<bool>(mask_); }

// If several enabled components share a kind, the last in component order takes the slot.
void RectTransform::OnEnable() {
  // Components enabled before this RectTransform existed register now.
  for (const auto& c : gameObject().components()) {
    if (!c->isActiveAndEnabled() || c.get() == this) continue;
    if (auto* g = dynamic_cast<Graphic*>(c.get())) graphic_ = g;
    if (auto* g = dynamic_cast<CanvasGroup*>(c.get())) group_ = g;
    if (auto* m = dynamic_cast<RectMask*>(c.get())) mask_ = m;
  }
}

}  // namespace tr
