/*
 * Holds an image's texels on the CPU and tracks which part of them the device has yet to upload.
 * Each marked change raises the version and widens one pending rectangle, which TakeChanges()
 * hands over and empties. Writing a texel marks nothing, so callers follow their writes with
 * MarkChanged().
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <utility>

#include "engine/render/DeviceHooks.h"

namespace tr {

Texture::Texture(int width, int height, Format format)
    : width_(width),
      height_(height),
      format_(format),
      pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * bytesPerTexel(), 0) {}

Texture::~Texture() {
  if (deviceHandle != 0 && DeviceHooks::releaseTexture != nullptr) DeviceHooks::releaseTexture(deviceHandle);
}

// The device handle is left at 0: sharing it would make both destructors release the same one.
Texture::Texture(const Texture& other)
    : filter(other.filter),
      mipmaps(other.mipmaps),
      streaming(other.streaming),
      width_(other.width_),
      height_(other.height_),
      format_(other.format_),
      pixels_(other.pixels_) {}

// A copy of the other's settings and pixels, moved in: the device copy is
// kept and uploads them again.
Texture& Texture::operator=(const Texture& other) {
  if (this != &other) *this = Texture(other);
  return *this;
}

Texture& Texture::operator=(Texture&& other) noexcept {
  if (this != &other) {
    filter = other.filter;
    mipmaps = other.mipmaps;
    streaming = other.streaming;
    width_ = other.width_;
    height_ = other.height_;
    format_ = other.format_;
    pixels_ = std::move(other.pixels_);
    // The source gave up its pixels, so its size drops to zero and SetPixel and AlphaAt reject
    // every coordinate on it.
    other.width_ = other.height_ = 0;
    MarkChanged();
  }
  return *this;
}

void Texture::MarkChanged(int x, int y, int width, int height) noexcept {
  const int x0 = std::max(0, x), y0 = std::max(0, y);
  const int x1 = std::min(width_, x + width), y1 = std::min(height_, y + height);
  // A rectangle wholly outside the image, or an empty one, leaves the version as it was.
  if (x1 <= x0 || y1 <= y0) return;
  ++version_;
  if (changed_.empty()) {
    changed_ = {x0, y0, x1, y1};
    return;
  }
  // One bounding box covers all pending changes: (0, 0, 10, 10) and (20, 20, 30, 30) become (0, 0,
  // 30, 30), unchanged texels included.
  changed_ = {std::min(changed_.x0, x0), std::min(changed_.y0, y0), std::max(changed_.x1, x1),
              std::max(changed_.y1, y1)};
}

Texture::Rect Texture::TakeChanges() const noexcept {
  const Rect r = changed_;
  changed_ = {};
  return r;
}

void Texture::SetPixel(int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
  if (coverageOnly()) {
    pixels_[at] = a;
    return;
  }
  std::uint8_t* p = &pixels_[at * 4u];
  p[0] = r;
  p[1] = g;
  p[2] = b;
  p[3] = a;
}

std::uint8_t Texture::AlphaAt(int x, int y) const noexcept {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
  return coverageOnly() ? pixels_[at] : pixels_[at * 4u + 3u];
}

}  // namespace tr
