#pragma once
#include <string>

namespace app {

// The game's icon, `size` pixels square, as an RGBA PNG: a trolley on an
// orange button, drawn with the same shapes as the game's canvas sprites.
bool RenderIcon(int size, const std::string& file, std::string& error);

}  // namespace app
