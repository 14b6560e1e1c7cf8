/*
 * Turns the store's parts into meshes put together from coloured boxes, cylinders, cones, spheres,
 * capsules and rings. Most makers describe their shapes in a ShapeBuilder inside Cached, which
 * runs the recipe on the first call for a key and hands out the same shared mesh afterwards;
 * Products and FloorMaterial keep maps of their own. Low close-up detail is marked in the key, so
 * a mesh made for one detail is not returned for the other. Shelves divides the work: shapes,
 * colours and cache stay on the calling thread, and only the final mesh building runs in parallel.
 */
#include "game/scene/StoreLooks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>

#include <fmt/format.h>

#include "engine/core/Parallel.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Texture.h"
#include "game/scene/StoreLayout.h"
#include "game/scene/StoreShapes.h"

namespace {

// --- colours -----------------------------------------------------------------

constexpr glm::vec3 kWhite = Rgb(250, 249, 245);
constexpr glm::vec3 kCream = Rgb(252, 240, 215);
constexpr glm::vec3 kRed = Rgb(232, 68, 64);
constexpr glm::vec3 kOrange = Rgb(250, 150, 50);
constexpr glm::vec3 kYellow = Rgb(255, 212, 70);
constexpr glm::vec3 kGreen = Rgb(108, 198, 88);
constexpr glm::vec3 kDarkGreen = Rgb(60, 150, 70);
constexpr glm::vec3 kTeal = Rgb(54, 178, 178);
constexpr glm::vec3 kBlue = Rgb(70, 130, 230);
constexpr glm::vec3 kNavy = Rgb(40, 60, 120);
constexpr glm::vec3 kPurple = Rgb(150, 100, 210);
constexpr glm::vec3 kPink = Rgb(245, 128, 178);
constexpr glm::vec3 kBrown = Rgb(150, 95, 58);
constexpr glm::vec3 kDarkBrown = Rgb(95, 60, 40);
constexpr glm::vec3 kTan = Rgb(226, 176, 110);
constexpr glm::vec3 kDark = Rgb(48, 48, 58);
constexpr glm::vec3 kGrey = Rgb(150, 154, 162);
constexpr glm::vec3 kLightGrey = Rgb(222, 224, 228);
constexpr glm::vec3 kGold = Rgb(246, 196, 58);
constexpr glm::vec3 kDarkGold = Rgb(214, 156, 36);
constexpr glm::vec3 kSilver = Rgb(205, 210, 220);
constexpr glm::vec3 kGem = Rgb(110, 210, 250);
constexpr glm::vec3 kDenim = Rgb(70, 105, 170);

// t is the share of white: 0 keeps the colour, 1 gives white, and 0.5 takes a channel of 0.4 to
// 0.7.
glm::vec3 Lighter(glm::vec3 c, float t) { return glm::mix(c, glm::vec3(1.0f), t); }
// t is the share of black: 0.25 takes a channel of 0.8 to 0.6.
glm::vec3 Darker(glm::vec3 c, float t) { return glm::mix(c, glm::vec3(0.0f), t); }

// A small deterministic generator for decoration, so building looks never
// draws from the game's seeded random stream.
class Dice {
 public:
  // The multiplication spreads neighbouring seeds far apart. The added constant keeps seed 0 from
  // giving a state of zero, which the shifts in Next could never leave.
  explicit Dice(std::uint32_t seed) : state_(seed * 2654435761u + 0x9e3779b9u) {}
  // A xorshift step, then the low 24 bits divided by 2^24. A float holds 24 bits exactly, so the
  // result runs from 0 up to but never reaching 1.
  float Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_ & 0xffffff) / static_cast<float>(0x1000000);
  }
  float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }
  template <class T, std::size_t N>
  const T& Pick(const T (&items)[N]) {
    // With 7 items a draw of 0.5 gives 3.5 and so index 3. The min keeps the index inside the
    // array even if the product were rounded up to N.
    return items[std::min(N - 1, static_cast<std::size_t>(Next() * static_cast<float>(N)))];
  }

 private:
  std::uint32_t state_;
};

// The looks made so far, by key and close-up detail.
std::map<std::string, tr::MeshPtr>& LookCache() {
  // Created on first use and kept for the rest of the run. Cached and Shelves share it without a
  // lock, and Shelves keeps it out of its parallel part.
  static std::map<std::string, tr::MeshPtr> cache;
  return cache;
}

// "char3" and "low char3" are separate entries, so both versions can exist side by side.
std::string CacheKey(const std::string& key) { return CloseUpDetail() == Detail::Low ? "low " + key : key; }

// Builds `make()` once per key (and close-up detail).
tr::MeshPtr Cached(const std::string& key, const std::function<tr::MeshPtr()>& make) {
  // The key must name each value the recipe depends on, or two different looks would share one
  // mesh. The mesh is shared as well: changing it after it is returned changes it for each user.
  const std::string full = CacheKey(key);
  auto& cache = LookCache();
  auto it = cache.find(full);
  if (it != cache.end()) return it->second;
  return cache.emplace(full, make()).first->second;
}

std::string ColorKey(glm::vec3 c) {
  // Three decimals are finer than one step of an 8-bit channel (about 0.004), so colours that
  // differ visibly get different keys.
  return fmt::format("{:.3f},{:.3f},{:.3f}", c.r, c.g, c.b);
}

// --- products ----------------------------------------------------------------
// Each fills about 0.6 (x) by 0.32 (z), base at y = 0, front to +z.

ShapeBuilder CerealBoxes(glm::vec3 accent) {
  ShapeBuilder b(ProductDetail());
  const glm::vec3 colors[] = {accent, kYellow};
  for (int i = 0; i < 2; ++i) {
    const float x = i == 0 ? -0.15f : 0.15f;
    const glm::vec3 c = colors[i];
    b.Box({x, 0.22f, 0}, {0.27f, 0.44f, 0.13f}, c);
    // The box's front is at z = 0.065 and the strip spans 0.064 to 0.068. Standing out by 0.003
    // keeps the two faces from flickering in one plane; the labels below use the same trick.
    b.Box({x, 0.41f, 0.066f}, {0.27f, 0.05f, 0.004f}, kWhite);
    // Turned 45 degrees about z this becomes a diamond. Its front is at 0.069, so the small
    // square, whose front is at 0.073, shows on top of it.
    b.Box({x, 0.22f, 0.066f}, {0.19f, 0.15f, 0.006f}, kWhite, {0, 0, 45});
    b.Box({x, 0.22f, 0.07f}, {0.08f, 0.08f, 0.006f}, i == 0 ? kRed : kGreen);
  }
  return b;
}

ShapeBuilder SoupCans(glm::vec3 accent) {
  ShapeBuilder b(ProductDetail());
  // p is the middle of the can's bottom; shapes are placed by their centre, hence the lift by half
  // the height of 0.18. The label is wider than the can by 0.002 so that it covers it.
  auto can = [&](glm::vec3 p, glm::vec3 c) {
    b.Cylinder(p + glm::vec3(0, 0.09f, 0), 0.075f, 0.18f, c);
    b.Band(p + glm::vec3(0, 0.09f, 0), 0.077f, 0.08f, kWhite);
  };
  can({-0.17f, 0, 0}, kRed);
  can({0.0f, 0, 0.02f}, accent);
  can({0.17f, 0, 0}, kRed);
  // The second layer stands at 0.185, just over the cans' top at 0.18, and halfway between the
  // three below.
  can({-0.085f, 0.185f, 0.01f}, accent);
  can({0.085f, 0.185f, 0.01f}, kRed);
  return b;
}

ShapeBuilder JuiceBottles(glm::vec3 accent) {
  ShapeBuilder b(ProductDetail());
  const glm::vec3 colors[] = {kOrange, accent, kGreen};
  for (int i = 0; i < 3; ++i) {
    const float x = -0.18f + 0.18f * static_cast<float>(i);
    b.Cylinder({x, 0.14f, 0}, 0.07f, 0.28f, colors[i]);
    b.Band({x, 0.14f, 0}, 0.072f, 0.1f, kWhite);
    // The shoulder spans 0.275 to 0.345 and the cap 0.335 to 0.385. Each dips a little into the
    // part below, so no gap shows.
    b.Cone({x, 0.31f, 0}, 0.07f, 0.07f, colors[i]);
    b.Cylinder({x, 0.36f, 0}, 0.03f, 0.05f, kWhite);
  }
  return b;
}

// The parameter has no name because the crate's colours are fixed, but it must stay: RecipesFor
// keeps these functions as ProductRecipe pointers.
ShapeBuilder FruitCrate(glm::vec3) {
  ShapeBuilder b(ProductDetail());
  b.Box({0, 0.07f, 0}, {0.56f, 0.14f, 0.3f}, kTan);
  b.Box({0, 0.1f, 0.151f}, {0.56f, 0.03f, 0.005f}, kBrown);
  for (int i = 0; i < 5; ++i) {
    const float x = -0.2f + 0.1f * static_cast<float>(i);
    // Even fruits sit towards the back and odd ones towards the front, which lets balls 0.13 wide
    // stand only 0.1 apart. They sink 0.025 below the rim at 0.14.
    const float z = (i % 2 == 0) ? -0.06f : 0.06f;
    b.Sphere({x, 0.18f, z}, glm::vec3(0.13f), i % 3 == 0 ? kGreen : kRed);
  }
  b.Sphere({-0.05f, 0.27f, 0}, glm::vec3(0.13f), kRed);
  b.Sphere({0.08f, 0.27f, 0.01f}, glm::vec3(0.13f), kYellow);
  return b;
}

