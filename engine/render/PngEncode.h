#pragma once
// PNG encoding of 8-bit RGB images in memory.
#include <cstdint>
#include <vector>

namespace tr {

// The PNG file bytes of a `width` x `height` RGB image (rows top first);
// empty when the image is empty or smaller than its size says.
[[nodiscard]] std::vector<std::uint8_t> EncodePng(const std::vector<std::uint8_t>& rgb, int width, int height);

}  // namespace tr
