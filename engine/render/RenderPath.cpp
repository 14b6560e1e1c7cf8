/*
 * Decides between the GPU and software paths from a setting and the GL renderer string.
 * ParseRenderPath turns the setting's text into the enum, and UsesSoftwarePath looks at the
 * renderer string just for Auto.
 */
#include "engine/render/RenderPath.h"

#include <array>

namespace tr {

bool IsSoftwareRenderer(std::string_view glRenderer) noexcept {
  static constexpr std::array<std::string_view, 4> kSoftware = {"llvmpipe", "softpipe", "swrast", "SwiftShader"};
  // A case-sensitive substring match, so a name followed by version details still counts.
  for (std::string_view name : kSoftware)
    if (glRenderer.find(name) != std::string_view::npos) return true;
  return false;
}

bool UsesSoftwarePath(RenderPath setting, std::string_view glRenderer) noexcept {
  if (setting == RenderPath::Auto) return IsSoftwareRenderer(glRenderer);
  return setting == RenderPath::Software;
}

std::optional<RenderPath> ParseRenderPath(std::string_view name) noexcept {
  if (name == "auto") return RenderPath::Auto;
  if (name == "gpu") return RenderPath::Gpu;
  if (name == "software") return RenderPath::Software;
  return std::nullopt;
}

}  // namespace tr