ShapeBuilder Burger(glm::vec3 accent) {
  ShapeBuilder b(ProductDetail());
  b.Box({0, 0.01f, 0}, {0.5f, 0.02f, 0.3f}, kWhite);
  b.Box({0, 0.012f, 0}, {0.44f, 0.02f, 0.24f}, accent);
  const glm::vec3 c(0.0f, 0.0f, 0.0f);
  // From here on the layers are stacked upwards with slight overlaps, so moving one means moving
  // those above it.
  b.Sphere(c + glm::vec3(0, 0.06f, 0), {0.34f, 0.1f, 0.26f}, kTan);
  b.Cylinder(c + glm::vec3(0, 0.1f, 0), 0.16f, 0.05f, kDarkBrown);
  b.Cylinder(c + glm::vec3(0, 0.13f, 0), 0.175f, 0.015f, kGreen);
  // Turned by 45 degrees, the slice's corners reach 0.13 * 1.41 = 0.18 from the middle, past the
  // patty's 0.16 and the salad's 0.175, so they stick out.
  b.Box(c + glm::vec3(0, 0.14f, 0), {0.26f, 0.012f, 0.26f}, kYellow, {0, 45, 0});
  b.Cylinder(c + glm::vec3(0, 0.15f, 0), 0.15f, 0.02f, kRed);
  b.Sphere(c + glm::vec3(0, 0.2f, 0), {0.34f, 0.2f, 0.3f}, kOrange);
  const glm::vec3 seeds[] = {{-0.06f, 0.29f, 0.04f}, {0.05f, 0.295f, 0.02f}, {0.0f, 0.3f, 0.07f}};
  for (const glm::vec3& s : seeds) b.Sphere(s, {0.03f, 0.015f, 0.02f}, kCream);
  return b;
}

ShapeBuilder FriesAndSoda(glm::vec3 accent) {
  ShapeBuilder b(ProductDetail());
  // Fries box.
  b.Box({-0.14f, 0.1f, 0}, {0.2f, 0.2f, 0.13f}, kRed);
  b.Sphere({-0.14f, 0.12f, 0.066f}, {0.08f, 0.08f, 0.01f}, kYellow);
  for (int i = 0; i < 6; ++i) {
    const float x = -0.21f + 0.028f * static_cast<float>(i);
    // Heights cycle through 0.24, 0.25 and 0.26 while the lean alternates between 8 and -6
    // degrees, so the six fries look irregular without random numbers.
    b.Box({x, 0.24f + 0.01f * static_cast<float>(i % 3), 0}, {0.025f, 0.14f, 0.025f}, kYellow,
          {0, 0, (i % 2 == 0 ? 8.0f : -6.0f)});
  }
  // Soda cup.
  b.Cylinder({0.15f, 0.14f, 0}, 0.085f, 0.28f, accent);
  b.Band({0.15f, 0.14f, 0}, 0.087f, 0.08f, kWhite);
  b.Cylinder({0.15f, 0.29f, 0}, 0.09f, 0.02f, kWhite);
  b.Cylinder({0.18f, 0.36f, 0}, 0.012f, 0.16f, kRed, {0, 0, -12});
  return b;
}

ShapeBuilder BookStack(glm::vec3 accent) {
  ShapeBuilder b(ProductDetail());
  const glm::vec3 colors[] = {accent, kBlue, kYellow, kRed};
  float y = 0.0f;
  for (int i = 0; i < 4; ++i) {
    // The books are 0.055 and 0.065 thick in turn, and y carries the top of the stack so far: 0,
    // 0.055, 0.12, 0.175, ending at 0.24.
    const float h = 0.055f + 0.01f * static_cast<float>(i % 2);
    const float turn = (i % 2 == 0 ? 4.0f : -6.0f);
    b.Box({0.0f, y + h * 0.5f, 0}, {0.42f - 0.03f * static_cast<float>(i), h, 0.26f}, colors[i], {0, turn, 0});
    // The paper block is lower and narrower than its cover but shifted 0.005 forward, so it shows
    // at the front between the two boards. It needs the cover's turn to stay inside it.
    b.Box({0.0f, y + h * 0.5f, 0.005f}, {0.4f - 0.03f * static_cast<float>(i), h * 0.7f, 0.26f}, kCream,
          {0, turn, 0});
    y += h;
  }
  return b;
}

ShapeBuilder BookRow(glm::vec3 accent) {
  ShapeBuilder b(ProductDetail());
  const glm::vec3 colors[] = {accent, kTeal, kOrange, kPurple, kRed, kNavy};
  float x = -0.25f;
  for (int i = 0; i < 6; ++i) {
    // Widths cycle through 0.07, 0.085 and 0.1, and heights through 0.3, 0.35 and 0.4 in step with
    // them, as (i * 7) % 3 equals i % 3.
    const float w = 0.07f + 0.015f * static_cast<float>(i % 3);
    const float h = 0.3f + 0.05f * static_cast<float>((i * 7) % 3);
    b.Box({x + w * 0.5f, h * 0.5f, 0}, {w, h, 0.24f}, colors[i]);
    b.Box({x + w * 0.5f, h * 0.75f, 0.121f}, {w * 0.7f, 0.03f, 0.004f}, kGold);
    // x is the left edge of the next book, so it moves on by the width just used and a gap of
    // 0.01.
    x += w + 0.01f;
  }
  return b;
}

ShapeBuilder PenCup(glm::vec3 accent) {
  ShapeBuilder b(ProductDetail());
  b.Cylinder({-0.1f, 0.08f, 0}, 0.09f, 0.16f, accent);
  b.Cylinder({-0.1f, 0.155f, 0}, 0.092f, 0.015f, kWhite);
  const glm::vec3 colors[] = {kRed, kBlue, kGreen, kYellow, kPurple};
  for (int i = 0; i < 5; ++i) {
    // Five pens 72 degrees apart close the circle around the cup's axis at x = -0.1.
    const float a = static_cast<float>(i) * 72.0f;
    const glm::vec3 tilt(std::cos(glm::radians(a)) * 10.0f, 0, std::sin(glm::radians(a)) * 10.0f);
    const glm::vec3 base(-0.1f + 0.035f * std::sin(glm::radians(a)), 0.2f, 0.035f * std::cos(glm::radians(a)));
    b.Cylinder(base, 0.014f, 0.26f, colors[i], tilt);
    b.Cone(base + glm::vec3(0, 0.14f, 0), 0.014f, 0.03f, kDark, tilt);
  }
  // A box of markers lying beside it.
  b.Box({0.17f, 0.03f, 0}, {0.22f, 0.06f, 0.28f}, kWhite);
  // The 90 degrees about x lay the markers along z. At y = 0.07 with radius 0.02 they are half
  // sunk into the box, whose top is at 0.06.
  for (int i = 0; i < 4; ++i)
    b.Cylinder({0.1f + 0.045f * static_cast<float>(i), 0.07f, 0}, 0.02f, 0.24f, colors[i], {90, 0, 0});
  return b;
}

ShapeBuilder PencilPack(glm::vec3 accent) {
  ShapeBuilder b(ProductDetail());
  b.Box({0, 0.12f, 0}, {0.4f, 0.24f, 0.06f}, accent);
  b.Box({0, 0.05f, 0.031f}, {0.4f, 0.06f, 0.004f}, kWhite);
  const glm::vec3 colors[] = {kRed, kOrange, kYellow, kGreen, kTeal, kBlue, kPurple, kPink};
  for (int i = 0; i < 8; ++i) {
    const float x = -0.175f + 0.05f * static_cast<float>(i);
    b.Cylinder({x, 0.28f, 0.0f}, 0.018f, 0.12f, colors[i]);
    b.Cone({x, 0.355f, 0.0f}, 0.018f, 0.04f, kTan);
  }
  return b;
}

ShapeBuilder Drum(glm::vec3 accent) {
  ShapeBuilder b(ProductDetail());
  b.Cylinder({0, 0.1f, 0}, 0.2f, 0.2f, accent);
  b.Cylinder({0, 0.202f, 0}, 0.195f, 0.01f, kWhite);
  b.Torus({0, 0.2f, 0}, 0.2f, 0.014f, kSilver);
  b.Torus({0, 0.005f, 0}, 0.2f, 0.014f, kSilver);
  for (int i = 0; i < 6; ++i) {
    // Angle 0 points to the front. Starting at 30 degrees puts a rod on either side of the middle
    // rather than one in front of it.
    const float a = glm::radians(static_cast<float>(i) * 60.0f + 30.0f);
    b.Box({std::sin(a) * 0.202f, 0.1f, std::cos(a) * 0.202f}, {0.015f, 0.18f, 0.015f}, kSilver);
  }
  // Two sticks laid flat and crossed by plus and minus 25 degrees; the second lies 0.005 higher so
  // they do not share a plane.
  b.Cylinder({-0.03f, 0.24f, 0.05f}, 0.012f, 0.38f, kTan, {90, 25, 0});
  b.Cylinder({0.03f, 0.245f, 0.05f}, 0.012f, 0.38f, kTan, {90, -25, 0});
  return b;
}

