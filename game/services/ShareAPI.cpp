/*
 * Passes an image through PNG and Base64 encoding to the installed platform bridge and returns the
 * file name it reports. Every failure ends as a log line and an empty string, so callers need to
 * test only the result.
 */
#include "game/services/ShareAPI.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/render/PngEncode.h"
#include "game/services/NativeActivity.h"
#include "game/utilities/Base64.h"

std::string ShareAPI::ShareImage(const std::string& title, const std::string& message,
                                 const std::vector<std::uint8_t>& rgb, int width, int height) {
  IPlatformBridge* bridge = NativeActivity::bridge();
  const std::vector<std::uint8_t> png = tr::EncodePng(rgb, width, height);
  if (bridge == nullptr || png.empty()) {
    tr::Log::Line("Share: {}", bridge == nullptr ? "no platform to share with" : "no image to share");
    return "";
  }
  std::string error;
  std::string file;
  // An exception from the bridge is turned into an ordinary error text, so it can't escape into
  // the caller's routine.
  try {
    file = bridge->ShareImage(title, message, Base64Encode(png), error);
  } catch (const std::exception& e) {
    error = e.what();
    file.clear();
  }
  if (file.empty()) tr::Log::Line("Share: {}", error.empty() ? "the platform refused the image" : error);
  return file;
}
