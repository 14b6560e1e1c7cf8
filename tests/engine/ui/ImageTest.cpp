// Image geometry: radial fills, nine-slicing, and the generated sprites.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/render/Font.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

namespace tr::test {
namespace {

using ImageTest = UiTest;

struct Coverage {
  double area = 0.0;
  glm::dvec2 centroid{0.0};
};

// Area (pixels) and centroid of the triangles of the draw list.
Coverage Measure(const CanvasDrawList& list) {
  Coverage c;
  glm::dvec2 moment(0.0);
  for (std::size_t i = 0; i + 2 < list.indices.size(); i += 3) {
    const CanvasVertex& a = list.vertices[list.indices[i]];
    const CanvasVertex& b = list.vertices[list.indices[i + 1]];
    const CanvasVertex& d = list.vertices[list.indices[i + 2]];
    const double area = std::abs((b.x - a.x) * (d.y - a.y) - (b.y - a.y) * (d.x - a.x)) * 0.5;
    c.area += area;
    moment += area * glm::dvec2(a.x + b.x + d.x, a.y + b.y + d.y) / 3.0;
  }
  if (c.area > 0.0) c.centroid = moment / c.area;
  return c;
}

TEST_F(ImageTest, RadialFillCoversItsShareOfTheRectangleOnTheRightSide) {
  struct Case {
    FillOrigin origin;
    bool clockwise;
    glm::vec2 quarterSide;  // screen direction from the centre to a quarter fill's centroid
  };
  // Clockwise as seen on screen (+y down): from the bottom a clockwise fill
  // sweeps towards the left.
  const Case cases[] = {
      {FillOrigin::Bottom, true, {-1, 1}}, {FillOrigin::Bottom, false, {1, 1}},
      {FillOrigin::Right, true, {1, 1}},   {FillOrigin::Right, false, {1, -1}},
      {FillOrigin::Top, true, {1, -1}},    {FillOrigin::Top, false, {-1, -1}},
      {FillOrigin::Left, true, {-1, -1}},  {FillOrigin::Left, false, {-1, 1}},
  };
  Canvas& canvas = MakeCanvas();
  Image& img = MakeImage(canvas.transform(), "fill", {0.5f, 0.5f}, {0, 0}, {400, 200});
  img.type = ImageType::Filled;
  const double full = 200.0 * 100.0;  // pixels
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "origin " << static_cast<int>(c.origin) << " clockwise " << c.clockwise);
    img.fillOrigin = c.origin;
    img.fillClockwise = c.clockwise;
    for (float amount : {0.25f, 0.5f, 0.75f}) {
      img.fillAmount = amount;
      world.Frame();
      EXPECT_NEAR(Measure(ui.drawList()).area, full * amount, 1e-2) << "amount " << amount;
    }
    img.fillAmount = 0.25f;
    world.Frame();
    const glm::dvec2 dir = Measure(ui.drawList()).centroid - glm::dvec2(270.0, 480.0);
    EXPECT_GT(dir.x * c.quarterSide.x, 10.0);
    EXPECT_GT(dir.y * c.quarterSide.y, 10.0);
  }
  img.fillAmount = 0.0f;
  world.Frame();
  EXPECT_TRUE(ui.drawList().indices.empty());
  img.fillAmount = 1.0f;
  world.Frame();
  EXPECT_NEAR(Measure(ui.drawList()).area, full, 1e-2);
}

TEST_F(ImageTest, SlicedRoundedRectKeepsItsCornersAtAnySize) {
  Canvas& canvas = MakeCanvas();
  Image& small = MakeImage(canvas.transform(), "small", {0.5f, 0.5f}, {0, -400}, {200, 120});
  Image& large = MakeImage(canvas.transform(), "large", {0.5f, 0.5f}, {0, 200}, {900, 600});
  for (Image* img : {&small, &large}) {
    img->sprite = Sprite::RoundedRect(40);
    img->type = ImageType::Sliced;
  }
  world.Frame();
  const CanvasDrawList& list = ui.drawList();
  ASSERT_EQ(list.vertices.size(), 2u * 9u * 4u);
  ASSERT_EQ(list.batches.size(), 1u);  // one shared texture
  // The top left corner quad of each: same size on screen, whatever the rectangle.
  auto cornerSize = [&](std::size_t quad) {
    const CanvasVertex* q = &list.vertices[quad * 4];
    return glm::vec2(q[1].x - q[0].x, q[2].y - q[1].y);
  };
  const glm::vec2 a = cornerSize(0), b = cornerSize(9);
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  // 40 canvas units of radius are 20 pixels; the border adds under 2 more.
  EXPECT_GE(a.x, 20.0f);
  EXPECT_LE(a.x, 22.0f);
  // The nine pieces tile the rectangle exactly.
  EXPECT_NEAR(Measure(list).area, 100.0 * 60.0 + 450.0 * 300.0, 1e-2);
  // The middle samples the solid centre of the sprite, the outer corner
  // lies outside the rounding.
  const Texture& tex = *list.batches[0].texture;
  auto alphaAt = [&](float u, float v) {
    const int x = std::min(static_cast<int>(u * static_cast<float>(tex.width())), tex.width() - 1);
    const int y = std::min(static_cast<int>(v * static_cast<float>(tex.height())), tex.height() - 1);
    return tex.AlphaAt(x, y);
  };
  const CanvasVertex* middle = &list.vertices[4 * 4];
  EXPECT_EQ(alphaAt((middle[0].u + middle[2].u) * 0.5f, (middle[0].v + middle[2].v) * 0.5f), 255);
  EXPECT_EQ(alphaAt(list.vertices[0].u, list.vertices[0].v), 0);
}