ShapeBuilder Bongos(glm::vec3 accent) {
  ShapeBuilder b(ProductDetail());
  b.Cylinder({-0.13f, 0.13f, 0}, 0.12f, 0.26f, kBrown);
  b.Cylinder({-0.13f, 0.262f, 0}, 0.118f, 0.01f, kCream);
  b.Torus({-0.13f, 0.255f, 0}, 0.12f, 0.012f, accent);
  b.Cylinder({0.14f, 0.11f, 0}, 0.1f, 0.22f, kBrown);
  b.Cylinder({0.14f, 0.222f, 0}, 0.098f, 0.01f, kCream);
  b.Torus({0.14f, 0.215f, 0}, 0.1f, 0.012f, accent);
  b.Box({0.005f, 0.15f, 0}, {0.06f, 0.04f, 0.04f}, kDarkBrown);
  return b;
}

ShapeBuilder Guitar(glm::vec3 accent) {
  ShapeBuilder b(ProductDetail());
  // Standing on its base, leaning back a little against the shelf.
  ShapeBuilder g(ProductDetail());
  g.Sphere({0, 0.16f, 0}, {0.3f, 0.3f, 0.09f}, accent);
  g.Sphere({0, 0.36f, 0}, {0.23f, 0.22f, 0.09f}, accent);
  g.Cylinder({0, 0.3f, 0.045f}, 0.05f, 0.01f, kDark, {90, 0, 0});
  g.Box({0, 0.16f, 0.046f}, {0.12f, 0.025f, 0.01f}, kDarkBrown);
  g.Box({0, 0.56f, 0.01f}, {0.05f, 0.36f, 0.03f}, kBrown);
  g.Box({0, 0.77f, 0.01f}, {0.08f, 0.1f, 0.03f}, kDarkBrown);
  // The guitar is built upright and tilted as a whole. The turn is about the origin at its foot,
  // so the base stays put while the head, at 0.82, moves back by about 0.14.
  b.Append(g, ShapeBuilder::Place({0, 0, 0}, {-10, 0, 0}));
  return b;
}

ShapeBuilder ElectricGuitar(glm::vec3) {
  ShapeBuilder b(ProductDetail());
  ShapeBuilder g(ProductDetail());
  g.Sphere({0, 0.17f, 0}, {0.32f, 0.28f, 0.07f}, kBlue);
  g.Box({-0.08f, 0.32f, 0}, {0.07f, 0.16f, 0.07f}, kBlue, {0, 0, 20});
  g.Box({0.08f, 0.3f, 0}, {0.07f, 0.12f, 0.07f}, kBlue, {0, 0, -25});
  g.Box({0, 0.17f, 0.036f}, {0.16f, 0.1f, 0.006f}, kWhite);
  g.Box({0, 0.56f, 0.0f}, {0.045f, 0.42f, 0.03f}, kTan);
  g.Box({0, 0.8f, 0.0f}, {0.07f, 0.1f, 0.03f}, kDark);
  b.Append(g, ShapeBuilder::Place({0, 0, 0}, {-10, 0, 0}));
  return b;
}

ShapeBuilder RingBox(glm::vec3 accent) {
  ShapeBuilder b(ProductDetail());
  b.Box({-0.13f, 0.06f, 0}, {0.18f, 0.12f, 0.18f}, accent);
  b.Box({-0.13f, 0.124f, 0}, {0.16f, 0.01f, 0.16f}, kWhite);
  b.Box({-0.13f, 0.2f, -0.1f}, {0.18f, 0.16f, 0.03f}, accent, {-15, 0, 0});
  b.Torus({-0.13f, 0.18f, 0.0f}, 0.045f, 0.012f, kGold, {80, 0, 0});
  b.Sphere({-0.13f, 0.235f, 0.01f}, glm::vec3(0.05f), kGem);
  // A necklace on a small bust.
  b.Cone({0.14f, 0.17f, 0}, 0.12f, 0.34f, kDark);
  b.Sphere({0.14f, 0.33f, 0}, {0.12f, 0.08f, 0.08f}, kDark);
  b.Torus({0.14f, 0.24f, 0.01f}, 0.075f, 0.012f, kGold, {20, 0, 0});
  b.Sphere({0.14f, 0.2f, 0.08f}, {0.05f, 0.06f, 0.03f}, kPink);
  return b;
}

ShapeBuilder GemCase(glm::vec3 accent) {
  ShapeBuilder b(ProductDetail());
  b.Box({0, 0.04f, 0}, {0.5f, 0.08f, 0.28f}, kWhite);
  b.Box({0, 0.082f, 0}, {0.46f, 0.006f, 0.24f}, accent);
  const glm::vec3 gems[] = {kGem, kPink, kGreen, kRed, kPurple};
  for (int i = 0; i < 5; ++i) {
    const float x = -0.18f + 0.09f * static_cast<float>(i);
    // A cone turned upside down spans 0.09 to 0.19 and the flat one above it 0.19 to 0.22. Base to
    // base they form a cut stone.
    b.Cone({x, 0.14f, 0.02f}, 0.04f, 0.1f, gems[i], {180, 0, 0});
    b.Cone({x, 0.205f, 0.02f}, 0.04f, 0.03f, Lighter(gems[i], 0.3f));
  }
  b.Torus({0, 0.1f, -0.07f}, 0.06f, 0.012f, kGold, {60, 0, 0});
  return b;
}

ShapeBuilder WristWatch(glm::vec3 accent) {
  ShapeBuilder b(ProductDetail());
  // Strap, case, dial and hands follow each other towards the front: the case ends at z = 0.07,
  // the dial at 0.073 and the hands at 0.077.
  auto watch = [&](float x, glm::vec3 strap) {
    b.Box({x, 0.1f, -0.02f}, {0.12f, 0.2f, 0.12f}, kCream);  // the little pillow
    b.Torus({x, 0.14f, -0.02f}, 0.075f, 0.022f, strap, {90, 0, 0});
    b.Cylinder({x, 0.14f, 0.055f}, 0.06f, 0.03f, kGold, {90, 0, 0});
    b.Cylinder({x, 0.14f, 0.071f}, 0.05f, 0.004f, kWhite, {90, 0, 0});
    b.Box({x, 0.155f, 0.075f}, {0.006f, 0.035f, 0.004f}, kDark);
    // The hand is 0.026 long and shifted by 0.012, so it starts at the middle of the dial and
    // points to one side.
    b.Box({x + 0.012f, 0.14f, 0.075f}, {0.026f, 0.006f, 0.004f}, kDark);
  };
  watch(-0.14f, accent);
  watch(0.14f, kDarkBrown);
  return b;
}

ShapeBuilder AlarmClock(glm::vec3 accent) {
  ShapeBuilder b(ProductDetail());
  b.Cylinder({0, 0.18f, 0}, 0.14f, 0.1f, accent, {90, 0, 0});
  b.Cylinder({0, 0.18f, 0.051f}, 0.115f, 0.005f, kWhite, {90, 0, 0});
  b.Box({0, 0.21f, 0.056f}, {0.012f, 0.07f, 0.004f}, kDark);
  b.Box({0.025f, 0.18f, 0.056f}, {0.05f, 0.01f, 0.004f}, kDark);
  b.Sphere({-0.09f, 0.33f, 0}, {0.1f, 0.08f, 0.1f}, kGold);
  b.Sphere({0.09f, 0.33f, 0}, {0.1f, 0.08f, 0.1f}, kGold);
  b.Cylinder({-0.08f, 0.03f, 0}, 0.015f, 0.08f, kDark, {0, 0, 20});
  b.Cylinder({0.08f, 0.03f, 0}, 0.015f, 0.08f, kDark, {0, 0, -20});
  return b;
}

ShapeBuilder FoldedShirts(glm::vec3 accent) {
  ShapeBuilder b(ProductDetail());
  const glm::vec3 colors[] = {accent, kWhite, kTeal, kYellow};
  for (int i = 0; i < 4; ++i) {
    // Shirts 0.065 thick lie 0.07 apart; the gap of 0.005 leaves a dark line between them.
    const float y = 0.035f + 0.07f * static_cast<float>(i);
    b.Box({0, y, 0}, {0.42f, 0.065f, 0.28f}, colors[i]);
    b.Box({0, y + 0.02f, 0.12f}, {0.12f, 0.03f, 0.05f}, Lighter(colors[i], 0.4f));  // collar
  }
  return b;
}

ShapeBuilder FoldedPants(glm::vec3) {
  ShapeBuilder b(ProductDetail());
  const glm::vec3 colors[] = {kDenim, kNavy, kTan, kDenim};
  for (int i = 0; i < 4; ++i) {
    const float y = 0.035f + 0.07f * static_cast<float>(i);
    b.Box({0, y, 0}, {0.44f, 0.065f, 0.26f}, colors[i]);
    b.Box({0, y, 0.131f}, {0.02f, 0.05f, 0.004f}, Darker(colors[i], 0.3f));
  }
  return b;
}

ShapeBuilder GiftBox(glm::vec3 accent) {
  ShapeBuilder b(ProductDetail());
  b.Box({0, 0.14f, 0}, {0.3f, 0.28f, 0.26f}, accent);
  // The ribbons run through the box and are 0.005 larger than it, so they show as thin bands on
  // the faces they cross.
  b.Box({0, 0.14f, 0}, {0.06f, 0.285f, 0.265f}, kYellow);
  b.Box({0, 0.14f, 0}, {0.305f, 0.285f, 0.06f}, kYellow);
  b.Sphere({0, 0.3f, 0}, {0.12f, 0.06f, 0.08f}, kYellow);
  return b;
}

