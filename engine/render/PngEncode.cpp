/*
 * Encodes an RGB image to PNG in memory by having stb_image_write pass its output to a callback
 * that appends it to a vector.
 */
#include "engine/render/PngEncode.h"

#include <stb_image_write.h>

namespace tr {

std::vector<std::uint8_t> EncodePng(const std::vector<std::uint8_t>& rgb, int width, int height) {
  std::vector<std::uint8_t> out;
  if (width <= 0 || height <= 0 ||
      rgb.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3u)
    return out;
  auto append = [](void* context, void* data, int size) {
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* p = static_cast<const std::uint8_t*>(data);
    bytes->insert(bytes->end(), p, p + size);
  };
  // Zero means failure; clearing keeps a partly written file from reaching the caller.
  if (stbi_write_png_to_func(append, &out, width, height, 3, rgb.data(), width * 3) == 0) out.clear();
  return out;
}

}  // namespace tr
