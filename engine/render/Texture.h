#pragma once
// Texture: a CPU-side RGBA8 image that the GPU device uploads lazily. Code
// that changes the pixels calls MarkChanged(); the device re-uploads the
// changed texture before its next draw. Textures are shared through
// std::shared_ptr and live as long as their last user.
#include <cstdint>
#include <memory>
#include <vector>

namespace tr {

class Texture {
 public:
  enum class Filter : std::uint8_t { Linear, Nearest };

  Texture(int width, int height);
  // Frees the device's copy, if any.
  ~Texture();
  // A copy holds the same pixels and uploads its own device copy.
  Texture(const Texture& other);
  Texture& operator=(const Texture& other);
  [[nodiscard]] int width() const noexcept { return width_; }
  [[nodiscard]] int height() const noexcept { return height_; }
  // Row-major, top row first, 4 bytes per pixel (r, g, b, a), straight alpha.
  [[nodiscard]] std::vector<std::uint8_t>& pixels() noexcept { return pixels_; }
  [[nodiscard]] const std::vector<std::uint8_t>& pixels() const noexcept { return pixels_; }
  void SetPixel(int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);
  void MarkChanged() noexcept { ++version_; }
  [[nodiscard]] std::uint64_t version() const noexcept { return version_; }
  Filter filter = Filter::Linear;
  bool mipmaps = false;
  // Drawn by the device (RenderDevice::BeginTexture): its pixels live on the
  // device, which never uploads the CPU-side pixels over them.
  bool renderTarget = false;

  // GPU-side handle owned by the render device (0 = not uploaded yet).
  mutable std::uint32_t deviceHandle = 0;
  mutable std::uint64_t uploadedVersion = 0;

 private:
  int width_;
  int height_;
  std::vector<std::uint8_t> pixels_;
  std::uint64_t version_ = 1;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace tr
