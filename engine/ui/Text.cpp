/*
 * Turns a string into glyph quads for a canvas draw list. Each request settles a font size, then a
 * pixel size and draw scale for the layout, and reuses the stored layout while its inputs are
 * unchanged. Results cross from layout pixels to canvas units through laidUnitsPerPixel_, which
 * LayoutFor sets, so BlockOrigin and EmitGlyphs must come after a LayoutFor call for the same
 * rectangle. The measuring queries lay out through LayoutNow and share that one stored layout with
 * drawing.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Sprite.h"

namespace tr {
namespace {

// Anchors count row by row, three to a row: value 5 gives 5 % 3 = 2, right, and in RowOf 5 / 3 =
// 1, the middle row.
TextAlign HorizontalOf(TextAnchor a) {
  switch (static_cast<int>(a) % 3) {
    case 1: return TextAlign::Center;
    case 2: return TextAlign::Right;
    default: return TextAlign::Left;
  }
}
int RowOf(TextAnchor a) { return static_cast<int>(a) / 3; }  // 0 upper, 1 middle, 2 lower

// Layout pixel size and screen pixels per layout pixel. At the canvas's own
// scale glyphs are made at their exact size and drawn one to one; inside a
// scaled element (a zoom tween) sizes go in steps of 2^(1/4) and are drawn
// scaled, so an animation does not rasterise a new size every frame.
struct SizeChoice {
  float pixelSize;
  float drawScale;
};
// Example: fontSize 40 at ppu 1.1 on a canvas of scale 1 is exactly 44 pixels. The next step up is
// 2^5.5 = 45.25, so glyphs are made at 45 and drawn at 44/45.
SizeChoice ChooseSize(float fontSize, float ppu, float canvasScale) {
  const float exact = fontSize * ppu;
  if (canvasScale <= 0.0f || std::abs(ppu / canvasScale - 1.0f) < 1e-3f || exact <= 0.0f)
    return {std::max(1.0f, std::round(exact)), 1.0f};
  // Rounding up means glyphs are mostly shrunk, not enlarged. The small subtraction keeps a size
  // already on a step there despite float error: 32 stays 32.
  const float step = std::exp2(std::ceil(4.0f * std::log2(std::max(exact, 1.0f)) - 1e-3f) * 0.25f);
  const float px = std::max(1.0f, std::round(step));
  return {px, exact / px};
}

}  // namespace

// The search runs in pixels at the canvas's scale and the answer goes back to canvas units: at
// scale 2 a fontSize of 40 starts from 80 pixels, and a fit at 60 returns 30.
float Text::FittedSize(const CanvasRect& rect, float canvasScale) {
  if (!bestFit) return fontSize;
  const float s = canvasScale > 1e-6f ? canvasScale : 1.0f;
  const bool wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
  Font& f = face();
  // Everything numeric that the fit depends on; a new input to the fit must join this key, or a
  // stale size is returned.
  const float key[6] = {rect.width, rect.height, s, fontSize, minFontSize, lineSpacing};
  if (fitText_ == text && fitFont_ == &f && fitWrap_ == wrap && std::equal(std::begin(key), std::end(key), fitKey_))
    return fitSize_;
  TextLayoutOptions o;
  o.pixelSize = fontSize * s;
  o.lineSpacing = lineSpacing;
  static TextLayout scratch;  // main thread only; keeps its capacity between fits
  // The lower bound is capped by fontSize, so a minFontSize of 20 with a fontSize of 16 searches
  // from 16 to 16 and not an inverted range.
  const float px = f.FitPixelSize(text, o, std::min(minFontSize, fontSize) * s, rect.width * s, rect.height * s,
                                  wrap, scratch);
  fitText_ = text;
  fitFont_ = &f;
  fitWrap_ = wrap;
  std::copy(std::begin(key), std::end(key), fitKey_);
  fitSize_ = px / s;
  return fitSize_;
}

// The returned reference is to layout_, so the next call that lays out again overwrites what the
// caller holds.
const TextLayout& Text::LayoutFor(const CanvasRect& rect, float ppu, float canvasScale) {
  if (ppu < 1e-6f) ppu = canvasScale > 1e-6f ? canvasScale : 1.0f;  // collapsed: count as if unscaled
  // Stored before the cache test because textBounds needs the current rectangle even when the
  // layout is reused.
  laidRect_ = rect;
  const SizeChoice size = ChooseSize(FittedSize(rect, canvasScale), ppu, canvasScale);
  const float pxPerLayout = size.drawScale;  // screen pixels per layout pixel
  // Best fit on one line: what still does not fit at the smallest size is cut.
  const bool cut = bestFit && horizontalOverflow == HorizontalWrapMode::Overflow && rect.width > 0.0f;
  // Limits are in layout pixels, and 0 means no limit. A width of 200 at ppu 1.1 with draw scale
  // 44/45 becomes 225.
  const float width =
      horizontalOverflow == HorizontalWrapMode::Wrap || cut ? rect.width * ppu / pxPerLayout : 0.0f;
  const float height = verticalOverflow == VerticalWrapMode::Truncate ? rect.height * ppu / pxPerLayout : 0.0f;
  Font& f = face();
  // Must be set on a cache hit too: fontSize 40 at scale 1 and 20 at scale 2 can share a 40 pixel
  // layout, yet need 1 and 0.5 units per pixel.
  laidUnitsPerPixel_ = pxPerLayout / ppu;
  // Only the horizontal part of the alignment is compared, since BlockOrigin applies the row
  // afterwards. The atlas generation counts because a changed atlas moves the texture coordinates
  // held in the glyphs.
  if (laidText_ == text && laidFont_ == &f && laidPixelSize_ == size.pixelSize && laidWidth_ == width &&
      laidHeight_ == height && laidSpacing_ == lineSpacing && HorizontalOf(laidAlign_) == HorizontalOf(alignment) &&
      laidEllipsis_ == cut && laidGeneration_ == f.atlasGeneration())
    return layout_;
  TextLayoutOptions o;
  o.pixelSize = size.pixelSize;
  // A width below one pixel would wrap after every character: treat an
  // empty rectangle as no wrapping.
  o.maxWidth = width >= 1.0f ? width : 0.0f;
  // A truncated rectangle of zero height must still limit the text, and a plain 0 would lift the
  // limit.
  o.maxHeight = verticalOverflow == VerticalWrapMode::Truncate ? std::max(height, 1e-3f) : 0.0f;
  o.lineSpacing = lineSpacing;
  o.align = HorizontalOf(alignment);
  o.ellipsis = cut;
  f.Layout(text, o, layout_);
  laidText_ = text;
  laidFont_ = &f;
  laidPixelSize_ = size.pixelSize;
  laidWidth_ = width;
  laidHeight_ = height;
  laidSpacing_ = lineSpacing;
  laidAlign_ = alignment;
  laidEllipsis_ = cut;
  // Read from the result, as laying out can add glyphs and so change the atlas after the test
  // above.
  laidGeneration_ = layout_.atlasGeneration;
  return layout_;
}

glm::vec2 Text::BlockOrigin(const CanvasRect& r, const TextLayout& layout) const {
  const float upp = laidUnitsPerPixel_;
  const bool wrap = horizontalOverflow == HorizontalWrapMode::Wrap && laidWidth_ >= 1.0f;
  // A wrapped block is as wide as the rectangle, so the switch below leaves it at r.x and the
  // layout's own align places the lines. Other blocks are moved by their measured width.
  const float blockW = wrap ? laidWidth_ * upp : layout.width * upp;
  // Text without lines takes the height of one line, which puts the caret of an empty field where
  // its first line would be.
  const float blockH = (layout.lineCount > 0 ? layout.height : face().LineHeight(laidPixelSize_) * lineSpacing) * upp;
  float left = r.x;
  switch (HorizontalOf(alignment)) {
    case TextAlign::Center: left = r.x + (r.width - blockW) * 0.5f; break;
    case TextAlign::Right: left = r.xMax() - blockW; break;
    default: break;
  }
  float top = r.yMax();
  // With y up, a block of 40 in a rectangle from -50 to 50 gets its top at -50 + 140 / 2 = 20 and
  // ends at -20.
  if (RowOf(alignment) == 1) top = r.y + (r.height + blockH) * 0.5f;
  if (RowOf(alignment) == 2) top = r.y + blockH;
  return {left, top};
}

const TextLayout& Text::LayoutNow() {
  Affine2 toScreen;
  glm::vec2 size, pivot;
  float canvasScale = 1.0f;
  if (!ResolveElement(gameObject(), toScreen, size, pivot)) {
    // An element that can't be resolved is measured in an empty rectangle at scale 1, where
    // wrapping is off.
    size = {0.0f, 0.0f};
    pivot = {0.5f, 0.5f};
    toScreen = Affine2{};
  } else if (const RectTransform* rt = GetComponent<RectTransform>()) {
    if (const Canvas* c = rt->rootCanvas()) canvasScale = c->scaleFactor();
  }
  const CanvasRect r{-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
  return LayoutFor(r, toScreen.UniformScale(), canvasScale);
}

int Text::characterCount() { return LayoutNow().characterCount; }
int Text::lineCount() { return LayoutNow().lineCount; }

// Lays out with both overflow modes opened and then puts them back. The stored layout is now the
// unwrapped one, so a wrapped Text is laid out again at its next use.
glm::vec2 Text::preferredSize() {
  const HorizontalWrapMode h = horizontalOverflow;
  const VerticalWrapMode v = verticalOverflow;
  horizontalOverflow = HorizontalWrapMode::Overflow;
  verticalOverflow = VerticalWrapMode::Overflow;
  const TextLayout& l = LayoutNow();
  const glm::vec2 s{l.width * laidUnitsPerPixel_, l.height * laidUnitsPerPixel_};
  horizontalOverflow = h;
  verticalOverflow = v;
  return s;
}

// Includes pixel rounding: a fontSize of 20.3 at scale 1 reports 20.
float Text::shownFontSize() {
  LayoutNow();
  return laidPixelSize_ * laidUnitsPerPixel_;
}

CanvasRect Text::textBounds() {
  const TextLayout& l = LayoutNow();
  if (l.glyphs.empty()) return {};
  const float upp = laidUnitsPerPixel_;
  const glm::vec2 o = BlockOrigin(laidRect_, l);
  // Starts inside out so that the first glyph sets both corners. Layout y runs down and local y
  // up, hence q.y1 gives the lower edge.
  glm::vec2 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
  for (const GlyphQuad& q : l.glyphs) {
    lo = glm::min(lo, glm::vec2(o.x + q.x0 * upp, o.y - q.y1 * upp));
    hi = glm::max(hi, glm::vec2(o.x + q.x1 * upp, o.y - q.y0 * upp));
  }
  // The effect's copies are drawn too.
  if (effect == TextEffect::Shadow) {
    // The union of text and shadow: an offset of (2, -2) lowers lo.y by 2 and raises hi.x by 2,
    // leaving the other two edges alone.
    lo = glm::min(lo, lo + effectDistance);
    hi = glm::max(hi, hi + effectDistance);
  } else if (effect == TextEffect::Outline) {
    lo -= glm::abs(effectDistance);
    hi += glm::abs(effectDistance);
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// Laying out here brings the glyphs into the atlas before any quad is emitted, so Populate
// normally finds the layout ready.
void Text::Prepare(const CanvasDrawContext& ctx) { LayoutFor(ctx.rect, ctx.pixelsPerUnit, ctx.canvasScale); }

void Text::Populate(CanvasDrawContext& ctx) {
  if (text.empty() && !caretVisible_) return;
  if (ctx.pixelsPerUnit < 1e-4f) return;
  const TextLayout& layout = LayoutFor(ctx.rect, ctx.pixelsPerUnit, ctx.canvasScale);
  const float upp = laidUnitsPerPixel_;
  const glm::vec2 block = BlockOrigin(ctx.rect, layout);
  const float left = block.x, top = block.y;

  std::uint8_t main[4];
  VertexColor(ctx, color, main);
  // Whole-pixel drawing needs both an unrotated map and one layout pixel per screen pixel.
  const bool oneToOne = ctx.toScreen.AxisAligned() && std::abs(upp * ctx.pixelsPerUnit - 1.0f) < 1e-3f;
  glm::vec2 origin = ctx.toScreen.Apply({left, top});
  if (oneToOne) origin = glm::round(origin);  // glyph texels land on whole pixels

  if (effect != TextEffect::None && !layout.glyphs.empty()) {
    std::uint8_t fx[4];
    // The effect's alpha is multiplied by the text's, so both fade together: 0.5 on text at 0.5
    // gives 0.25.
    VertexColor(ctx, {effectColor.r, effectColor.g, effectColor.b, effectColor.a * color.a}, fx);
    const glm::vec2 d = effectDistance;
    if (effect == TextEffect::Shadow) {
      EmitGlyphs(ctx, layout, origin, left, top, d, oneToOne, fx);
    } else {
      const glm::vec2 e = glm::abs(d);
      const glm::vec2 dirs[8] = {{e.x, e.y}, {-e.x, e.y}, {e.x, -e.y}, {-e.x, -e.y},
                                 {e.x, 0.0f}, {-e.x, 0.0f}, {0.0f, e.y}, {0.0f, -e.y}};
      // The copies go into the list before the main text, which therefore covers them.
      for (const glm::vec2& o : dirs) EmitGlyphs(ctx, layout, origin, left, top, o, oneToOne, fx);
    }
  }
  EmitGlyphs(ctx, layout, origin, left, top, {0.0f, 0.0f}, oneToOne, main);

  if (caretVisible_) {
    const float lineH = face().LineHeight(laidPixelSize_) * lineSpacing;
    const float cx = left + layout.caretX * upp;
    const float cy = top - layout.caretY * upp;
    // Never thinner than one screen pixel: at 0.2 pixels per unit a width of 3 would be 0.6
    // pixels, so 5 units are used.
    const float w = std::max(caretWidth_, 1.0f / ctx.pixelsPerUnit);
    const SpriteImage solid = sprites::Solid();
    AddRect(ctx, cx, cy - lineH * upp, cx + w, cy, solid.u0, solid.v0, solid.u1, solid.v1, main, solid.texture, true);
  }
}

void Text::EmitGlyphs(CanvasDrawContext& ctx, const TextLayout& layout, glm::vec2 origin, float left, float top,
                      glm::vec2 offsetUnits, bool oneToOne, const std::uint8_t (&rgba)[4]) {
  const Texture* atlas = &face().atlas();
  const float upp = laidUnitsPerPixel_;
  const Affine2& m = ctx.toScreen;
  if (oneToOne) {
    // Rounded apart from the origin, so copies stay on whole pixels as well: an offset of (2, -2)
    // at scale 1.3 maps to (2.6, 2.6) and moves by (3, 3).
    const glm::vec2 off = glm::round(m.ApplyVector(offsetUnits));
    const glm::vec2 o = origin + off;
    for (const GlyphQuad& q : layout.glyphs) {
      const CanvasVertex v[4] = {
          {o.x + q.x0, o.y + q.y0, q.u0, q.v0, rgba[0], rgba[1], rgba[2], rgba[3]},
          {o.x + q.x1, o.y + q.y0, q.u1, q.v0, rgba[0], rgba[1], rgba[2], rgba[3]},
          {o.x + q.x1, o.y + q.y1, q.u1, q.v1, rgba[0], rgba[1], rgba[2], rgba[3]},
          {o.x + q.x0, o.y + q.y1, q.u0, q.v1, rgba[0], rgba[1], rgba[2], rgba[3]},
      };
      ctx.list->AddQuad(v, atlas, true, ctx.clip);
    }
    return;
  }
  for (const GlyphQuad& q : layout.glyphs) {
    const float x0 = left + offsetUnits.x + q.x0 * upp, x1 = left + offsetUnits.x + q.x1 * upp;
    const float y0 = top + offsetUnits.y - q.y0 * upp, y1 = top + offsetUnits.y - q.y1 * upp;
    // Mapping all four corners lets the quad follow rotation and uneven scale.
    const glm::vec2 a = m.Apply({x0, y0}), b = m.Apply({x1, y0}), c = m.Apply({x1, y1}), d = m.Apply({x0, y1});
    const CanvasVertex v[4] = {
        {a.x, a.y, q.u0, q.v0, rgba[0], rgba[1], rgba[2], rgba[3]},
        {b.x, b.y, q.u1, q.v0, rgba[0], rgba[1], rgba[2], rgba[3]},
        {c.x, c.y, q.u1, q.v1, rgba[0], rgba[1], rgba[2], rgba[3]},
        {d.x, d.y, q.u0, q.v1, rgba[0], rgba[1], rgba[2], rgba[3]},
    };
    ctx.list->AddQuad(v, atlas, true, ctx.clip);
  }
}

}  // namespace tr