using ProductRecipe = ShapeBuilder (*)(glm::vec3);

// The labels are lookup keys compared letter by letter, odd spellings included: a label written
// differently from its line here gets the gift box. The list is never empty, so a caller can
// always pick a product.
std::vector<ProductRecipe> RecipesFor(const std::string& label) {
  if (label == "FOOD") return {CerealBoxes, SoupCans, JuiceBottles, FruitCrate};
  if (label == "BURGER") return {Burger, FriesAndSoda};
  if (label == "BOOK") return {BookStack, BookRow};
  if (label == "PEN") return {PenCup, PencilPack};
  if (label == "DRUM") return {Drum, Bongos};
  if (label == "GUITER") return {Guitar, ElectricGuitar};
  if (label == "JWELRY") return {RingBox, GemCase};
  if (label == "WATCH") return {WristWatch, AlarmClock};
  if (label == "SHIRT") return {FoldedShirts};
  if (label == "PANT") return {FoldedPants};
  return {GiftBox};
}

// Grows each time Products builds a set, and is never cleared.
std::vector<tr::MeshPtr>& AllProductList() {
  static std::vector<tr::MeshPtr> all;
  return all;
}

// --- decorative stock for the upper steps of a shelf ---------------------------
// Small low-poly items in the department's kind, each about 0.2 deep.

void StockItem(ShapeBuilder& b, const std::string& label, glm::vec3 accent, Dice& d, glm::vec3 at, float yaw) {
  // The choice is weighted towards the department: two of the seven entries derive from its
  // accent.
  const glm::vec3 mixes[] = {accent, Lighter(accent, 0.45f), kWhite, kYellow, kTeal, kRed, kBlue};
  const glm::mat4 place = ShapeBuilder::Place(at, {0, yaw, 0});
  // Built around its own origin with few sides, then moved and turned as one piece by the Append
  // at the end. A long shelf carries dozens of these.
  ShapeBuilder s(Detail::Low);
  if (label == "BOOK") {
    float x = -0.22f;
    // Each turn moves x by at least 0.048, so the loop ends. The last book may start just below
    // 0.2 and so reach 0.28 at most.
    while (x < 0.2f) {
      const float w = d.Range(0.04f, 0.08f);
      const float h = d.Range(0.2f, 0.3f);
      s.Box({x + w * 0.5f, h * 0.5f, 0}, {w, h, 0.18f}, d.Pick(mixes));
      x += w + 0.008f;
    }
  } else if (label == "FOOD" || label == "BURGER") {
    if (d.Next() < 0.5f) {
      s.Box({-0.11f, 0.15f, 0}, {0.2f, 0.3f, 0.1f}, d.Pick(mixes));
      s.Box({0.11f, 0.15f, 0}, {0.2f, 0.3f, 0.1f}, d.Pick(mixes));
    } else {
      // Drawn once, outside the loop, so that the three packs match; the two boxes of the other
      // branch draw a colour each.
      const glm::vec3 c = d.Pick(mixes);
      for (int i = 0; i < 3; ++i) {
        s.Box({-0.15f + 0.15f * static_cast<float>(i), 0.07f, 0}, {0.12f, 0.14f, 0.12f}, c);
        s.Box({-0.15f + 0.15f * static_cast<float>(i), 0.07f, 0.061f}, {0.12f, 0.05f, 0.004f}, kWhite);
      }
    }
  } else if (label == "PEN") {
    for (int i = 0; i < 3; ++i)
      s.Box({-0.14f + 0.14f * static_cast<float>(i), 0.02f + 0.0f, 0}, {0.12f, 0.04f, 0.17f}, d.Pick(mixes));
    s.Box({0.0f, 0.06f, 0}, {0.36f, 0.04f, 0.17f}, d.Pick(mixes));
  } else if (label == "DRUM" || label == "GUITER") {
    s.Box({-0.1f, 0.12f, 0}, {0.2f, 0.24f, 0.14f}, kDark);
    s.Box({-0.1f, 0.12f, 0.071f}, {0.14f, 0.14f, 0.004f}, kGrey);
    s.Box({0.13f, 0.03f, 0}, {0.2f, 0.06f, 0.16f}, d.Pick(mixes));
    s.Box({0.13f, 0.09f, 0}, {0.2f, 0.06f, 0.16f}, d.Pick(mixes));
  } else if (label == "SHIRT" || label == "PANT") {
    for (int i = 0; i < 3; ++i) s.Box({0, 0.03f + 0.055f * static_cast<float>(i), 0}, {0.36f, 0.05f, 0.18f}, d.Pick(mixes));
  } else {
    // Jewellery and watches: little boxes with a gold lid.
    for (int i = 0; i < 3; ++i) {
      const float x = -0.14f + 0.14f * static_cast<float>(i);
      s.Box({x, 0.05f, 0}, {0.11f, 0.1f, 0.11f}, d.Pick(mixes));
      // The lid is 0.005 wider than its box and overlaps its top, so it reads as a rim.
      s.Box({x, 0.105f, 0}, {0.115f, 0.02f, 0.115f}, kGold);
    }
  }
  b.Append(s, place);
}

// --- characters --------------------------------------------------------------

struct CharacterStyle {
  // The hair colour also dyes several kinds of headwear, such as the cap and the cowboy hat.
  glm::vec3 skin, shirt, pants, hair;
  // Picks a case in CharacterShape, 0 to 10; other numbers get the headphones.
  int hat;  // which headwear
};

