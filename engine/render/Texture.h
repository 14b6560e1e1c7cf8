#pragma once
// Texture: a CPU-side RGBA8 image, or a one-channel coverage image (the
// font atlas), that the GPU device uploads lazily. Code that changes the
// pixels calls MarkChanged() (or MarkChanged(x, y, w, h) for a part); the
// device re-uploads what changed before its next draw.
// Textures are shared through std::shared_ptr and live as long as their
// last user.
#include <cstdint>
#include <memory>
#include <vector>

namespace tr {

class Texture {
 public:
  enum class Filter : std::uint8_t { Linear, Nearest };
  // Rgba8: 4 bytes a texel (r, g, b, a), straight alpha. Coverage: 1 byte a
  // texel, its alpha; every texel is white, and the device keeps and
  // samples it as (1, 1, 1, a), a quarter of the memory and of the texels
  // a draw reads.
  enum class Format : std::uint8_t { Rgba8, Coverage };

  Texture(int width, int height, Format format = Format::Rgba8);
  // Frees the device's copy, if any.
  ~Texture();
  // A copy holds the same pixels and uploads its own device copy.
  Texture(const Texture& other);
  Texture& operator=(const Texture& other);
  // Takes the other's pixels and size without copying them; this texture
  // keeps its device copy, uploaded again.
  Texture& operator=(Texture&& other) noexcept;
  [[nodiscard]] int width() const noexcept { return width_; }
  [[nodiscard]] int height() const noexcept { return height_; }
  [[nodiscard]] bool coverageOnly() const noexcept { return format_ == Format::Coverage; }
  [[nodiscard]] std::size_t bytesPerTexel() const noexcept { return coverageOnly() ? 1u : 4u; }
  // Row-major, top row first, bytesPerTexel() bytes a texel.
  [[nodiscard]] std::vector<std::uint8_t>& pixels() noexcept { return pixels_; }
  [[nodiscard]] const std::vector<std::uint8_t>& pixels() const noexcept { return pixels_; }
  // A coverage texture keeps only `a`.
  void SetPixel(int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);
  // The texel's alpha (0 outside the image).
  [[nodiscard]] std::uint8_t AlphaAt(int x, int y) const noexcept;
  void MarkChanged() noexcept {
    ++version_;
    changed_ = {0, 0, width_, height_};
  }
  // Only the rectangle changed: the device uploads just that part.
  void MarkChanged(int x, int y, int width, int height) noexcept;
  // The pixels changed since the last call, as one rectangle (x0, y0
  // inclusive, x1, y1 exclusive; empty when nothing changed), and starts
  // over. For the device.
  struct Rect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    [[nodiscard]] bool empty() const noexcept { return x1 <= x0 || y1 <= y0; }
  };
  Rect TakeChanges() const noexcept;
  [[nodiscard]] std::uint64_t version() const noexcept { return version_; }
  Filter filter = Filter::Linear;
  // Mipmapped; the levels are made on the CPU when the device uploads.
  bool mipmaps = false;
  // Changed while frames are drawn (the font atlas): the device keeps a few
  // copies of it and updates one no queued frame reads.
  bool streaming = false;
  // Drawn by the device (RenderDevice::BeginTexture): its pixels live on the
  // device, which never uploads the CPU-side pixels over them.
  bool renderTarget = false;

  // GPU-side handle owned by the render device (0 = not uploaded yet).
  mutable std::uint32_t deviceHandle = 0;
  mutable std::uint64_t uploadedVersion = 0;

 private:
  int width_;
  int height_;
  Format format_;
  std::vector<std::uint8_t> pixels_;
  std::uint64_t version_ = 1;
  mutable Rect changed_{0, 0, width_, height_};
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace tr
