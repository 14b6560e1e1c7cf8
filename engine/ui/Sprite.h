#pragma once
// Sprites of canvas images: either a caller's texture or a shape drawn in
// code. Drawn shapes are rasterised with anti-aliased edges into textures
// that are made once per size step and cached for the whole process, so
// they stay sharp at any size without per-frame cost.
#include <cstdint>
#include <vector>

#include "engine/render/Texture.h"

namespace tr {

enum class SpriteShape : std::uint8_t {
  Rect,         // plain colour, no texture
  Texture,      // the sprite's own texture
  RoundedRect,  // corner radius `radius`
  Circle,
  Ring,    // band `thickness` (fraction of the outer radius) wide
  Shadow,  // soft rounded rectangle: radius `radius`, blur `softness`
  // Icons, drawn in the image colour on transparent ground.
  Play,
  Gear,
  SpeakerOn,
  SpeakerOff,
  Home,
  Back,
  Replay,
  Coin,
  Crown,
  Star,
  Cart,
  Close,
  Check,
  Trophy,
  Lock,
  Gift,
  Plus,
};

struct Sprite {
  SpriteShape shape = SpriteShape::Rect;
  float radius = 0.0f;      // RoundedRect, Shadow: corner radius, canvas units
  float softness = 0.0f;    // Shadow: width of the fade at the edges, canvas units
  float thickness = 0.25f;  // Ring: band width / outer radius, 0..1
  TexturePtr texture;       // Texture
  // Texture drawn Sliced: border widths in texels (left, bottom, right,
  // top), drawn one texel per canvas unit.
  float border[4] = {0, 0, 0, 0};

  static Sprite RoundedRect(float radius) {
    Sprite s;
    s.shape = SpriteShape::RoundedRect;
    s.radius = radius;
    return s;
  }
  static Sprite Circle() {
    Sprite s;
    s.shape = SpriteShape::Circle;
    return s;
  }
  static Sprite Ring(float thickness) {
    Sprite s;
    s.shape = SpriteShape::Ring;
    s.thickness = thickness;
    return s;
  }
  // The shadow fills the image's rectangle: make it `softness` larger than
  // the panel it falls from on each side.
  static Sprite Shadow(float radius, float softness) {
    Sprite s;
    s.shape = SpriteShape::Shadow;
    s.radius = radius;
    s.softness = softness;
    return s;
  }
  static Sprite Icon(SpriteShape icon) {
    Sprite s;
    s.shape = icon;
    return s;
  }
  static Sprite FromTexture(TexturePtr t) {
    Sprite s;
    s.shape = SpriteShape::Texture;
    s.texture = std::move(t);
    return s;
  }
  [[nodiscard]] bool IsIcon() const noexcept { return shape >= SpriteShape::Play; }
  // Generated nine-slice textures: RoundedRect and Shadow.
  [[nodiscard]] bool IsSliceShape() const noexcept {
    return shape == SpriteShape::RoundedRect || shape == SpriteShape::Shadow;
  }
};

// Where a sprite's texels are: a region of a texture, in texture
// coordinates (v down). Generated sprites up to kMaxShared texels a side
// live in the default font's atlas, beside the glyphs, so shapes and text
// draw in the same batches; larger ones get a texture of their own. Both
// hold coverage in alpha with white colour.
struct SpriteImage {
  const Texture* texture = nullptr;
  float u0 = 0.0f, v0 = 0.0f, u1 = 1.0f, v1 = 1.0f;
  int width = 0, height = 0;  // texels of the region
  // A point of the region, s and t in 0..1 from its top left.
  [[nodiscard]] float U(float s) const noexcept { return u0 + (u1 - u0) * s; }
  [[nodiscard]] float V(float t) const noexcept { return v0 + (v1 - v0) * t; }
};

// A generated nine-slice image: `border` texels on each side, and the
// texels the requested corner (radius, plus blur for shadows) spans.
struct SlicedSprite {
  SpriteImage image;
  float border = 0.0f;
  float cornerSpan = 0.0f;
};

namespace sprites {
constexpr int kMaxShared = 256;
// Circle, Ring or icon, made at least `pixels` wide. The region's texture
// coordinates are valid until the font atlas grows or is rebuilt: look the
// sprite up again each frame.
[[nodiscard]] SpriteImage Square(SpriteShape shape, float pixels, float thickness = 0.25f);
// RoundedRect corner radius or Shadow radius and blur, in screen pixels.
[[nodiscard]] SlicedSprite Sliced(SpriteShape shape, float radiusPixels, float softnessPixels);
// A small solid block: plain colour rectangles sample its middle texel, so
// they batch with text and shapes.
[[nodiscard]] SpriteImage Solid();
// The coverage (0..255, row by row from the top) of a RoundedRect (corner
// `radiusPixels`), Circle, Ring or icon filling exactly `size` x `size`
// texels, made on the CPU and not cached: for pictures outside the canvas.
[[nodiscard]] std::vector<std::uint8_t> Coverage(SpriteShape shape, int size, float radiusPixels = 0.0f,
                                                 float thickness = 0.25f);
// Sprites made so far (each size step of each shape once).
[[nodiscard]] std::size_t CachedCount() noexcept;
}  // namespace sprites

}  // namespace tr