ShapeBuilder CharacterShape(const CharacterStyle& s) {
  // The figure stands on y = 0 and faces +z, with its head centre at 1.16.
  ShapeBuilder b(CloseUpDetail());
  // Feet and short legs.
  for (float x : {-0.11f, 0.11f}) {
    b.Sphere({x, 0.05f, 0.04f}, {0.14f, 0.1f, 0.21f}, kDark);
    b.Capsule({x, 0.23f, 0}, 0.09f, 0.36f, s.pants);
  }
  // Body, with a belt line and buttons.
  b.Capsule({0, 0.64f, 0}, 0.28f, 0.66f, s.shirt);
  b.Cylinder({0, 0.43f, 0}, 0.278f, 0.06f, s.pants);
  b.Sphere({0, 0.7f, 0.272f}, glm::vec3(0.035f), kWhite);
  b.Sphere({0, 0.59f, 0.276f}, glm::vec3(0.035f), kWhite);
  // Arms reaching forward to the trolley handle, hands on it.
  for (float x : {-0.29f, 0.29f}) {
    b.Capsule({x, 0.9f, 0.2f}, 0.07f, 0.5f, s.shirt, {80, 0, 0});
    // The hands sit at 0.92 of the arms' distance, 0.267 instead of 0.29, so they turn slightly
    // inwards on the handle.
    b.Sphere({x * 0.92f, 0.96f, 0.42f}, glm::vec3(0.14f), s.skin);
  }
  // A big head with a friendly face.
  b.Sphere({0, 1.16f, 0}, glm::vec3(0.54f), s.skin);
  for (float x : {-0.1f, 0.1f}) {
    b.Sphere({x, 1.2f, 0.232f}, {0.075f, 0.095f, 0.05f}, kWhite);
    // The pupil's front is at z = 0.267 and the white's at 0.257, so the pupil is the one seen.
    b.Sphere({x, 1.195f, 0.252f}, {0.045f, 0.06f, 0.03f}, kDark);
    b.Sphere({x * 1.7f, 1.1f, 0.215f}, {0.085f, 0.055f, 0.03f}, Lighter(kPink, 0.2f));
  }
  b.Box({0, 1.07f, 0.252f}, {0.1f, 0.02f, 0.02f}, Darker(s.skin, 0.55f));
  b.Sphere({0, 1.14f, 0.268f}, {0.065f, 0.065f, 0.05f}, Darker(s.skin, 0.08f));

  // Despite its name this is the centre of the head, not its crown, which lies 0.27 higher. The
  // headwear offsets below are measured from here.
  const glm::vec3 top(0, 1.16f, 0);
  switch (s.hat) {
    case 0:  // cap with a brim to the front
      b.Sphere(top + glm::vec3(0, 0.09f, -0.01f), {0.52f, 0.36f, 0.52f}, s.hair);
      b.Box(top + glm::vec3(0, 0.1f, 0.28f), {0.34f, 0.03f, 0.2f}, s.hair, {-8, 0, 0});
      b.Sphere(top + glm::vec3(0, 0.27f, 0), glm::vec3(0.06f), kWhite);
      break;
    case 1:  // beanie with a pompom
      b.Sphere(top + glm::vec3(0, 0.1f, -0.01f), {0.53f, 0.4f, 0.53f}, s.hair);
      b.Cylinder(top + glm::vec3(0, 0.06f, -0.01f), 0.262f, 0.08f, kWhite);
      b.Sphere(top + glm::vec3(0, 0.32f, 0), glm::vec3(0.14f), kWhite);
      break;
    case 2:  // top hat
      b.Cylinder(top + glm::vec3(0, 0.2f, 0), 0.34f, 0.03f, kDark);
      b.Cylinder(top + glm::vec3(0, 0.38f, 0), 0.2f, 0.36f, kDark);
      b.Cylinder(top + glm::vec3(0, 0.26f, 0), 0.205f, 0.07f, s.hair);
      break;
    case 3:  // bob haircut
      b.Sphere(top + glm::vec3(0, 0.06f, -0.05f), {0.56f, 0.5f, 0.54f}, s.hair);
      b.Box(top + glm::vec3(0, 0.17f, 0.2f), {0.4f, 0.1f, 0.1f}, s.hair, {20, 0, 0});
      break;
    case 4:  // ponytail
      b.Sphere(top + glm::vec3(0, 0.07f, -0.04f), {0.53f, 0.44f, 0.52f}, s.hair);
      b.Sphere(top + glm::vec3(0, 0.05f, -0.3f), {0.14f, 0.14f, 0.14f}, kPink);
      b.Capsule(top + glm::vec3(0, -0.1f, -0.36f), 0.09f, 0.36f, s.hair, {-15, 0, 0});
      break;
    case 5:  // spiky hair
      for (int i = 0; i < 7; ++i) {
        // Seven steps of 51.4 degrees make 359.8, a full circle as far as the eye can tell.
        const float a = glm::radians(static_cast<float>(i) * 51.4f);
        const glm::vec3 p = top + glm::vec3(std::sin(a) * 0.13f, 0.2f, std::cos(a) * 0.13f - 0.03f);
        // The tilt follows the spike's place on the circle so that it leans outwards: at angle 0
        // it stands in front and leans 25 degrees forward.
        b.Cone(p, 0.08f, 0.24f, s.hair, {std::cos(a) * 25.0f, 0, -std::sin(a) * 25.0f});
      }
      b.Sphere(top + glm::vec3(0, 0.1f, -0.03f), {0.5f, 0.34f, 0.5f}, s.hair);
      break;
    case 6:  // cowboy hat
      b.Torus(top + glm::vec3(0, 0.16f, 0), 0.3f, 0.05f, s.hair);
      b.Cylinder(top + glm::vec3(0, 0.16f, 0), 0.31f, 0.02f, s.hair);
      b.Cylinder(top + glm::vec3(0, 0.3f, 0), 0.17f, 0.24f, s.hair);
      b.Cylinder(top + glm::vec3(0, 0.22f, 0), 0.175f, 0.05f, kDarkBrown);
      break;
    case 7:  // chef hat
      b.Cylinder(top + glm::vec3(0, 0.25f, 0), 0.2f, 0.2f, kWhite);
      b.Sphere(top + glm::vec3(0, 0.4f, 0), {0.46f, 0.24f, 0.46f}, kWhite);
      b.Sphere(top + glm::vec3(0, 0.0f, -0.08f), {0.52f, 0.4f, 0.46f}, s.hair);
      break;
    case 8:  // curly puff of hair
      b.Sphere(top + glm::vec3(0, 0.14f, -0.05f), {0.7f, 0.56f, 0.66f}, s.hair);
      break;
    case 9:  // bunny ears headband
      b.Sphere(top + glm::vec3(0, 0.06f, -0.04f), {0.52f, 0.42f, 0.52f}, s.hair);
      for (float x : {-0.1f, 0.1f}) {
        // x is also the side: 0.1 gives -8 degrees and -0.1 gives 8, so both ears lean outwards.
        b.Capsule(top + glm::vec3(x, 0.4f, -0.02f), 0.06f, 0.36f, kWhite, {0, 0, x * -80.0f});
        b.Capsule(top + glm::vec3(x, 0.4f, 0.0f), 0.035f, 0.26f, kPink, {0, 0, x * -80.0f});
      }
      break;
    case 10:  // horned helmet
      b.Sphere(top + glm::vec3(0, 0.08f, 0), {0.54f, 0.44f, 0.54f}, kGrey);
      b.Torus(top + glm::vec3(0, 0.04f, 0), 0.26f, 0.03f, kGold);
      for (float x : {-1.0f, 1.0f})
        b.Cone(top + glm::vec3(x * 0.3f, 0.22f, 0), 0.06f, 0.26f, kCream, {0, 0, x * -50.0f});
      break;
    // char12 has hat 11 and lands here, as would any number without a case of its own, so no
    // character is left without headwear.
    default:  // headphones over short hair
      b.Sphere(top + glm::vec3(0, 0.08f, -0.04f), {0.52f, 0.4f, 0.52f}, s.hair);
      b.Torus(top + glm::vec3(0, 0.02f, 0), 0.27f, 0.025f, kDark, {0, 0, 90});
      for (float x : {-0.27f, 0.27f}) b.Cylinder(top + glm::vec3(x, 0.0f, 0), 0.09f, 0.07f, kRed, {0, 0, 90});
      break;
  }
  return b;
}

// char1 ... char12; char12 is the default look every player starts with.
const CharacterStyle kCharacters[StoreLooks::kCharacterCount] = {
    {Rgb(255, 214, 180), kRed, kNavy, kRed, 0},                              // char1: red cap
    {Rgb(236, 188, 150), kYellow, kDenim, kPurple, 1},                       // char2: beanie
    {Rgb(198, 140, 100), kWhite, kDark, kRed, 2},                            // char3: top hat
    {Rgb(255, 220, 190), kPink, kDenim, Rgb(120, 72, 40), 3},                // char4: bob
    {Rgb(240, 195, 160), kTeal, kNavy, Rgb(250, 210, 90), 4},                // char5: ponytail
    {Rgb(255, 214, 180), kOrange, kDark, kGreen, 5},                         // char6: spiky
    {Rgb(210, 160, 120), Rgb(120, 180, 230), kDenim, kBrown, 6},             // char7: cowboy
    {Rgb(255, 222, 196), kWhite, kDark, Rgb(90, 60, 40), 7},                 // char8: chef
    {Rgb(150, 100, 70), kGreen, kNavy, Rgb(40, 30, 30), 8},                  // char9: curls
    {Rgb(255, 218, 200), kPurple, kPink, Rgb(250, 220, 120), 9},             // char10: bunny ears
    {Rgb(232, 186, 150), Rgb(170, 90, 60), kDarkBrown, Rgb(200, 110, 50), 10},  // char11: helmet
    {Rgb(255, 214, 180), kBlue, kNavy, Rgb(110, 70, 45), 11},                // char12: headphones
};

}  // namespace

namespace StoreLooks {

const tr::MaterialPtr& Palette() { return StorePalette::Material(); }

// --- floor -------------------------------------------------------------------

tr::MeshPtr Floor(glm::vec2 size, float tile) {
  return Cached(fmt::format("floor {} {} {}", size.x, size.y, tile), [&] {
    // The texture shows two by two tiles, so one repeat covers twice the tile size: 4 m for tiles
    // of 2 m.
    const float cell = tile * 2.0f;
    const float x0 = -size.x * 0.5f, z0 = -size.y * 0.5f;
    const glm::vec3 up(0, 1, 0);
    if (tr::RenderSettings::lowDetail) {
      // The software path draws the tiles in the shader from the texture
      // coordinates, which may run past 1: one quad for the whole floor.
      const float u1 = size.x / cell, v1 = size.y / cell;
      std::vector<tr::Vertex> v = {{{x0, 0, z0}, up, {0, 0}},
                                   {{x0, 0, -z0}, up, {0, v1}},
                                   {{-x0, 0, -z0}, up, {u1, v1}},
                                   {{-x0, 0, z0}, up, {u1, 0}}};
      // The corners are listed counter-clockwise as seen from above, which matches the upward
      // normal; the grid below keeps this order.
      return std::make_shared<tr::Mesh>(std::move(v), std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}, "Floor");
    }
    // One quad per two by two tiles, each showing the whole texture, so a
    // small texture covers the floor without wrapping.
    const int nx = std::max(1, static_cast<int>(std::ceil(size.x / cell)));
    // Rounded up so that a part cell still gets its quad. A 40 by 60 floor with cells of 4 needs
    // 10 by 15, so 150 quads, 600 vertices and 900 indices.
    const int nz = std::max(1, static_cast<int>(std::ceil(size.y / cell)));
    std::vector<tr::Vertex> v;
    std::vector<std::uint32_t> idx;
    v.reserve(static_cast<std::size_t>(nx * nz * 4));
    idx.reserve(static_cast<std::size_t>(nx * nz * 6));
    for (int iz = 0; iz < nz; ++iz)
      for (int ix = 0; ix < nx; ++ix) {
        const float ax = x0 + static_cast<float>(ix) * cell, az = z0 + static_cast<float>(iz) * cell;
        // The last column and row are cut at the floor's edge. On a width of 10 with cells of 4
        // the columns start at -5, -1 and 3, and the last one ends at 5 instead of 7.
        const float bx = std::min(ax + cell, -x0), bz = std::min(az + cell, -z0);
        // A cut cell shows only its share of the texture, 0.5 in that example, so its tiles keep
        // their size instead of being squeezed.
        const float u1 = (bx - ax) / cell, v1 = (bz - az) / cell;
        // Taken before the four vertices are added, as the indices below count from the first of
        // them.
        const auto base = static_cast<std::uint32_t>(v.size());
        v.push_back({{ax, 0, az}, up, {0, 0}});
        v.push_back({{ax, 0, bz}, up, {0, v1}});
        v.push_back({{bx, 0, bz}, up, {u1, v1}});
        v.push_back({{bx, 0, az}, up, {u1, 0}});
        idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
      }
    auto mesh = std::make_shared<tr::Mesh>(std::move(v), std::move(idx), "Floor");
    return mesh;
  });
}

