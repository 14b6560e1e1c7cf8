#pragma once
// Which way frames are drawn. A GPU gets 4x multisampling; a software
// rasteriser (found from GL_RENDERER) gets the lean path: a single-sample
// frame, lighter meshes. The `render` setting can force either.
#include <cstdint>
#include <optional>
#include <string_view>

namespace tr {

enum class RenderPath : std::uint8_t { Auto, Gpu, Software };

// True for the renderer strings of the software rasterisers we know
// (llvmpipe, softpipe, swrast, SwiftShader).
[[nodiscard]] bool IsSoftwareRenderer(std::string_view glRenderer) noexcept;
// The path a setting picks on a renderer: Auto follows the renderer.
[[nodiscard]] bool UsesSoftwarePath(RenderPath setting, std::string_view glRenderer) noexcept;
// "auto", "gpu" or "software"; nullopt for anything else.
[[nodiscard]] std::optional<RenderPath> ParseRenderPath(std::string_view name) noexcept;

}  // namespace tr
