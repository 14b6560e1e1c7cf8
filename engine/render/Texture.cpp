#include "engine/render/Texture.h"

#include "engine/render/DeviceHooks.h"

namespace tr {

Texture::Texture(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u, 0) {}

Texture::~Texture() {
  if (deviceHandle != 0 && DeviceHooks::releaseTexture != nullptr) DeviceHooks::releaseTexture(deviceHandle);
}

Texture::Texture(const Texture& other)
    : filter(other.filter), mipmaps(other.mipmaps), width_(other.width_), height_(other.height_),
      pixels_(other.pixels_) {}

Texture& Texture::operator=(const Texture& other) {
  if (this != &other) {
    filter = other.filter;
    mipmaps = other.mipmaps;
    width_ = other.width_;
    height_ = other.height_;
    pixels_ = other.pixels_;
    ++version_;
  }
  return *this;
}

void Texture::SetPixel(int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4u];
  p[0] = r;
  p[1] = g;
  p[2] = b;
  p[3] = a;
}

}  // namespace tr