tr::MaterialPtr FloorMaterial(const StoreLook& look) {
  static std::map<std::string, tr::MaterialPtr> cache;
  // A software rasteriser draws the same tiles from their colours in the
  // shader: no texture read per pixel.
  const bool software = tr::RenderSettings::lowDetail;
  // The tile size is not in the key because it lives in the mesh's texture coordinates. The suffix
  // keeps the shader version apart from the textured one.
  const std::string key = ColorKey(look.floorColor) + ColorKey(look.floorAltColor) + ColorKey(look.groutColor) +
                          (software ? " tiles" : "");
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  if (software) {
    auto material = tr::Material::Create("Lit");
    material->name = "Floor";
    material->EnableKeyword("_TILES_ON");
    material->SetColor("_TileColor", glm::vec4(look.floorColor, 1.0f));
    material->SetColor("_TileAltColor", glm::vec4(look.floorAltColor, 1.0f));
    material->SetColor("_GroutColor", glm::vec4(look.groutColor, 1.0f));
    // Nothing lies under the floor, and what lies on it (shadows, rings) is
    // drawn with an offset towards the eye: its depth is never needed.
    material->SetInt("_ZWrite", 0);
    return cache.emplace(key, material).first->second;
  }
  // Two by two tiles in a checker, with grout lines and a soft bevel.
  constexpr int kTexels = 128;
  constexpr int kTile = kTexels / 2;
  auto texture = std::make_shared<tr::Texture>(kTexels, kTexels);
  texture->mipmaps = true;
  for (int y = 0; y < kTexels; ++y)
    for (int x = 0; x < kTexels; ++x) {
      const int tx = x / kTile, ty = y / kTile;
      const int lx = x % kTile, ly = y % kTile;
      // Tiles (0,0) and (1,1) take the first colour and the other two the second, so the checker
      // continues from one repeat to the next.
      glm::vec3 c = (tx + ty) % 2 == 0 ? look.floorColor : look.floorAltColor;
      // The distance in texels to the nearest side of the tile: 0 for lx = 0 and for lx = 63, and
      // 31 at most in the middle.
      const int edge = std::min(std::min(lx, kTile - 1 - lx), std::min(ly, kTile - 1 - ly));
      // One texel of grout per tile makes a joint two texels wide, for example 63 and 64. The next
      // three, 1 to 3, are lightened by 12% as the bevel.
      if (edge < 1)
        c = look.groutColor;
      else if (edge < 4)
        c = glm::mix(c, glm::vec3(1.0f), 0.12f);
      // Clamped first, because a value outside 0..1 would not fit the byte, then rounded: 0.96
      // becomes 244.8 and so 245.
      auto ch = [](float f) { return static_cast<std::uint8_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f)); };
      texture->SetPixel(x, y, ch(c.r), ch(c.g), ch(c.b), 255);
    }
  // Comes after the last pixel is set, so the texture is announced as changed once and with its
  // full picture.
  texture->MarkChanged();
  auto material = tr::Material::Create("Lit");
  material->name = "Floor";
  material->SetMainTexture(texture);
  return cache.emplace(key, material).first->second;
}

// --- products ----------------------------------------------------------------

const std::vector<tr::MeshPtr>& Products(const std::string& label, glm::vec3 accent) {
  static std::map<std::string, std::vector<tr::MeshPtr>> cache;
  // Products follow their own detail setting, so the key marks that one and not the close-up
  // detail used by Cached.
  const std::string key = label + " " + ColorKey(accent) + (ProductDetail() == Detail::Least ? " least" : "");
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  std::vector<tr::MeshPtr> looks;
  int variant = 0;
  // The order of RecipesFor numbers the variants, so the meshes for FOOD are named "FOOD 0" to
  // "FOOD 3".
  for (ProductRecipe recipe : RecipesFor(label)) {
    looks.push_back(recipe(accent).Build(fmt::format("{} {}", label, variant++)));
    // Reached only when a set is built, so repeated calls for one label and accent add nothing.
    AllProductList().push_back(looks.back());
  }
  // A std::map does not move its entries when others are added, so the returned reference stays
  // valid as more products are made.
  return cache.emplace(key, std::move(looks)).first->second;
}

// A copy of what has been built so far: products first asked for later are not in it.
std::vector<tr::MeshPtr> AllProducts() { return AllProductList(); }

tr::MeshPtr Mannequin(const std::string& label, glm::vec3 accent, bool dressed) {
  return Cached(fmt::format("mannequin {} {} {}", label, ColorKey(accent), dressed), [&] {
    const glm::vec3 body = Rgb(236, 232, 226);
    ShapeBuilder b(CloseUpDetail());
    b.Cylinder({0, 0.04f, 0}, 0.34f, 0.08f, accent);
    b.Torus({0, 0.08f, 0}, 0.32f, 0.025f, kGold);
    b.Cylinder({0, 0.3f, 0}, 0.03f, 0.46f, kSilver);
    b.Sphere({0, 1.52f, 0}, glm::vec3(0.28f), body);
    b.Cylinder({0, 1.35f, 0}, 0.06f, 0.12f, body);
    // Any label but PANT counts as something worn on top.
    const bool shirt = label != "PANT";
    // A dressed figure wears one piece only: the accent on top or denim on the legs. Undressed,
    // both fall back to the body's colour.
    const glm::vec3 top = dressed && shirt ? accent : body;
    const glm::vec3 legs = dressed && !shirt ? kDenim : body;
    b.Capsule({0, 1.02f, 0}, 0.23f, 0.66f, top);
    // The sign of x picks the tilt, so both arms stand away from the body.
    for (float x : {-0.27f, 0.27f}) b.Capsule({x, 1.0f, 0}, 0.06f, 0.5f, top, {0, 0, x > 0 ? 8.0f : -8.0f});
    for (float x : {-0.09f, 0.09f}) b.Capsule({x, 0.62f, 0}, 0.08f, 0.5f, legs);
    if (dressed && shirt) {
      b.Box({0, 1.27f, 0.12f}, {0.2f, 0.06f, 0.08f}, kWhite, {-20, 0, 0});
      for (float y : {1.12f, 1.0f, 0.88f}) b.Sphere({0, y, 0.225f}, glm::vec3(0.035f), kWhite);
    }
    if (dressed && !shirt) {
      b.Cylinder({0, 0.85f, 0}, 0.235f, 0.07f, kDarkBrown);
      b.Box({0, 0.85f, 0.23f}, {0.06f, 0.05f, 0.02f}, kGold);
    }
    return b.Build(dressed ? "Mannequin" : "MannequinTaken");
  });
}

// --- shelves -----------------------------------------------------------------

float ShelfStepHeight() { return 0.22f; }
// Distance from the shelf's middle line to a product's centre. At a width of 1.4 it is 0.51, so a
// product 0.32 deep covers 0.35 to 0.67 of the 0.7 on that side.
float ShelfProductInset(float width) { return width * 0.5f - 0.19f; }

namespace {

std::string ShelfKey(const ShelfLook& l) {
  // Lists each value ShelfShapes reads. The seed is one of them, since two shelves alike in size
  // and colour still differ in their stock.
  return fmt::format("shelf {} {} {} {} {} {}", l.length, l.width, l.height, ColorKey(l.accent), l.firstLabel, l.seed);
}

ShapeBuilder ShelfShapes(const ShelfLook& l) {
  const float length = l.length, width = l.width, height = l.height;
  const glm::vec3 accent = l.accent;
  ShapeBuilder b;
  const float hw = width * 0.5f;
  const float step = ShelfStepHeight();
  const glm::vec3 body = Rgb(246, 244, 240);
  const glm::vec3 light = Lighter(accent, 0.55f);
  // Three steps and the spine, so every level shows from above.
  b.Box({0, step * 0.5f, 0}, {width, step, length}, body);
  for (float s : {-1.0f, 1.0f}) b.Box({s * (hw + 0.005f), 0.08f, 0}, {0.01f, 0.1f, length}, accent);
  // Levels for a shelf 1.4 wide and 1.6 high: the lowest step ends at 0.22, the middle one, 0.73
  // wide, at 0.56, the top one, 0.31 wide, at 0.9, and the spine fills the rest.
  const float midW = width * 0.52f, midTop = step + 0.34f;
  // The upper parts are shorter than the base, which keeps their ends inside the end panels
  // instead of level with them.
  b.Box({0, (step + midTop) * 0.5f, 0}, {midW, midTop - step, length - 0.06f}, light);
  const float topW = width * 0.22f, topTop = midTop + 0.34f;
  b.Box({0, (midTop + topTop) * 0.5f, 0}, {topW, topTop - midTop, length - 0.12f}, body);
  b.Box({0, (topTop + height) * 0.5f, 0}, {0.06f, height - topTop, length - 0.12f}, light);
  b.Box({0, height - 0.04f, 0}, {0.1f, 0.08f, length - 0.1f}, accent);
  // End panels in the department's colour.
  for (float s : {-1.0f, 1.0f}) {
    b.Box({0, height * 0.5f, s * (length * 0.5f - 0.03f)}, {width * 0.3f, height, 0.06f}, accent);
    b.Box({0, step * 0.5f, s * (length * 0.5f + 0.005f)}, {width, step, 0.01f}, accent);
  }
  // Decorative stock on the middle and top steps, both sides.
  Dice d(static_cast<std::uint32_t>(l.seed) + 17u);
  // One generator serves both sides and both steps, so the order of the loops and calls below
  // decides the look. An extra draw anywhere changes the stock after it.
  constexpr float kStockStep = 0.66f;
  // A margin of 0.2 stays free at each end: 6 m gives 5.6 / 0.66 = 8.48, so 8 places. A very short
  // shelf still gets one.
  const int slots = std::max(1, static_cast<int>((length - 0.4f) / kStockStep));
  for (float side : {-1.0f, 1.0f})
    for (int i = 0; i < slots; ++i) {
      // The middle of place i. For 6 m the first is at -2.47 and the last, i = 7, at 2.15.
      const float z = -length * 0.5f + 0.2f + kStockStep * (static_cast<float>(i) + 0.5f);
      // Items are made facing +z; the quarter turn points them to the aisle on their own side.
      const float yaw = side > 0 ? 90.0f : -90.0f;
      // Placed midway between the flanks of the top and middle steps, the open part of the middle
      // step: (0.364 + 0.154) / 2 = 0.26 at a width of 1.4.
      StockItem(b, l.firstLabel, accent, d, {side * (midW * 0.5f + topW * 0.5f) * 0.5f, midTop, z}, yaw);
      // Only places 0, 3, 6 and so on get an item on the top step, moved 0.2 along so that it does
      // not stand right above its neighbour.
      if (i % 3 == 0)
        StockItem(b, l.firstLabel, accent, d, {side * (topW * 0.5f + 0.03f) * 0.5f + side * 0.02f, topTop, z + 0.2f},
                  yaw);
    }
  return b;
}

tr::MeshPtr BuildShelf(const ColouredShapes& shapes) {
  // A shelf runs the length of an aisle and is mostly outside the view:
  // its stock is drawn in 2 m runs, those in view only.
  tr::MeshPtr mesh = shapes.Build("Shelf");
  mesh->SplitForCulling(2.0f);
  return mesh;
}

}  // namespace

