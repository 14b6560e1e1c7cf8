/*
 * Builds the app icon in memory from sprite coverage masks and writes it as PNG. DrawIcon lays
 * three layers through Paint, back to front: lip, face, trolley. Later layers cover earlier ones,
 * so the order of the calls decides the picture. RenderIcon checks the size before any pixel is
 * allocated.
 */
#include "app/Icon.h"

#include <fmt/format.h>
#include <stb_image_write.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/ui/Sprite.h"
#include "game/screens/ScreenStyle.h"

namespace app {
namespace {

// Premultiplied-free "over" of `colour` at `coverage` onto an RGBA image.
void Paint(std::vector<std::uint8_t>& rgba, const std::vector<std::uint8_t>& coverage, int size, int dx, int dy,
           int coverageSize, glm::vec4 colour) {
  for (int y = 0; y < coverageSize; ++y)
    for (int x = 0; x < coverageSize; ++x) {
      const int tx = x + dx, ty = y + dy;
      // A layer may hang over the edge: at size 16 the face starts at row -1. Such pixels are
      // dropped before an index is formed from them.
      if (tx < 0 || ty < 0 || tx >= size || ty >= size) continue;
      const float a = colour.a * static_cast<float>(coverage[static_cast<std::size_t>(y * coverageSize + x)]) / 255.0f;
      if (a <= 0.0f) continue;
      std::uint8_t* px = &rgba[static_cast<std::size_t>(ty * size + tx) * 4];
      const float below = static_cast<float>(px[3]) / 255.0f;
      const float out = a + below * (1.0f - a);
      for (int c = 0; c < 3; ++c) {
        // Dividing by the combined alpha keeps edges from darkening: coverage 51 of an opaque
        // colour on a clear pixel stores the full colour with alpha 51. The skip of a zero `a`
        // above keeps this divisor above zero.
        const float mixed = (colour[c] * 255.0f * a + static_cast<float>(px[c]) * below * (1.0f - a)) / out;
        px[c] = static_cast<std::uint8_t>(std::lround(mixed));
      }
      px[3] = static_cast<std::uint8_t>(std::lround(out * 255.0f));
    }
}

}  // namespace

std::vector<std::uint8_t> DrawIcon(int size) {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4, 0);
  const float s = static_cast<float>(size);
  // The game's raised button: a darker lip under the face.
  const int face = static_cast<int>(std::lround(s * 0.92f));
  // At size 100 the face is 92, the margin 4 and the lip 4: the lip plate fills rows 8 to 99, the
  // face rows 0 to 91, so eight rows of lip show.
  const int margin = (size - face) / 2;
  const int lip = std::max(1, static_cast<int>(std::lround(s * 0.04f)));
  const auto plate = tr::sprites::Coverage(tr::SpriteShape::RoundedRect, face, s * 0.2f);
  Paint(rgba, plate, size, margin, margin + lip, face, ScreenStyle::ORANGE_LIP);
  Paint(rgba, plate, size, margin, margin - lip, face, ScreenStyle::ORANGE);
  const int cartSize = static_cast<int>(std::lround(s * 0.7f));
  const auto cart = tr::sprites::Coverage(tr::SpriteShape::Cart, cartSize);
  const int at = (size - cartSize) / 2;
  Paint(rgba, cart, size, at, at - lip, cartSize, ScreenStyle::WHITE);
  return rgba;
}

bool RenderIcon(int size, const std::string& file, std::string& error) {
  if (size < 16 || size > 1024) {
    error = fmt::format("the icon size {} is outside 16 to 1024", size);
    return false;
  }
  const std::vector<std::uint8_t> rgba = DrawIcon(size);
  if (stbi_write_png(file.c_str(), size, size, 4, rgba.data(), size * 4) == 0) {
    error = fmt::format("cannot write the icon {}", file);
    return false;
  }
  return true;
}

}  // namespace app
