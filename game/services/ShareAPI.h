#pragma once
// Hands a captured screen image to the platform's share call.
#include <cstdint>
#include <string>
#include <vector>

struct ShareAPI {
  // Encodes the `width` x `height` RGB image as PNG, the PNG as standard
  // Base64, and calls the bridge's share with (title, message, Base64). The
  // file the platform wrote, or "" when the share failed (logged).
  static std::string ShareImage(const std::string& title, const std::string& message,
                                const std::vector<std::uint8_t>& rgb, int width, int height);
};