TEST_F(ImageTest, SlicedBordersShrinkWhenTheRectangleIsTooSmall) {
  Canvas& canvas = MakeCanvas();
  Image& pill = MakeImage(canvas.transform(), "pill", {0.5f, 0.5f}, {0, 0}, {300, 60});
  pill.sprite = Sprite::RoundedRect(60);
  pill.type = ImageType::Sliced;
  world.Frame();
  EXPECT_NEAR(Measure(ui.drawList()).area, 150.0 * 30.0, 1e-2);
  for (const CanvasVertex& v : ui.drawList().vertices) {
    EXPECT_GE(v.y, 465.0f - 1e-3f);
    EXPECT_LE(v.y, 495.0f + 1e-3f);
  }
}

// Coverage at texel (x, y) of a sprite's region.
int AlphaAt(const SpriteImage& img, int x, int y) {
  const Texture& t = *img.texture;
  const int tx = static_cast<int>(std::lround(img.u0 * static_cast<float>(t.width()))) + x;
  const int ty = static_cast<int>(std::lround(img.v0 * static_cast<float>(t.height()))) + y;
  return t.AlphaAt(tx, ty);
}

TEST_F(ImageTest, GeneratedSpritesAreCachedPerSizeStepAndAntiAliased) {
  const SpriteImage circle = sprites::Square(SpriteShape::Circle, 100.0f);
  const std::size_t made = sprites::CachedCount();
  const SpriteImage same = sprites::Square(SpriteShape::Circle, 96.0f);  // same size step
  EXPECT_EQ(sprites::CachedCount(), made);
  EXPECT_EQ(same.u0, circle.u0);
  EXPECT_GT(sprites::Square(SpriteShape::Circle, 200.0f).width, 190);  // another step, another sprite
  ASSERT_GE(circle.width, 100);
  EXPECT_LT(circle.width, 120);  // at most one step (2^(1/4)) larger
  const int w = circle.width;
  EXPECT_EQ(AlphaAt(circle, w / 2, w / 2), 255);
  EXPECT_EQ(AlphaAt(circle, 0, 0), 0);
  // Along a row through the middle the edge ramps instead of stepping.
  int partial = 0;
  for (int x = 0; x < w; ++x) {
    const int a = AlphaAt(circle, x, w / 2);
    partial += a > 0 && a < 255;
  }
  EXPECT_GE(partial, 2);

  // Every icon draws something inside its square and leaves the corners clear.
  for (int s = static_cast<int>(SpriteShape::Play); s <= static_cast<int>(SpriteShape::Plus); ++s) {
    SCOPED_TRACE(s);
    const SpriteImage icon = sprites::Square(static_cast<SpriteShape>(s), 64.0f);
    long covered = 0;
    for (int y = 0; y < icon.height; ++y)
      for (int x = 0; x < icon.width; ++x) covered += AlphaAt(icon, x, y);
    const double share = static_cast<double>(covered) / (255.0 * icon.width * icon.height);
    EXPECT_GT(share, 0.15);
    EXPECT_LT(share, 0.8);
    EXPECT_EQ(AlphaAt(icon, 0, 0), 0);
  }
  // Large sprites get a texture of their own instead of filling the atlas.
  const SpriteImage big = sprites::Square(SpriteShape::Circle, 600.0f);
  EXPECT_NE(big.texture, &Font::Default().atlas());
  EXPECT_EQ(big.u1, 1.0f);
}

TEST_F(ImageTest, TextShapesAndPlainRectanglesShareOneBatch) {
  Canvas& canvas = MakeCanvas();
  for (int i = 0; i < 4; ++i) {
    Image& button = MakeImage(canvas.transform(), "button", {0.5f, 0.5f}, {0, -300.0f + 200.0f * i}, {300, 150});
    button.sprite = Sprite::RoundedRect(30);
    button.type = ImageType::Sliced;
    MakeImage(button.transform(), "icon", {0, 0.5f}, {60, 0}, {80, 80}).sprite = Sprite::Icon(SpriteShape::Star);
    MakeImage(button.transform(), "bar", {0.5f, 0}, {0, 10}, {200, 8});  // plain colour
    MakeRect(button.transform(), "label", {0.5f, 0.5f}, {40, 0}, {200, 100}).gameObject().AddComponent<Text>("Go");
  }
  world.Frame();
  EXPECT_EQ(ui.drawList().batches.size(), 1u);
  EXPECT_EQ(ui.drawList().batches[0].texture, &Font::Default().atlas());
}

