#pragma once
// Shader: a GLSL program source pair plus the default values of its
// material properties and its default render queue.
//
// Sources are bodies without a #version line; the device prepends
// "#version 330 core" or, on OpenGL ES, "#version 300 es" with precision
// statements, so bodies stay within what both accept.
//
// Naming of uniforms:
//   u_*         set by the device each frame (u_ViewProj, u_CameraPos,
//               u_LightDir, u_LightColor, u_Ambient, u_Time, u_ScreenSize)
//   _Name       material properties of the same name (float, int, vec4 for
//               colours, sampler2D for textures; white when unset)
// Vertex inputs: 0 position, 1 normal, 2 uv, 3..6 per-instance model
// matrix, 7 per-instance (or per-vertex) tint.
//
// Keywords: those a shader lists in `keywords` are compiled in as
// "#define NAME" when a material enables them (one program per set in
// use), so a shader without alpha testing never pays for a discard.
//
// Render state comes from int properties: _SrcBlend/_DstBlend (0 zero,
// 1 one, 2 dst colour, 3 src colour, 4 one minus dst colour, 5 src alpha,
// 6 one minus src colour, 7 dst alpha, 8 one minus dst alpha, 9 src alpha
// saturate, 10 one minus src alpha), _ZWrite (0/1), _ZTest (0 off, 1 never,
// 2 less, 3 equal, 4 less-equal, 5 greater, 6 not-equal, 7 greater-equal,
// 8 always), _Cull (0 off, 1 front, 2 back) and floats _OffsetFactor and
// _OffsetUnits (polygon offset).
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/PropertyBlock.h"

namespace tr {

namespace RenderQueue {
inline constexpr int Geometry = 2000;
inline constexpr int AlphaTest = 2450;
inline constexpr int Transparent = 3000;  // this and above: after opaque, back to front
}  // namespace RenderQueue

class Shader;
using ShaderPtr = std::shared_ptr<const Shader>;

class Shader {
 public:
  Shader(std::string name, std::string vertexBody, std::string fragmentBody, int renderQueue = RenderQueue::Geometry);

  // Built-in shaders by name: "Lit", "Unlit", "Ring", "Sprite", "Text",
  // "Particles", "BlobShadow", "Canvas"; then those registered. nullptr if
  // unknown.
  [[nodiscard]] static ShaderPtr Find(std::string_view name);
  // Makes a shader findable by its name (replacing one of the same name).
  static void Register(ShaderPtr shader);

  [[nodiscard]] const std::string& name() const noexcept { return name_; }
  [[nodiscard]] const std::string& vertexBody() const noexcept { return vertex_; }
  [[nodiscard]] const std::string& fragmentBody() const noexcept { return fragment_; }
  // A full source: version line (and precision for ES), then the defines.
  [[nodiscard]] static std::string Compose(std::string_view body, bool openGLES, bool fragment,
                                           std::span<const std::string> defines = {});
  // This shader's vertex or fragment source with the keywords of `keywordMask`.
  [[nodiscard]] std::string Source(bool fragment, bool openGLES, std::uint32_t keywordMask = 0) const;
  // Bit i set when keywords[i] is among `enabled`.
  [[nodiscard]] std::uint32_t KeywordMask(const std::vector<std::string>& enabled) const noexcept;

  int renderQueue;
  PropertyBlock defaults;
  // Keywords that select program variants (at most 32).
  std::vector<std::string> keywords;

  // Device-side handle, owned by the render device (0 = not compiled).
  mutable std::uint32_t deviceHandle = 0;

 private:
  std::string name_;
  std::string vertex_;
  std::string fragment_;
};

}  // namespace tr
