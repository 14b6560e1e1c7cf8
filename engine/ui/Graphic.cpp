/*
 * Holds what drawable elements share: attaching to the object's RectTransform while enabled, and
 * turning colours and local rectangles into vertices for the draw list. A subclass's Populate can
 * pass the bytes from VertexColor on to AddRect.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace tr {

RectTransform& Graphic::EnsureRect() { return EnsureRectTransform(gameObject()); }

void Graphic::OnEnable() { EnsureRect().Register(this); }

void Graphic::OnDisable() {
  if (auto* rt = GetComponent<RectTransform>()) rt->Unregister(this);
}

void Graphic::VertexColor(const CanvasDrawContext& ctx, const glm::vec4& base, std::uint8_t (&out)[4]) const noexcept {
  const glm::vec4 c = base * tint_;
  // Only alpha takes the group factor, because straight-alpha colour channels must not be scaled
  // by opacity.
  const float a = c.a * ctx.alpha;
  // Adding 0.5 rounds to nearest: 0.5 becomes 128. Clamping first keeps the cast within a byte.
  auto to8 = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  out[0] = to8(c.r);
  out[1] = to8(c.g);
  out[2] = to8(c.b);
  out[3] = to8(a);
}

void Graphic::AddRect(CanvasDrawContext& ctx, float x0, float y0, float x1, float y1, float u0, float v0, float u1,
                      float v1, const std::uint8_t (&rgba)[4], const Texture* texture, bool alphaOnly) {
  const Affine2& m = ctx.toScreen;
  // Each corner is transformed separately so rotation survives; y1 is the top edge and pairs with
  // v0.
  const glm::vec2 tl = m.Apply({x0, y1}), tp = m.Apply({x1, y1}), br = m.Apply({x1, y0}), bl = m.Apply({x0, y0});
  const CanvasVertex q[4] = {
      {tl.x, tl.y, u0, v0, rgba[0], rgba[1], rgba[2], rgba[3]},
      {tp.x, tp.y, u1, v0, rgba[0], rgba[1], rgba[2], rgba[3]},
      {br.x, br.y, u1, v1, rgba[0], rgba[1], rgba[2], rgba[3]},
      {bl.x, bl.y, u0, v1, rgba[0], rgba[1], rgba[2], rgba[3]},
  };
  ctx.list->AddQuad(q, texture, alphaOnly, ctx.clip);
}

}  // namespace tr