tr::MeshPtr Shelf(const ShelfLook& look) {
  // Uses the same key as Shelves, so a shelf made by either function is found by the other.
  return Cached(ShelfKey(look), [&] { return BuildShelf(ShelfShapes(look).Colour()); });
}

// Gives one mesh per look, in the order of the input. The first loop sorts out cached and repeated
// looks, the second step builds the remaining ones in parallel, and the last loop hands them out
// and fills the cache.
std::vector<tr::MeshPtr> Shelves(const std::vector<ShelfLook>& looks) {
  std::vector<tr::MeshPtr> meshes(looks.size());
  // The shapes and their palette colours on this thread, shelf by shelf as
  // one by one would add them; the meshes side by side.
  struct Job {
    std::string key;
    ColouredShapes shapes;
    std::vector<std::size_t> shelves;  // those with this key
  };
  std::vector<Job> jobs;
  auto& cache = LookCache();
  for (std::size_t i = 0; i < looks.size(); ++i) {
    // Made with CacheKey, as this function looks in the map itself instead of going through
    // Cached.
    std::string key = CacheKey(ShelfKey(looks[i]));
    if (auto it = cache.find(key); it != cache.end()) {
      meshes[i] = it->second;
      continue;
    }
    // A look that repeats within this batch is not in the cache yet, so it is sought among the
    // jobs; otherwise it would be built twice.
    auto same = std::find_if(jobs.begin(), jobs.end(), [&](const Job& j) { return j.key == key; });
    if (same != jobs.end()) {
      same->shelves.push_back(i);
      continue;
    }
    jobs.push_back({std::move(key), ShelfShapes(looks[i]).Colour(), {i}});
  }
  // Sized in advance so that each worker writes only to its own slot and needs no lock.
  std::vector<tr::MeshPtr> built(jobs.size());
  tr::ParallelFor(jobs.size(), [&](std::size_t k) { built[k] = BuildShelf(jobs[k].shapes); });
  for (std::size_t k = 0; k < jobs.size(); ++k) {
    // The mesh must be handed out before the next line moves it into the cache, which leaves
    // built[k] empty.
    for (std::size_t i : jobs[k].shelves) meshes[i] = built[k];
    cache.emplace(std::move(jobs[k].key), std::move(built[k]));
  }
  return meshes;
}

tr::MeshPtr SignBoard(glm::vec3 accent) {
  return Cached("sign " + ColorKey(accent), [&] {
    ShapeBuilder b;
    b.Box({0, 0, 0.02f}, {1.96f, 0.56f, 0.04f}, kWhite);
    // The accent panel reaches to z = -0.025, past the white board that starts at 0, so -z is the
    // face. The board is 0.05 larger on each side and forms the frame.
    b.Box({0, 0, 0}, {1.86f, 0.46f, 0.05f}, accent);
    // The rods run from 0.25 to 0.85 above the board's centre, the lower end hidden behind its top
    // edge at 0.28.
    for (float x : {-0.7f, 0.7f}) b.Cylinder({x, 0.55f, 0.02f}, 0.012f, 0.6f, kGrey);
    return b.Build("Sign");
  });
}

tr::MeshPtr Wall(glm::vec3 size, const StoreLook& look) {
  return Cached(fmt::format("wall {} {} {} {}{}", size.x, size.y, size.z, ColorKey(look.wallColor),
                            ColorKey(look.trimColor)),
                [&] {
                  ShapeBuilder b;
                  b.Box({0, size.y * 0.5f, 0}, size, look.wallColor);
                  // The bands are 0.02 larger than the wall, so they stand out by 0.01 on each
                  // side and show from both faces. The height stays as it was.
                  const glm::vec3 skin = size + glm::vec3(0.02f, 0.0f, 0.02f);
                  b.Box({0, 0.12f, 0}, {skin.x, 0.24f, skin.z}, Darker(look.trimColor, 0.25f));
                  b.Box({0, 1.25f, 0}, {skin.x, 0.3f, skin.z}, look.trimColor);
                  b.Box({0, 1.5f, 0}, {skin.x, 0.08f, skin.z}, kWhite);
                  b.Box({0, size.y - 0.06f, 0}, {skin.x + 0.04f, 0.12f, skin.z + 0.04f}, kWhite);
                  return b.Build("Wall");
                });
}

// --- checkout ------------------------------------------------------------------

tr::MeshPtr Counter(const StoreLook& look) {
  return Cached("counter " + ColorKey(look.counterColor) + ColorKey(look.trimColor), [&] {
    ShapeBuilder b;
    const glm::vec3 c = look.counterColor;
    b.Box({0, 0.42f, 0}, {1.0f, 0.84f, 2.6f}, kWhite);
    // Like the stripe below it, 0.02 larger than the white body, so it shows on all four sides.
    b.Box({0, 0.1f, 0}, {1.02f, 0.2f, 2.62f}, c);
    b.Box({0, 0.62f, 0}, {1.02f, 0.1f, 2.62f}, c);
    b.Box({0, 0.87f, 0}, {1.06f, 0.06f, 2.66f}, kLightGrey);
    b.Box({0.05f, 0.91f, 0.35f}, {0.7f, 0.03f, 1.7f}, kDark);
    // The rollers mark the two ends of the belt, which is centred at 0.35 and 1.7 long: -0.5 and
    // 1.2.
    for (float z : {-0.5f, 1.2f}) b.Cylinder({0.05f, 0.91f, z}, 0.03f, 0.7f, kGrey, {0, 0, 90});
    // The till and its screen.
    b.Box({0.15f, 1.02f, -0.9f}, {0.42f, 0.24f, 0.4f}, kDark);
    b.Box({0.15f, 1.15f, -0.9f}, {0.36f, 0.04f, 0.3f}, kGrey);
    b.Box({0.15f, 1.32f, -1.0f}, {0.34f, 0.24f, 0.04f}, Rgb(120, 210, 240), {-20, 0, 0});
    // A larger dark plate just behind the screen with the same tilt, so it shows as a frame around
    // it.
    b.Box({0.15f, 1.32f, -1.02f}, {0.38f, 0.28f, 0.03f}, kDark, {-20, 0, 0});
    // A candy rack at the near end.
    b.Box({-0.3f, 1.05f, -1.05f}, {0.3f, 0.3f, 0.3f}, c);
    const glm::vec3 candy[] = {kYellow, kGreen, kPink, kBlue, kOrange, kPurple};
    // Two rows of three: i % 3 is the column and i / 3 the row, so candy 4 stands in column 1 of
    // row 1.
    for (int i = 0; i < 6; ++i)
      b.Sphere({-0.38f + 0.08f * static_cast<float>(i % 3), 1.24f, -1.12f + 0.12f * static_cast<float>(i / 3)},
               glm::vec3(0.08f), candy[i]);
    // The lane pole with its light box.
    b.Cylinder({-0.42f, 1.5f, 1.15f}, 0.035f, 1.3f, kGrey);
    b.Box({-0.42f, 2.25f, 1.15f}, {0.5f, 0.36f, 0.14f}, c);
    // Smaller in height and width but 0.01 deeper than the coloured box, so the white shows on
    // both faces inside a coloured rim.
    b.Box({-0.42f, 2.25f, 1.15f}, {0.42f, 0.28f, 0.15f}, kWhite);
    return b.Build("Counter");
  });
}

tr::MeshPtr Arrow() {
  return Cached("arrow", [] {
    ShapeBuilder b;
    // Turned upside down, the cone has its tip at y = 0, so the arrow's origin is the point it
    // shows to.
    b.Cone({0, 0.18f, 0}, 0.26f, 0.36f, kGreen, {180, 0, 0});
    b.Box({0, 0.52f, 0}, {0.16f, 0.34f, 0.16f}, kGreen);
    b.Cone({0, 0.2f, 0}, 0.2f, 0.28f, Lighter(kGreen, 0.3f), {180, 0, 0});
    return b.Build("Arrow");
  });
}