TEST_F(ImageTest, PreserveAspectKeepsSquareShapesSquare) {
  Canvas& canvas = MakeCanvas();
  Image& icon = MakeImage(canvas.transform(), "icon", {0.5f, 0.5f}, {0, 0}, {400, 100});
  icon.sprite = Sprite::Icon(SpriteShape::Gear);
  icon.preserveAspect = true;
  world.Frame();
  const auto& v = ui.drawList().vertices;
  ASSERT_EQ(v.size(), 4u);
  EXPECT_NEAR(v[1].x - v[0].x, 50.0f, 1e-3f);
  EXPECT_NEAR(v[2].y - v[1].y, 50.0f, 1e-3f);
  EXPECT_NEAR(v[0].x, 245.0f, 1e-3f);
}

// A disc or ring is drawn as polygons around its visible texels, not as the
// whole square: everything that can show (each texel with coverage, and as
// far as linear filtering reads from it) is inside a triangle, nothing
// outside the sprite's texels is read, and far fewer pixels are blended.
TEST_F(ImageTest, RoundShapesDrawOnlyAroundTheirVisibleTexels) {
  struct Case {
    Sprite sprite;
    float angle;      // degrees, the element turned
    double maxShare;  // of the square's pixels
  };
  const Case cases[] = {{Sprite::Circle(), 0.0f, 0.85},
                        {Sprite::Ring(0.12f), 0.0f, 0.3},
                        {Sprite::Ring(0.3f), 30.0f, 0.6},
                        {Sprite::Ring(0.95f), 0.0f, 0.85}};
  Canvas& canvas = MakeCanvas();
  Image& img = MakeImage(canvas.transform(), "round", {0.5f, 0.5f}, {0, 0}, {360, 360});
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "thickness " << c.sprite.thickness << " angle " << c.angle);
    img.sprite = c.sprite;
    img.transform().SetLocalEulerAngles({0.0f, 0.0f, c.angle});
    world.Frame();
    const CanvasDrawList& list = ui.drawList();
    ASSERT_FALSE(list.indices.empty());
    const double share = Measure(list).area / (180.0 * 180.0);
    EXPECT_LT(share, c.maxShare);
    const SpriteImage sprite = sprites::Square(c.sprite.shape, 180.0f, c.sprite.thickness);
    const float tw = 1.0f / static_cast<float>(sprite.texture->width());
    const float th = 1.0f / static_cast<float>(sprite.texture->height());
    for (const CanvasVertex& v : list.vertices) {
      EXPECT_GE(v.u, sprite.u0 - 1e-6f);
      EXPECT_LE(v.u, sprite.u1 + 1e-6f);
      EXPECT_GE(v.v, sprite.v0 - 1e-6f);
      EXPECT_LE(v.v, sprite.v1 + 1e-6f);
    }
    auto covered = [&](float u, float v) {
      for (std::size_t i = 0; i + 2 < list.indices.size(); i += 3) {
        const CanvasVertex& a = list.vertices[list.indices[i]];
        const CanvasVertex& b = list.vertices[list.indices[i + 1]];
        const CanvasVertex& d = list.vertices[list.indices[i + 2]];
        auto side = [&](const CanvasVertex& p, const CanvasVertex& q) {
          return (q.u - p.u) * (v - p.v) - (q.v - p.v) * (u - p.u);
        };
        const float s0 = side(a, b), s1 = side(b, d), s2 = side(d, a);
        const float eps = 1e-9f;
        if ((s0 >= -eps && s1 >= -eps && s2 >= -eps) || (s0 <= eps && s1 <= eps && s2 <= eps)) return true;
      }
      return false;
    };
    int missed = 0;
    for (int y = 0; y < sprite.height; ++y)
      for (int x = 0; x < sprite.width; ++x) {
        if (AlphaAt(sprite, x, y) == 0) continue;
        // The texel's centre and, within the square, the points a texel
        // away on each side that still filter from it.
        for (const glm::vec2 o :
             {glm::vec2(0, 0), glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(-1, 1), glm::vec2(1, 1)}) {
          const float px =
              std::clamp(static_cast<float>(x) + 0.5f + o.x * 0.99f, 0.0f, static_cast<float>(sprite.width));
          const float py =
              std::clamp(static_cast<float>(y) + 0.5f + o.y * 0.99f, 0.0f, static_cast<float>(sprite.height));
          missed += covered(sprite.u0 + px * tw, sprite.v0 + py * th) ? 0 : 1;
        }
      }
    EXPECT_EQ(missed, 0);
  }
}

}  // namespace
}  // namespace tr::test
