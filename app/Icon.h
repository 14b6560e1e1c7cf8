#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace app {

// The game's icon, `size` pixels square, as an RGBA PNG: a trolley on an
// orange button, drawn with the same shapes as the game's canvas sprites.
bool RenderIcon(int size, const std::string& file, std::string& error);
// The same icon as RGBA pixels, rows from the top; `size` in 16..1024.
[[nodiscard]] std::vector<std::uint8_t> DrawIcon(int size);

}  // namespace app
