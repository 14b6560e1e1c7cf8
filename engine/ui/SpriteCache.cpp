// Generated sprites: shapes described by signed distance functions (in
// texels, negative inside), turned into coverage with a one-texel ramp so
// edges are anti-aliased at the size the texture is made for. Icons are
// designed on a 100 x 100 grid, +y down.
#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <unordered_map>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "engine/render/Font.h"
#include "engine/ui/Sprite.h"

namespace tr::sprites {
namespace {

using glm::vec2;
constexpr float kPi = std::numbers::pi_v<float>;

// --- distance primitives, in design units ---

float Circle(vec2 p, vec2 c, float r) { return glm::length(p - c) - r; }

float Box(vec2 p, vec2 c, vec2 half, float round = 0.0f) {
  const vec2 q = glm::abs(p - c) - half + vec2(round);
  return glm::length(glm::max(q, vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - round;
}

float Segment(vec2 p, vec2 a, vec2 b, float r) {
  const vec2 pa = p - a, ba = b - a;
  const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
  return glm::length(pa - ba * h) - r;
}

template <std::size_t N>
float Polygon(vec2 p, const vec2 (&v)[N]) {
  float d = glm::dot(p - v[0], p - v[0]);
  float s = 1.0f;
  for (std::size_t i = 0, j = N - 1; i < N; j = i, ++i) {
    const vec2 e = v[j] - v[i], w = p - v[i];
    const vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
    d = std::min(d, glm::dot(b, b));
    const bool c0 = p.y >= v[i].y, c1 = p.y < v[j].y, c2 = e.x * w.y > e.y * w.x;
    if ((c0 && c1 && c2) || (!c0 && !c1 && !c2)) s = -s;
  }
  return s * std::sqrt(d);
}

float Polyline(vec2 p, const vec2* pts, int n, float r) {
  float d = 1e9f;
  for (int i = 0; i + 1 < n; ++i) d = std::min(d, Segment(p, pts[i], pts[i + 1], r));
  return d;
}

float Ring(vec2 p, vec2 c, float radius, float halfWidth) { return std::abs(glm::length(p - c) - radius) - halfWidth; }

// Part of a ring with round ends, from angle a0 to a1 (radians, counter-
// clockwise on screen, 0 = +x; the grid is +y down so angles are negated).
float Arc(vec2 p, vec2 c, float radius, float halfWidth, float a0, float a1) {
  const vec2 q = p - c;
  float a = std::atan2(-q.y, q.x);
  while (a < a0) a += 2.0f * kPi;
  if (a <= a1) return std::abs(glm::length(q) - radius) - halfWidth;
  const vec2 e0 = c + radius * vec2(std::cos(a0), -std::sin(a0));
  const vec2 e1 = c + radius * vec2(std::cos(a1), -std::sin(a1));
  return std::min(glm::length(p - e0), glm::length(p - e1)) - halfWidth;
}

// A five-pointed star, one point up.
float Star(vec2 p, vec2 c, float outer, float inner) {
  vec2 v[10];
  for (int i = 0; i < 10; ++i) {
    const float a = -kPi / 2.0f + static_cast<float>(i) * kPi / 5.0f;
    const float r = (i % 2 == 0) ? outer : inner;
    v[i] = c + r * vec2(std::cos(a), std::sin(a));
  }
  return Polygon(p, v);
}

float Union(float a, float b) { return std::min(a, b); }
float Cut(float a, float b) { return std::max(a, -b); }

// --- the icons ---

float IconDistance(SpriteShape shape, vec2 p) {
  switch (shape) {
    case SpriteShape::Play: {
      const vec2 v[] = {{34, 20}, {34, 80}, {82, 50}};
      return Polygon(p, v) - 3.0f;
    }
    case SpriteShape::Plus:
      return Union(Box(p, {50, 50}, {36, 10}, 4), Box(p, {50, 50}, {10, 36}, 4));
    case SpriteShape::Close:
      return Union(Segment(p, {24, 24}, {76, 76}, 9), Segment(p, {76, 24}, {24, 76}, 9));
    case SpriteShape::Check: {
      const vec2 v[] = {{16, 52}, {40, 76}, {84, 28}};
      return Polyline(p, v, 3, 9);
    }
    case SpriteShape::Star:
      return Star(p, {50, 54}, 46, 19) - 2.0f;
    case SpriteShape::Coin: {
      // A rim, a groove inside it and a star struck in the middle.
      float d = Circle(p, {50, 50}, 44);
      d = Cut(d, Ring(p, {50, 50}, 34, 3.0f));
      return Cut(d, Star(p, {50, 52}, 22, 9) - 1.0f);
    }
    case SpriteShape::Crown: {
      const vec2 v[] = {{16, 72}, {84, 72}, {90, 30}, {68, 48}, {50, 20}, {32, 48}, {10, 30}};
      float d = Polygon(p, v) - 2.0f;
      d = Union(d, Box(p, {50, 81}, {34, 5}, 2));
      d = Union(d, Circle(p, {10, 28}, 7));
      d = Union(d, Circle(p, {50, 17}, 7));
      return Union(d, Circle(p, {90, 28}, 7));
    }
    case SpriteShape::Gear: {
      float d = Circle(p, {50, 50}, 31);
      const vec2 q = p - vec2(50, 50);
      // Fold the angle into one tooth's sector (8 teeth).
      const float sector = 2.0f * kPi / 8.0f;
      float a = std::atan2(q.y, q.x);
      a = std::fmod(a + sector * 0.5f + 4.0f * kPi, sector) - sector * 0.5f;
      const float r = glm::length(q);
      const vec2 t(r * std::cos(a), r * std::sin(a));
      d = Union(d, Box(t, {39, 0}, {9, 8}, 2.5f));
      return Cut(d, Circle(p, {50, 50}, 13));
    }
    case SpriteShape::SpeakerOn:
    case SpriteShape::SpeakerOff: {
      const vec2 body[] = {{14, 38}, {30, 38}, {52, 18}, {52, 82}, {30, 62}, {14, 62}};
      float d = Polygon(p, body) - 2.0f;
      if (shape == SpriteShape::SpeakerOn) {
        d = Union(d, Arc(p, {52, 50}, 16, 4.5f, -kPi / 4.0f, kPi / 4.0f));
        return Union(d, Arc(p, {52, 50}, 31, 4.5f, -kPi / 4.0f, kPi / 4.0f));
      }
      return Union(d, Union(Segment(p, {64, 36}, {88, 64}, 5.5f), Segment(p, {88, 36}, {64, 64}, 5.5f)));
    }
    case SpriteShape::Home: {
      const vec2 roof[] = {{50, 12}, {92, 50}, {8, 50}};
      float d = Polygon(p, roof) - 2.0f;
      d = Union(d, Box(p, {50, 66}, {28, 22}, 2));
      return Cut(d, Box(p, {50, 76}, {9, 13}, 2));
    }
    case SpriteShape::Back: {
      const vec2 head[] = {{50, 20}, {20, 50}, {50, 80}};
      return Union(Segment(p, {24, 50}, {82, 50}, 8), Polyline(p, head, 3, 8));
    }
    case SpriteShape::Replay: {
      // A clockwise circular arrow: the ring is open at the top right and
      // the head sits on its upper-left end, pointing into the gap.
      const float a = kPi * 0.62f;
      float d = Arc(p, {50, 54}, 29, 8, a, kPi * 2.2f);
      const vec2 tip = vec2(50, 54) + 29.0f * vec2(std::cos(a), -std::sin(a));
      const vec2 forward(std::sin(a), std::cos(a));  // clockwise along the ring, on the +y-down grid
      const vec2 side(std::cos(a), -std::sin(a));     // outwards
      const vec2 head[] = {tip + side * 18.0f - forward * 4.0f, tip + forward * 20.0f, tip - side * 18.0f - forward * 4.0f};
      return Union(d, Polygon(p, head) - 1.5f);
    }
    case SpriteShape::Cart: {
      const vec2 basket[] = {{24, 28}, {90, 28}, {80, 60}, {32, 60}};
      float d = Polygon(p, basket) - 2.0f;
      const vec2 handle[] = {{6, 16}, {18, 16}, {32, 70}, {82, 70}};
      d = Union(d, Polyline(p, handle, 4, 5));
      d = Union(d, Circle(p, {38, 84}, 8));
      return Union(d, Circle(p, {76, 84}, 8));
    }
    case SpriteShape::Trophy: {
      const vec2 cup[] = {{26, 12}, {74, 12}, {72, 34}, {62, 52}, {38, 52}, {28, 34}};
      float d = Polygon(p, cup) - 2.0f;
      d = Union(d, Arc(p, {27, 30}, 12, 4.5f, kPi * 0.5f, kPi * 1.5f));
      d = Union(d, Arc(p, {73, 30}, 12, 4.5f, -kPi * 0.5f, kPi * 0.5f));
      d = Union(d, Box(p, {50, 62}, {6, 10}, 1));
      return Union(d, Box(p, {50, 80}, {20, 7}, 3));
    }
    case SpriteShape::Lock: {
      float d = Box(p, {50, 66}, {28, 24}, 6);
      d = Union(d, Arc(p, {50, 42}, 18, 6, 0.0f, kPi));
      d = Union(d, Union(Segment(p, {32, 42}, {32, 48}, 6), Segment(p, {68, 42}, {68, 48}, 6)));
      d = Cut(d, Circle(p, {50, 62}, 7));
      return Cut(d, Box(p, {50, 72}, {3.5f, 9}, 1));
    }
    case SpriteShape::Gift: {
      float d = Union(Box(p, {50, 44}, {38, 9}, 2), Box(p, {50, 71}, {32, 17}, 2));
      d = Cut(d, Box(p, {50, 54}, {40, 2}));       // gap between lid and box
      d = Cut(d, Box(p, {50, 65}, {2.5f, 40}));    // ribbon gap
      d = Union(d, Ring(p, {38, 26}, 9, 4));
      return Union(d, Ring(p, {62, 26}, 9, 4));
    }
    default:
      return 1e9f;
  }
}

// --- size steps and the cache ---

// Sizes grow by 2^(1/4) per step, so a drawn size is at most ~19% below
// the texture it samples and a tween through many sizes makes few textures.
int StepIndex(float pixels, float base) {
  if (pixels <= base) return 0;
  return static_cast<int>(std::ceil(4.0f * std::log2(pixels / base) - 1e-4f));
}
float StepSize(int index, float base) { return std::round(base * std::exp2(static_cast<float>(index) * 0.25f)); }

// A made sprite: its coverage, kept so it can be placed again after the
// atlas is rebuilt, and where it is now.
struct Entry {
  int width = 0, height = 0;
  std::vector<std::uint8_t> alpha;  // kept for shared sprites only
  std::unique_ptr<Texture> own;     // sprites too large to share
  Font::AtlasRegion region;
  bool placed = false;
  float border = 0.0f, cornerSpan = 0.0f;  // sliced sprites
};

std::unordered_map<std::uint64_t, Entry>& Cache() {
  static std::unordered_map<std::uint64_t, Entry> cache;
  return cache;
}

std::uint64_t Key(SpriteShape shape, int a, int b, int c) {
  return (static_cast<std::uint64_t>(shape) << 48) | (static_cast<std::uint64_t>(a & 0xFFFF) << 32) |
         (static_cast<std::uint64_t>(b & 0xFFFF) << 16) | static_cast<std::uint64_t>(c & 0xFFFF);
}

// Coverage of `dist` (texels, negative inside) with a one-texel ramp.
template <class F>
std::vector<std::uint8_t> Rasterise(int w, int h, F&& dist) {
  std::vector<std::uint8_t> a(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float d = dist(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
      a[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] =
          static_cast<std::uint8_t>(std::clamp(0.5f - d, 0.0f, 1.0f) * 255.0f + 0.5f);
    }
  return a;
}

// A Circle, Ring (`thickness` of the outer radius) or icon filling a
// square of `size` texels.
std::vector<std::uint8_t> RasteriseSquare(SpriteShape shape, int size, float thickness) {
  const float s = static_cast<float>(size);
  const float outer = s * 0.5f - 0.5f;
  if (shape == SpriteShape::Circle) {
    return Rasterise(size, size, [&](float x, float y) { return std::hypot(x - s * 0.5f, y - s * 0.5f) - outer; });
  }
  if (shape == SpriteShape::Ring) {
    const float band = std::max(1.0f, outer * thickness);
    return Rasterise(size, size, [&](float x, float y) {
      return std::abs(std::hypot(x - s * 0.5f, y - s * 0.5f) - (outer - band * 0.5f)) - band * 0.5f;
    });
  }
  const float unit = s / 100.0f;  // texels per design unit
  return Rasterise(size, size, [&](float x, float y) { return IconDistance(shape, vec2(x, y) / unit) * unit; });
}

// Files a new sprite: shared ones keep their coverage for the atlas, large
// ones become a texture of their own.
Entry& Store(std::uint64_t key, int w, int h, std::vector<std::uint8_t> alpha) {
  Entry e;
  e.width = w;
  e.height = h;
  if (w <= kMaxShared && h <= kMaxShared) {
    e.alpha = std::move(alpha);
  } else {
    e.own = std::make_unique<Texture>(w, h, Texture::Format::Coverage);
    std::copy(alpha.begin(), alpha.end(), e.own->pixels().begin());
    e.own->filter = Texture::Filter::Linear;
  }
  return Cache().emplace(key, std::move(e)).first->second;
}

// Where the entry's texels are this frame, placing it in the atlas when it
// is not (or no longer) there.
SpriteImage Locate(Entry& e) {
  SpriteImage img;
  img.width = e.width;
  img.height = e.height;
  if (e.own) {
    img.texture = e.own.get();
    return img;
  }
  Font& font = Font::Default();
  if (!e.placed || e.region.epoch != font.atlasEpoch()) {
    e.placed = font.AddImage(e.width, e.height, e.alpha.data(), e.region);
    if (!e.placed) return {};
  }
  const Texture& atlas = font.atlas();
  const float iw = 1.0f / static_cast<float>(atlas.width()), ih = 1.0f / static_cast<float>(atlas.height());
  img.texture = &atlas;
  img.u0 = static_cast<float>(e.region.x) * iw;
  img.v0 = static_cast<float>(e.region.y) * ih;
  img.u1 = static_cast<float>(e.region.x + e.width) * iw;
  img.v1 = static_cast<float>(e.region.y + e.height) * ih;
  return img;
}

}  // namespace

SpriteImage Square(SpriteShape shape, float pixels, float thickness) {
  constexpr int kMaxStep = 28;  // 1024 texels
  const int step = std::min(StepIndex(pixels, 8.0f), kMaxStep);
  const int thick =
      shape == SpriteShape::Ring ? static_cast<int>(std::lround(std::clamp(thickness, 0.0f, 1.0f) * 100.0f)) : 0;
  const std::uint64_t key = Key(shape, step, thick, 0);
  if (auto it = Cache().find(key); it != Cache().end()) return Locate(it->second);
  const int size = static_cast<int>(StepSize(step, 8.0f));
  return Locate(Store(key, size, size, RasteriseSquare(shape, size, static_cast<float>(thick) / 100.0f)));
}

std::vector<std::uint8_t> Coverage(SpriteShape shape, int size, float radiusPixels, float thickness) {
  if (shape == SpriteShape::RoundedRect) {
    const float half = static_cast<float>(size) * 0.5f;
    return Rasterise(size, size, [&](float x, float y) {
      return Box(vec2(x, y), vec2(half), vec2(half - 0.5f), std::clamp(radiusPixels, 0.0f, half));
    });
  }
  return RasteriseSquare(shape, size, std::clamp(thickness, 0.0f, 1.0f));
}

SlicedSprite Sliced(SpriteShape shape, float radiusPixels, float softnessPixels) {
  const bool shadow = shape == SpriteShape::Shadow;
  const float soft = shadow ? std::max(0.0f, softnessPixels) : 0.0f;
  const float span = std::max(0.0f, radiusPixels) + soft;  // corner extent on screen
  constexpr int kMaxStep = 36;                             // 512 texels
  const int step = std::min(StepIndex(std::max(span, 1.0f), 2.0f), kMaxStep);
  // Blur share in 1/32 steps, so shadows of the same shape share sprites.
  const int share = span > 0.0f ? static_cast<int>(std::lround(soft / span * 32.0f)) : 0;
  const std::uint64_t key = Key(shape, step, share, 0);
  Entry* entry;
  if (auto it = Cache().find(key); it != Cache().end()) {
    entry = &it->second;
  } else {
    const float spanTex = StepSize(step, 2.0f);
    const float softTex = spanTex * static_cast<float>(share) / 32.0f;
    const float radiusTex = spanTex - softTex;
    const int border = static_cast<int>(std::ceil(spanTex + 0.5f));
    // Two uniform texels between the borders keep filtering away from them.
    const int size = 2 * border + 2;
    const float half = static_cast<float>(size) * 0.5f;
    // The shape's outer edge sits half a texel inside the image.
    const float edge = half - 0.5f;
    std::vector<std::uint8_t> alpha;
    if (!shadow) {
      alpha = Rasterise(size, size, [&](float x, float y) { return Box(vec2(x, y), vec2(half), vec2(edge), radiusTex); });
    } else {
      // Coverage falls off smoothly across the blur band around a solid core.
      const float band = std::max(softTex, 1.0f);
      alpha = Rasterise(size, size, [&](float x, float y) {
        const float d = Box(vec2(x, y), vec2(half), vec2(edge - softTex), radiusTex);
        const float f = std::clamp(1.0f - d / band, 0.0f, 1.0f);
        // Returned as a distance so Rasterise's ramp yields the smoothstep.
        return 0.5f - f * f * (3.0f - 2.0f * f);
      });
    }
    entry = &Store(key, size, size, std::move(alpha));
    entry->border = static_cast<float>(border);
    entry->cornerSpan = spanTex;
  }
  return {Locate(*entry), entry->border, entry->cornerSpan};
}

SpriteImage Solid() {
  constexpr int kSize = 4;
  const std::uint64_t key = Key(SpriteShape::Rect, 0, 0, 0);
  auto it = Cache().find(key);
  Entry& e = it != Cache().end() ? it->second
                                 : Store(key, kSize, kSize, std::vector<std::uint8_t>(kSize * kSize, 255));
  SpriteImage img = Locate(e);
  // Sample only the middle: its bilinear neighbours are solid too.
  const float du = (img.u1 - img.u0) * 0.5f, dv = (img.v1 - img.v0) * 0.5f;
  img.u0 += du;
  img.u1 = img.u0;
  img.v0 += dv;
  img.v1 = img.v0;
  return img;
}

std::size_t CachedCount() noexcept { return Cache().size(); }

}  // namespace tr::sprites
