/*
 * Flattens the active root canvases into a list of nodes and uses it both to route pointer events
 * and to draw. RebuildLayout sorts the canvases and Walk appends parents before children, so
 * reading forward gives draw order and reading backward meets the topmost element first. The list
 * is a snapshot, which is why the public queries and Render rebuild it before use. ProcessPointer
 * carries one press from down to release in state kept between frames, while Render first lets
 * graphics prepare their glyphs and then has them emit quads.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/render/Font.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"

namespace tr {
namespace {

UISystem* g_current = nullptr;

// The cast finds any component that also implements the handler interface; disabled ones count as
// having none.
template <class Handler>
Handler* HandlerOn(Component* c) {
  if (!c->isActiveAndEnabled()) return nullptr;
  return dynamic_cast<Handler*>(c);
}

// The element itself or its nearest ancestor with an enabled handler.
template <class Handler>
GameObject* FindHandler(GameObject* start) {
  // The climb lets a press on a button's label reach the button above it. A null start, from a
  // press on nothing, returns null.
  for (GameObject* o = start; o != nullptr;) {
    for (const auto& c : o->components())
      if (HandlerOn<Handler>(c.get()) != nullptr) return o;
    Transform* p = o->transform().parent();
    o = p != nullptr ? &p->gameObject() : nullptr;
  }
  return nullptr;
}

// Calls `fn` on every enabled handler of the object. Index loop: a handler
// may add components.
template <class Handler, class Fn>
void Deliver(GameObject* obj, Fn&& fn) {
  // Checked at delivery, because an earlier handler may have deactivated the object since it was
  // chosen.
  if (obj == nullptr || !obj->activeInHierarchy()) return;
  const auto& comps = obj->components();
  for (std::size_t i = 0; i < comps.size(); ++i)
    if (Handler* h = HandlerOn<Handler>(comps[i].get())) fn(*h);
}

// The upright screen box around the mapped corners. A 100 pixel square turned by 45 degrees gives
// a box about 141 wide, so a rotated mask clips to that larger box.
PixelRect Bounds(const Affine2& m, const CanvasRect& r) {
  const glm::vec2 c[4] = {m.Apply({r.x, r.y}), m.Apply({r.x, r.yMax()}), m.Apply({r.xMax(), r.yMax()}),
                          m.Apply({r.xMax(), r.y})};
  glm::vec2 lo = c[0], hi = c[0];
  for (const glm::vec2& p : c) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// The root counts as under itself, and a null object is under nothing.
bool IsUnder(const GameObject* obj, const GameObject& root) {
  for (const GameObject* o = obj; o != nullptr;) {
    if (o == &root) return true;
    const Transform* p = o->transform().parent();
    o = p != nullptr ? &p->gameObject() : nullptr;
  }
  return false;
}

// The first root canvas with an enabled scaler decides; without one, the scale is worked out from
// the screen size.
float ReferenceScale() {
  for (const Canvas* c : Canvas::All())
    if (c->isRootCanvas())
      if (const auto* s = c->GetComponent<CanvasScaler>(); s != nullptr && s->isActiveAndEnabled())
        return c->scaleFactor();
  return CanvasScaler::ScaleFactorFor(Screen::width, Screen::height);
}

}  // namespace

// Systems nest: the newest is current and gives way to the one before it when destroyed. They
// should end in reverse order of creation, since a destructor updates only g_current and no other
// system's previous_.
UISystem::UISystem() : previous_(g_current) { g_current = this; }

UISystem::~UISystem() {
  if (g_current == this) g_current = previous_;
}

UISystem* UISystem::Current() noexcept { return g_current; }

// Scales only, with no shift or y flip: at scale 2, (100, 50) becomes (200, 100).
glm::vec2 UISystem::CanvasToScreen(glm::vec2 reference) { return reference * ReferenceScale(); }
glm::vec2 UISystem::ScreenToCanvas(glm::vec2 screen) { return screen / ReferenceScale(); }

// Canvases must be sorted before the walk, because each node stores its canvas as an index into
// canvases_. Equal sorting orders keep the order of Canvas::All().
void UISystem::RebuildLayout() {
  canvases_.clear();
  for (Canvas* c : Canvas::All())
    if (c->isActiveAndEnabled() && c->isRootCanvas()) canvases_.push_back(c);
  // Insertion sort: stable, and allocates nothing.
  for (std::size_t i = 1; i < canvases_.size(); ++i)
    for (std::size_t j = i; j > 0 && canvases_[j - 1]->sortingOrder > canvases_[j]->sortingOrder; --j)
      std::swap(canvases_[j - 1], canvases_[j]);

  nodes_.clear();
  for (std::size_t i = 0; i < canvases_.size(); ++i) {
    Canvas& c = *canvases_[i];
    const float scale = c.scaleFactor();
    const glm::vec2 size = c.size();
    GameObject& obj = c.gameObject();
    const RectTransform* rt = obj.GetComponent<RectTransform>();
    const CanvasGroup* group = rt != nullptr ? rt->group() : nullptr;
    const float alpha = group != nullptr ? group->alpha : 1.0f;
    const bool blocks = group == nullptr || group->blocksRaycasts;
    const Affine2 root = c.rootToScreen();
    // The root's rectangle is centred on its origin: a 1920 by 1080 canvas runs from -960 to 960
    // and -540 to 540. Its empty clip is ignored while clipped is false.
    nodes_.push_back({&obj, rt != nullptr ? rt->graphic() : nullptr, root,
                      CanvasRect{-size.x * 0.5f, -size.y * 0.5f, size.x, size.y}, PixelRect{}, false, blocks, alpha,
                      scale, static_cast<int>(i)});
    for (Transform* child : obj.transform().children())
      Walk(*child, root, size, {0.5f, 0.5f}, PixelRect{}, false, alpha, blocks, scale, static_cast<int>(i));
  }
}

// Clip, alpha and blocks are passed by value, so what an element changes reaches its descendants
// but not its siblings.
void UISystem::Walk(Transform& t, const Affine2& parentToScreen, glm::vec2 parentSize, glm::vec2 parentPivot,
                    PixelRect clip, bool clipped, float alpha, bool blocks, float canvasScale, int canvas) {
  GameObject& obj = t.gameObject();
  // Skips the whole subtree, so testing the object's own flag is enough: its ancestors were tested
  // on the way down.
  if (!obj.activeSelf()) return;
  const RectTransform* rt = obj.GetComponent<RectTransform>();
  glm::vec2 size = parentSize;
  glm::vec2 pivot = parentPivot;
  Affine2 local;
  if (rt != nullptr) {
    rt->Resolve(parentSize, parentPivot, size, local);
    pivot = rt->pivot();
  } else {
    // A plain object passes its parent's rectangle on.
    const glm::vec3& p = t.localPosition();
    local = Affine2::Translation(p.x, p.y) * Affine2::Scale(t.localScale().x, t.localScale().y);
  }
  const Affine2 toScreen = parentToScreen * local;
  const CanvasRect rect{-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
  if (rt != nullptr) {
    if (const CanvasGroup* g = rt->group()) {
      // Applied before the node is stored, so a group affects its own graphic too. Alphas
      // multiply, 0.5 inside 0.5 giving 0.25, and a child group can't turn raycasts back on.
      alpha *= g->alpha;
      blocks = blocks && g->blocksRaycasts;
    }
  }
  nodes_.push_back({&obj, rt != nullptr ? rt->graphic() : nullptr, toScreen, rect, clip, clipped, blocks, alpha,
                    canvasScale, canvas});
  // Comes after the push: a mask clips its children, while its own graphic keeps only the clip of
  // outer masks. Nested masks intersect.
  if (rt != nullptr && rt->masks()) {
    const PixelRect mine = Bounds(toScreen, rect);
    clip = clipped ? clip.Intersect(mine) : mine;
    clipped = true;
  }
  for (Transform* child : t.children())
    Walk(*child, toScreen, size, pivot, clip, clipped, alpha, blocks, canvasScale, canvas);
}

bool UISystem::Hits(const Node& n, glm::vec2 p) const {
  const Graphic* g = n.graphic;
  if (g == nullptr || !g->raycastTarget || !g->isActiveAndEnabled() || !n.blocksRaycasts) return false;
  if (n.clipped && !n.clip.Contains(p)) return false;
  // A collapsed map has an all-zero inverse, which would send every point to the pivot and so hit
  // any rectangle that contains it.
  if (std::abs(n.toScreen.Determinant()) < 1e-12f) return false;
  // Testing in local space makes a rotated element react to its real shape, not to its screen box.
  const glm::vec2 l = n.toScreen.Inverse().Apply(p);
  return l.x >= n.rect.x && l.x <= n.rect.xMax() && l.y >= n.rect.y && l.y <= n.rect.yMax();
}

// Reads the nodes as they are, so callers must have run RebuildLayout first.
GameObject* UISystem::RaycastTop(glm::vec2 p) const {
  for (std::size_t i = nodes_.size(); i-- > 0;)
    if (Hits(nodes_[i], p)) return nodes_[i].object;
  return nullptr;
}

void UISystem::RaycastAll(glm::vec2 screenPos, std::vector<RaycastResult>& results) {
  results.clear();
  RebuildLayout();
  for (std::size_t i = nodes_.size(); i-- > 0;) {
    const Node& n = nodes_[i];
    if (!Hits(n, screenPos)) continue;
    Canvas* c = canvases_[static_cast<std::size_t>(n.canvas)];
    // Results run from front to back, and the last value is the node's draw index, higher meaning
    // nearer the front.
    results.push_back({n.object, n.graphic, c, c->sortingOrder, static_cast<int>(i)});
  }
}

// Elements of other canvases in front don't block the answer. Nodes belong to root canvases, so
// asking about a nested canvas gives false.
bool UISystem::IsPointerOverUI(const Canvas& canvas, glm::vec2 screenPos) {
  RebuildLayout();
  for (std::size_t i = nodes_.size(); i-- > 0;)
    if (canvases_[static_cast<std::size_t>(nodes_[i].canvas)] == &canvas && Hits(nodes_[i], screenPos)) return true;
  return false;
}

bool UISystem::IsPointerOverUI(glm::vec2 screenPos) {
  RebuildLayout();
  return RaycastTop(screenPos) != nullptr;
}

// The topmost enabled button of that name wins. It may still be covered or clipped, as neither is
// tested, and screenCenter is left untouched when none is found.
bool UISystem::FindButton(std::string_view name, glm::vec2& screenCenter) {
  RebuildLayout();
  for (std::size_t i = nodes_.size(); i-- > 0;) {
    const Node& n = nodes_[i];
    if (n.object->name() != name) continue;
    const Button* b = n.object->GetComponent<Button>();
    if (b == nullptr || !b->isActiveAndEnabled()) continue;
    screenCenter = n.toScreen.Apply(n.rect.center());
    return true;
  }
  return false;
}

void UISystem::BeginFrame() {
  // Only a press, or one in progress, needs to know what is under the
  // pointer; idle frames (and --no-render runs) skip the layout here.
  if (!Input::pointerDown() && !pressActive_) {
    pointer_.delta = Input::pointerPosition() - pointer_.position;
    pointer_.position = Input::pointerPosition();
    pointer_.hit.Reset();
    return;
  }
  // What lies under the pointer matters where a press begins or ends; the
  // frames of a held press between only move it (a joystick's drag).
  const bool locate = Input::pointerDown() || Input::pointerUp() || !Input::pointerHeld();
  // While a press is merely held, the old nodes and e.hit stay as they were.
  if (locate) RebuildLayout();
  ProcessPointer(locate);
}

// One press at a time: down picks the targets, later frames may turn it into a drag, and release
// sends up, click and end of drag in that order.
void UISystem::ProcessPointer(bool locate) {
  PointerEventData& e = pointer_;
  const glm::vec2 pos = Input::pointerPosition();
  e.delta = pos - e.position;
  e.position = pos;
  GameObject* top = locate ? RaycastTop(pos) : nullptr;
  if (locate) e.hit = top;

  if (Input::pointerDown()) {
    // A press outside the focused field ends its edit.
    if (InputField* f = InputField::Focused(); f != nullptr && !IsUnder(top, f->gameObject())) f->DeactivateInputField();
    e.pressPosition = pos;
    // The jump from the pointer's last position to the press is not a movement of this press.
    e.delta = glm::vec2(0.0f);
    e.dragging = false;
    GameObject* down = FindHandler<IPointerDownHandler>(top);
    GameObject* click = FindHandler<IPointerClickHandler>(top);
    // An element that only handles clicks still becomes the pressed one, so a drag taken by
    // another element can cancel it.
    e.pressed = down != nullptr ? down : click;
    e.dragged = FindHandler<IDragHandler>(top);
    clickTarget_ = click;
    // Press state is complete before the handler runs, and the return leaves dragging and release
    // to later frames.
    pressActive_ = true;
    pressUpSent_ = false;
    eligibleForClick_ = click != nullptr;
    Deliver<IPointerDownHandler>(down, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
    return;
  }
  if (!pressActive_) return;

  if (GameObject* dragged = e.dragged.get()) {
    if (!e.dragging) {
      const glm::vec2 moved = pos - e.pressPosition;
      // Scaled up on dense screens but never down: a dragThreshold of 10 at pixel ratio 2 needs 20
      // pixels. The comparison below uses squares and needs no root.
      const float threshold = dragThreshold * std::max(1.0f, Screen::pixelRatio);
      if (moved.x * moved.x + moved.y * moved.y >= threshold * threshold) {
        // The frame that crosses the threshold sends only the begin event; OnDrag starts with the
        // next frame that moves.
        e.dragging = true;
        Deliver<IBeginDragHandler>(dragged, [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
        // A drag taken by another element cancels the press.
        if (GameObject* pressed = e.pressed.get(); pressed != nullptr && pressed != dragged) {
          Deliver<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
          // The pressed element has had its up event now, so release must not send another. If the
          // same object is pressed and dragged, this is skipped and a click remains possible.
          pressUpSent_ = true;
          eligibleForClick_ = false;
        }
      }
    } else if (e.delta.x != 0.0f || e.delta.y != 0.0f) {
      Deliver<IDragHandler>(dragged, [&](IDragHandler& h) { h.OnDrag(e); });
    }
  }

  // Testing for not held also ends a press whose release fell in the same frame as its down, since
  // that frame returned early.
  if (Input::pointerUp() || !Input::pointerHeld()) {
    if (!pressUpSent_)
      Deliver<IPointerUpHandler>(e.pressed.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
    if (eligibleForClick_) {
      // A click needs the release to lead to the same handler as the press; sliding off a button
      // before letting go cancels it. Such frames have located, so top is current.
      GameObject* click = FindHandler<IPointerClickHandler>(top);
      if (click != nullptr && click == clickTarget_.get())
        Deliver<IPointerClickHandler>(click, [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
    }
    if (e.dragging)
      Deliver<IEndDragHandler>(e.dragged.get(), [&](IEndDragHandler& h) { h.OnEndDrag(e); });
    // Cleared after the deliveries, so the release handlers still see the pressed and dragged
    // objects and the dragging flag.
    pressActive_ = false;
    e.dragging = false;
    e.pressed.Reset();
    e.dragged.Reset();
    clickTarget_.Reset();
  }
}

void UISystem::MakeContext(const Node& n, CanvasDrawContext& ctx) {
  ctx.list = &drawList_;
  ctx.toScreen = n.toScreen;
  ctx.rect = n.rect;
  if (n.clipped) {
    // Edges are rounded, not sizes, so neighbouring clips meet without a gap: x 10.4 with width
    // 20.2 spans 10 to 31, a width of 21.
    const int x0 = static_cast<int>(std::lround(n.clip.x)), y0 = static_cast<int>(std::lround(n.clip.y));
    const int x1 = static_cast<int>(std::lround(n.clip.x + n.clip.w));
    const int y1 = static_cast<int>(std::lround(n.clip.y + n.clip.h));
    ctx.clip[0] = x0;
    ctx.clip[1] = y0;
    ctx.clip[2] = std::max(0, x1 - x0);
    ctx.clip[3] = std::max(0, y1 - y0);
  } else {
    ctx.clip[0] = ctx.clip[1] = 0;
    // A negative size stands for no clip, as zero is a real clip that shows nothing.
    ctx.clip[2] = ctx.clip[3] = -1;
  }
  ctx.alpha = n.alpha;
  ctx.pixelsPerUnit = n.toScreen.UniformScale();
  ctx.canvasScale = n.canvasScale;
}

void UISystem::Render() {
  // Cleared before the early return, so turning buildDrawList off leaves an empty list and not
  // last frame's quads.
  drawList_.Clear();
  if (!buildDrawList) return;
  RebuildLayout();
  CanvasDrawContext ctx;
  // Glyphs and sprites first: new ones may grow or rebuild the shared atlas,
  // which moves every texture coordinate computed before. A pass that
  // changed it is run again, so the last one changes nothing.
  for (int pass = 0; pass < 3; ++pass) {
    // A pass that leaves the generation unchanged ends the loop, so with a settled atlas one pass
    // is enough; three is the limit.
    const std::uint32_t generation = Font::Default().atlasGeneration();
    for (const Node& n : nodes_)
      if (n.graphic != nullptr && n.graphic->isActiveAndEnabled() && n.alpha > 0.0f) {
        MakeContext(n, ctx);
        n.graphic->Prepare(ctx);
      }
    if (Font::Default().atlasGeneration() == generation) break;
  }
  // Forward order puts later nodes on top, the reverse of the order in which hits are searched.
  for (const Node& n : nodes_) {
    if (n.graphic == nullptr || !n.graphic->isActiveAndEnabled() || n.alpha <= 0.0f) continue;
    if (n.clipped && (n.clip.w <= 0.0f || n.clip.h <= 0.0f)) continue;
    MakeContext(n, ctx);
    n.graphic->Populate(ctx);
  }
}

}  // namespace tr