tr::MeshPtr FloorArrow() {
  return Cached("floor-arrow", [] {
    ShapeBuilder b;
    b.Box({0, 0.03f, -0.2f}, {0.22f, 0.06f, 0.6f}, kGreen);
    // The 90 degrees about x make the cone point to +z. It spans 0.05 to 0.45 and so overlaps the
    // shaft, which ends at 0.1.
    b.Cone({0, 0.03f, 0.25f}, 0.3f, 0.4f, kGreen, {90, 0, 0});
    b.Box({0, 0.065f, -0.2f}, {0.1f, 0.01f, 0.5f}, kWhite);
    return b.Build("FloorArrow");
  });
}

tr::MeshPtr SpotMarker() {
  return Cached("spot", [] {
    ShapeBuilder b;
    b.Cylinder({0, 0.008f, 0}, 0.6f, 0.016f, Lighter(kGreen, 0.45f));
    b.Torus({0, 0.012f, 0}, 0.58f, 0.04f, kGreen, {0, 0, 0});
    // Spans 0.013 to 0.023, so it rises above the disc, whose top is at 0.016.
    b.Box({0, 0.018f, 0.1f}, {0.16f, 0.01f, 0.36f}, kWhite);
    b.Cone({0, 0.018f, -0.16f}, 0.18f, 0.01f, kWhite, {0, 0, 0});
    return b.Build("Spot");
  });
}

tr::MeshPtr Coin() {
  return Cached("coin", [] {
    ShapeBuilder b;
    // The quarter turn stands the coin on its edge, centred on the origin. Each smaller disc is
    // 0.01 thicker, so it stands out on both faces as a raised ring.
    b.Cylinder({0, 0, 0}, 0.32f, 0.07f, kDarkGold, {90, 0, 0});
    b.Cylinder({0, 0, 0}, 0.28f, 0.08f, kGold, {90, 0, 0});
    b.Cylinder({0, 0, 0}, 0.2f, 0.09f, Lighter(kGold, 0.25f), {90, 0, 0});
    // A five-rayed star struck on both faces.
    for (float z : {-0.047f, 0.047f})
      for (int i = 0; i < 5; ++i) {
        const float a = static_cast<float>(i) * 72.0f;
        const float r = glm::radians(a);
        // The ray is moved outwards along the direction it is turned to: ray 0 points straight up,
        // and the others follow at 72 degrees. Its outer face at 0.053 lies beyond the coin's at
        // 0.045.
        b.Box({-std::sin(r) * 0.06f, std::cos(r) * 0.06f, z}, {0.05f, 0.13f, 0.012f}, kDarkGold, {0, 0, a});
      }
    return b.Build("Coin");
  });
}

tr::MeshPtr Plant() {
  return Cached("plant", [] {
    ShapeBuilder b;
    b.Cylinder({0, 0.22f, 0}, 0.28f, 0.44f, Rgb(214, 120, 80));
    b.Torus({0, 0.44f, 0}, 0.28f, 0.04f, Rgb(190, 100, 70));
    // The four leaf balls overlap and alternate between two greens, so the crown looks like one
    // bush.
    b.Sphere({0, 0.7f, 0}, {0.6f, 0.55f, 0.6f}, kDarkGreen);
    b.Sphere({0.15f, 0.95f, 0.1f}, {0.42f, 0.45f, 0.42f}, kGreen);
    b.Sphere({-0.14f, 1.0f, -0.08f}, {0.38f, 0.42f, 0.38f}, kDarkGreen);
    b.Sphere({0.0f, 1.18f, 0.0f}, {0.3f, 0.34f, 0.3f}, kGreen);
    return b.Build("Plant");
  });
}

tr::MeshPtr Sweeper() {
  return Cached("sweeper", [] {
    ShapeBuilder b;
    // The body spans 0.02 to 0.18, which leaves it just clear of the floor.
    b.Cylinder({0, 0.1f, 0}, 0.35f, 0.16f, kLightGrey);
    b.Cylinder({0, 0.19f, 0}, 0.3f, 0.04f, kTeal);
    b.Box({0, 0.22f, 0.12f}, {0.24f, 0.03f, 0.06f}, kDark);
    b.Sphere({0.1f, 0.24f, -0.1f}, glm::vec3(0.07f), kGreen);
    for (float x : {-0.25f, 0.25f}) b.Cylinder({x, 0.05f, 0.2f}, 0.08f, 0.02f, kGrey);
    return b.Build("Sweeper");
  });
}

tr::MeshPtr EntranceMat() {
  return Cached("mat", [] {
    ShapeBuilder b;
    b.Box({0, 0.01f, 0}, {6.0f, 0.02f, 2.0f}, kRed);
    b.Box({0, 0.015f, 0}, {5.6f, 0.02f, 1.6f}, Rgb(250, 120, 110));
    // Five squares 1 m apart from -2 to 2, turned into diamonds. Their top is at 0.03, over 0.025
    // for the inner mat and 0.02 for the border, so no two layers share a plane.
    for (int i = 0; i < 5; ++i) b.Box({-2.0f + static_cast<float>(i), 0.02f, 0}, {0.5f, 0.02f, 0.5f}, kYellow, {0, 45, 0});
    return b.Build("EntranceMat");
  });
}

// --- trolley -------------------------------------------------------------------

float TrolleyBasketFloor() { return 0.52f; }

tr::MeshPtr Trolley() {
  return Cached("trolley", [] {
    // Thin round legs, wheels and handle: few sides are enough on the
    // software path.
    ShapeBuilder b(CloseUpDetail());
    const float floor = TrolleyBasketFloor();
    const float h = 0.4f, w = 0.64f, l = 0.86f;
    const glm::vec3 basket = kRed, rim = kWhite, frame = kSilver;
    b.Box({0, floor, 0}, {w, 0.03f, l}, Darker(basket, 0.15f));
    for (float s : {-1.0f, 1.0f}) {
      // The panel's outer face is at 0.3325, and the dark slots added below reach 0.335, so they
      // look like openings without a hole in the mesh.
      b.Box({s * w * 0.5f, floor + h * 0.5f, 0}, {0.025f, h, l}, basket);
      b.Box({s * w * 0.5f, floor + h, 0}, {0.05f, 0.04f, l + 0.04f}, rim);
      // Wire slots in the side panels.
      for (int i = 0; i < 4; ++i)
        b.Box({s * (w * 0.5f + 0.013f), floor + h * 0.55f, -0.3f + 0.2f * static_cast<float>(i)},
              {0.004f, h * 0.6f, 0.08f}, Darker(basket, 0.35f));
    }
    for (float s : {-1.0f, 1.0f}) {
      b.Box({0, floor + h * 0.5f, s * l * 0.5f}, {w, h, 0.025f}, basket);
      b.Box({0, floor + h, s * l * 0.5f}, {w + 0.04f, 0.04f, 0.05f}, rim);
    }
    // Legs, base rails and wheels.
    for (float sx : {-1.0f, 1.0f}) {
      b.Box({sx * 0.26f, 0.1f, 0}, {0.03f, 0.03f, l + 0.05f}, frame);
      for (float sz : {-1.0f, 1.0f}) {
        // The leg follows the basket's height: with a floor at 0.52 it runs from about 0.05,
        // inside the wheel, up to 0.52.
        b.Cylinder({sx * 0.26f, floor * 0.55f, sz * 0.36f}, 0.018f, floor * 0.9f, frame);
        // A radius of 0.06 at a height of 0.06 makes the wheel touch the ground. The hub is 0.005
        // wider, so it shows on both sides.
        b.Cylinder({sx * 0.26f, 0.06f, sz * 0.38f}, 0.06f, 0.05f, kDark, {0, 0, 90});
        b.Cylinder({sx * 0.26f, 0.06f, sz * 0.38f}, 0.03f, 0.055f, kLightGrey, {0, 0, 90});
      }
    }
    // The handle at the back, towards the shopper.
    for (float sx : {-1.0f, 1.0f}) b.Cylinder({sx * 0.28f, floor + h + 0.06f, -l * 0.5f - 0.05f}, 0.018f, 0.16f, frame, {-30, 0, 0});
    // The bar lies 0.1 behind the basket's back, at a height of 1.05. The red grip covers its
    // middle 0.4 and is slightly thicker so that it hides the bar.
    b.Cylinder({0, floor + h + 0.13f, -l * 0.5f - 0.1f}, 0.032f, 0.66f, kDark, {0, 0, 90});
    b.Cylinder({0, floor + h + 0.13f, -l * 0.5f - 0.1f}, 0.036f, 0.4f, kRed, {0, 0, 90});
    return b.Build("Trolley");
  });
}

// --- characters ------------------------------------------------------------------

tr::MeshPtr Character(int index) {
  // Numbers start at 1. Anything lower gives the first character and anything higher the last, and
  // as the key is made from the clamped number they share that character's mesh.
  const int i = std::clamp(index, 1, kCharacterCount);
  return Cached(fmt::format("char{}", i), [i] { return CharacterShape(kCharacters[i - 1]).Build(fmt::format("char{}", i)); });
}

CharacterColours CharacterColoursOf(int index) {
  // Clamped as in Character, so the colours belong to the figure shown for the same number.
  const CharacterStyle& s = kCharacters[std::clamp(index, 1, kCharacterCount) - 1];
  return {s.skin, s.shirt, s.pants, s.hair};
}

}  // namespace StoreLooks
