#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/render/RoundOutline.h"

namespace tr {
namespace {

// Start angle of a radial fill, radians counter-clockwise from +x (y up).
float OriginAngle(FillOrigin o) {
  constexpr float kHalfPi = std::numbers::pi_v<float> * 0.5f;
  switch (o) {
    case FillOrigin::Right: return 0.0f;
    case FillOrigin::Top: return kHalfPi;
    case FillOrigin::Left: return 2.0f * kHalfPi;
    default: return -kHalfPi;
  }
}

// Where a ray from the centre of the unit square at angle `a` leaves it.
glm::vec2 SquareEdge(float a) {
  const glm::vec2 dir(std::cos(a), std::sin(a));
  const float t = 0.5f / std::max(std::abs(dir.x), std::abs(dir.y));
  return glm::vec2(0.5f) + dir * t;
}

}  // namespace

bool Image::MakeSource(const CanvasDrawContext& ctx, CanvasRect& r, Source& out) const {
  out = Source{};
  switch (sprite.shape) {
    case SpriteShape::Rect:
      out.image = sprites::Solid();
      out.alphaOnly = true;
      break;
    case SpriteShape::Texture:
      if (const Texture* t = sprite.texture.get()) {
        out.image.texture = t;
        out.image.width = t->width();
        out.image.height = t->height();
      } else {
        out.image = sprites::Solid();
        out.alphaOnly = true;
        break;
      }
      if (type == ImageType::Sliced) {
        out.sliced = true;
        for (int i = 0; i < 4; ++i) out.border[i] = std::max(0.0f, sprite.border[i]);
        out.unitPerTexel = 1.0f;
      }
      break;
    case SpriteShape::RoundedRect:
    case SpriteShape::Shadow: {
      const float radius = std::max(0.0f, sprite.radius);
      const float soft = sprite.shape == SpriteShape::Shadow ? std::max(0.0f, sprite.softness) : 0.0f;
      const SlicedSprite s = sprites::Sliced(sprite.shape, radius * ctx.pixelsPerUnit, soft * ctx.pixelsPerUnit);
      out.image = s.image;
      out.alphaOnly = true;
      if (type == ImageType::Sliced) {
        out.sliced = true;
        for (float& b : out.border) b = s.border;
        out.unitPerTexel = (radius + soft) / s.cornerSpan;
      }
      break;
    }
    default:
      if (preserveAspect) {
        const float side = std::min(r.width, r.height);
        r = {r.x + (r.width - side) * 0.5f, r.y + (r.height - side) * 0.5f, side, side};
      }
      out.image = sprites::Square(sprite.shape, std::max(r.width, r.height) * ctx.pixelsPerUnit, sprite.thickness);
      out.alphaOnly = true;
      break;
  }
  return out.image.texture != nullptr;
}

void Image::Prepare(const CanvasDrawContext& ctx) {
  CanvasRect r = ctx.rect;
  Source s;
  if (r.width > 0.0f && r.height > 0.0f) (void)MakeSource(ctx, r, s);
}

void Image::Populate(CanvasDrawContext& ctx) {
  CanvasRect r = ctx.rect;
  if (r.width <= 0.0f || r.height <= 0.0f) return;
  std::uint8_t rgba[4];
  VertexColor(ctx, color, rgba);
  if (rgba[3] == 0) return;
  Source s;
  if (!MakeSource(ctx, r, s)) return;
  if (type == ImageType::Filled)
    DrawFilled(ctx, r, s, rgba);
  else if (type == ImageType::Simple && (sprite.shape == SpriteShape::Circle || sprite.shape == SpriteShape::Ring))
    DrawRound(ctx, r, s, rgba);
  else if (s.sliced)
    DrawSliced(ctx, r, s, rgba);
  else
    AddRect(ctx, r.x, r.y, r.xMax(), r.yMax(), s.image.u0, s.image.v0, s.image.u1, s.image.v1, rgba, s.image.texture,
            s.alphaOnly);
}

void Image::DrawSliced(CanvasDrawContext& ctx, const CanvasRect& r, const Source& s, const std::uint8_t (&rgba)[4]) {
  const float tw = static_cast<float>(std::max(1, s.image.width)), th = static_cast<float>(std::max(1, s.image.height));
  // border: left, bottom, right, top (texels); in local units:
  float left = s.border[0] * s.unitPerTexel, bottom = s.border[1] * s.unitPerTexel;
  float right = s.border[2] * s.unitPerTexel, top = s.border[3] * s.unitPerTexel;
  // Borders wider than the rectangle shrink together.
  if (left + right > r.width && left + right > 0.0f) {
    const float k = r.width / (left + right);
    left *= k;
    right *= k;
  }
  if (bottom + top > r.height && bottom + top > 0.0f) {
    const float k = r.height / (bottom + top);
    bottom *= k;
    top *= k;
  }
  const float xs[4] = {r.x, r.x + left, r.xMax() - right, r.xMax()};
  const float ys[4] = {r.yMax(), r.yMax() - top, r.y + bottom, r.y};  // top row first
  const float us[4] = {s.image.U(0.0f), s.image.U(s.border[0] / tw), s.image.U(1.0f - s.border[2] / tw),
                       s.image.U(1.0f)};
  const float vs[4] = {s.image.V(0.0f), s.image.V(s.border[3] / th), s.image.V(1.0f - s.border[1] / th),
                       s.image.V(1.0f)};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      if (xs[col + 1] <= xs[col] || ys[row] <= ys[row + 1]) continue;
      AddRect(ctx, xs[col], ys[row + 1], xs[col + 1], ys[row], us[col], vs[row], us[col + 1], vs[row + 1], rgba,
              s.image.texture, s.alphaOnly);
    }
}

void Image::DrawFilled(CanvasDrawContext& ctx, const CanvasRect& r, const Source& s, const std::uint8_t (&rgba)[4]) {
  const float amount = std::clamp(fillAmount, 0.0f, 1.0f);
  if (amount <= 0.0f) return;
  if (amount >= 1.0f) {
    AddRect(ctx, r.x, r.y, r.xMax(), r.yMax(), s.image.u0, s.image.v0, s.image.u1, s.image.v1, rgba, s.image.texture,
            s.alphaOnly);
    return;
  }
  // The sector in the unit square (x right, y up): centre, start edge
  // point, the corners the sweep passes, end edge point. A fan from the
  // centre covers it even past half a turn, since the shape is star-shaped
  // around the centre.
  constexpr float kQuarter = std::numbers::pi_v<float> * 0.5f;
  constexpr float kEighth = kQuarter * 0.5f;
  const float start = OriginAngle(fillOrigin);
  const float sweep = (fillClockwise ? -1.0f : 1.0f) * 4.0f * kQuarter * amount;
  glm::vec2 pts[7];
  int n = 0;
  pts[n++] = glm::vec2(0.5f);
  pts[n++] = SquareEdge(start);
  if (sweep > 0.0f) {
    for (int k = static_cast<int>(std::floor((start - kEighth) / kQuarter)) + 1;; ++k) {
      const float c = kEighth + static_cast<float>(k) * kQuarter;
      if (c >= start + sweep) break;
      if (c > start) pts[n++] = SquareEdge(c);
    }
  } else {
    for (int k = static_cast<int>(std::ceil((start - kEighth) / kQuarter)) - 1;; --k) {
      const float c = kEighth + static_cast<float>(k) * kQuarter;
      if (c <= start + sweep) break;
      if (c < start) pts[n++] = SquareEdge(c);
    }
  }
  pts[n++] = SquareEdge(start + sweep);
  CanvasVertex verts[7];
  for (int i = 0; i < n; ++i) {
    const glm::vec2 local(r.x + pts[i].x * r.width, r.y + pts[i].y * r.height);
    const glm::vec2 p = ctx.toScreen.Apply(local);
    verts[i] = {p.x, p.y, s.image.U(pts[i].x), s.image.V(1.0f - pts[i].y), rgba[0], rgba[1], rgba[2], rgba[3]};
  }
  ctx.list->AddFan(verts, static_cast<std::uint32_t>(n), s.image.texture, s.alphaOnly, ctx.clip);
}

// A disc or ring covers only part of its square: it is drawn as polygons
// around the texels that can show (a disc without the square's corners, a
// ring as a band without its hole), so far fewer transparent pixels are
// blended. Texture coordinates follow the position as on the whole square,
// so every pixel that is drawn looks the same and the ones left out were
// clear.
void Image::DrawRound(CanvasDrawContext& ctx, const CanvasRect& r, const Source& s, const std::uint8_t (&rgba)[4]) {
  const float texels = static_cast<float>(std::max(1, s.image.width));
  const float radiusPixels = 0.5f * std::max(r.width, r.height) * ctx.pixelsPerUnit;
  if (radiusPixels < 8.0f || texels < 16.0f) {
    AddRect(ctx, r.x, r.y, r.xMax(), r.yMax(), s.image.u0, s.image.v0, s.image.u1, s.image.v1, rgba, s.image.texture,
            s.alphaOnly);
    return;
  }
  // In units of the square (side 1, centre 0.5): coverage reaches the
  // square's edge, and linear filtering reads a texel and a half further.
  const float reach = 1.5f / texels;
  const int n = std::clamp(static_cast<int>(std::ceil(radiusPixels / 6.0f)), 8, round_outline::kMaxSegments);
  float hole = 0.0f;
  if (sprite.shape == SpriteShape::Ring) {
    // As the ring is rasterised: its band is `thickness` of the outer
    // radius (whole percent), at least a texel, with a texel's ramp inside.
    const float outerTexels = texels * 0.5f - 0.5f;
    const float thick = std::round(std::clamp(sprite.thickness, 0.0f, 1.0f) * 100.0f) / 100.0f;
    const float band = std::max(1.0f, outerTexels * thick);
    hole = (outerTexels - band - 0.5f) / texels - reach;
    if (hole < 0.05f) hole = 0.0f;
  }
  round_outline::ForEachPiece(hole, 0.5f + reach, n, [&](const glm::vec2* poly, int count) {
    CanvasVertex verts[round_outline::kMaxPoints];
    for (int i = 0; i < count; ++i) {
      const glm::vec2 p = ctx.toScreen.Apply({r.x + poly[i].x * r.width, r.y + poly[i].y * r.height});
      verts[i] = {p.x, p.y, s.image.U(poly[i].x), s.image.V(1.0f - poly[i].y), rgba[0], rgba[1], rgba[2], rgba[3]};
    }
    ctx.list->AddFan(verts, static_cast<std::uint32_t>(count), s.image.texture, s.alphaOnly, ctx.clip);
  });
}

}  // namespace tr
