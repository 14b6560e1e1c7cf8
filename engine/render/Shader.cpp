/*
 * Holds the GLSL bodies of the built-in shaders and serves them by name from a table built on
 * first use. An entry pairs a vertex and a fragment body with a render queue, default properties
 * and an ordered keyword list. A shader found by name turns enabled keywords into a bit mask
 * (KeywordMask), and Source turns that mask back into defines placed ahead of the body. A bit is a
 * position in that shader's own list, so a mask means nothing to a shader with another list. Both
 * stages need the same mask, since keywords also change the values passed between them.
 */
#include "engine/render/Shader.h"

#include <vector>

namespace tr {
namespace {

// ---- shared pieces -------------------------------------------------------

constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_UV;
layout(location = 3) in mat4 a_Model;
layout(location = 7) in vec4 a_Tint;
uniform mat4 u_ViewProj;
out vec3 v_Normal;
out vec2 v_UV;
out vec4 v_Tint;
void main() {
  mat3 m = mat3(a_Model);
  // Inverse transpose of rotation * scale: each column divided by its
  // squared length.
  mat3 nm = mat3(m[0] / dot(m[0], m[0]), m[1] / dot(m[1], m[1]), m[2] / dot(m[2], m[2]));
  v_Normal = nm * a_Normal;
  v_UV = a_UV;
  v_Tint = a_Tint;
  gl_Position = u_ViewProj * (a_Model * vec4(a_Position, 1.0));
}
)";

// Lighting: one directional light with wrapped diffuse (a soft
// terminator) plus an ambient that is a little brighter from above. Colours
// are authored in sRGB; light adds up in linear space with a gamma of 2, so
// display = sqrt(albedo^2 * light) = albedo * sqrt(light): the whole light
// term is computed per vertex (exact on flat faces) and the fragment only
// multiplies.
constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_UV;
layout(location = 3) in mat4 a_Model;
layout(location = 7) in vec4 a_Tint;
uniform mat4 u_ViewProj;
uniform vec3 u_LightDir;
uniform vec3 u_LightColor;
uniform vec3 u_Ambient;
uniform vec4 _Color;
#ifdef _VERTEXTEX_ON
uniform sampler2D _MainTex;
#endif
// Light, tint and material colour in one input: fewer values to
// interpolate per pixel. A tiled floor is one flat plane: its shade is the
// same at every vertex and is not interpolated at all.
#ifdef _TILES_ON
flat out vec4 v_Shade;
#else
out vec4 v_Shade;
#endif
out vec2 v_UV;
void main() {
  mat3 m = mat3(a_Model);
  mat3 nm = mat3(m[0] / dot(m[0], m[0]), m[1] / dot(m[1], m[1]), m[2] / dot(m[2], m[2]));
  vec3 n = normalize(nm * a_Normal);
  float wrap = 0.3;
  float diffuse = max((dot(n, -u_LightDir) + wrap) / (1.0 + wrap), 0.0);
  vec3 ambient = u_Ambient * (0.8 + 0.3 * (0.5 + 0.5 * n.y));
  vec4 colour = _Color * a_Tint;
#ifdef _VERTEXTEX_ON
  // One flat texel per vertex (palette meshes): read here, once per
  // vertex, instead of once per pixel.
  colour *= textureLod(_MainTex, a_UV, 0.0);
#endif
  v_Shade = vec4(colour.rgb * sqrt(ambient + u_LightColor * diffuse), colour.a);
#ifdef _TILES_ON
  v_UV = a_UV * 128.0;  // in tile units: 64 a tile
#else
  v_UV = a_UV;
#endif
  gl_Position = u_ViewProj * (a_Model * vec4(a_Position, 1.0));
}
)";

// With both keywords on, _VERTEXTEX_ON wins and no tiles are drawn. For tiles, uv 0..1 arrives as
// 0..128, so inside the square t is 0 or 1 on each axis: sums 0 and 2 give fract 0 and take
// _TileColor, sum 1 gives 0.5 and takes _TileAltColor. e is the distance to the nearest tile edge.
// At r = 1, e = 0.5 is pure grout, e = 1.5 has no grout left, and the 12% lightening fades out
// between 3.5 and 4.5.
constexpr const char* kLitFragment = R"(
#ifdef _TILES_ON
flat in vec4 v_Shade;
#else
in vec4 v_Shade;
#endif
in vec2 v_UV;
out vec4 o_Color;
uniform sampler2D _MainTex;
uniform float _Cutoff;
#ifdef _TILES_ON
uniform vec4 _TileColor;
uniform vec4 _TileAltColor;
uniform vec4 _GroutColor;
#endif
void main() {
#ifdef _VERTEXTEX_ON
  vec4 c = v_Shade;
#elif defined(_TILES_ON)
  // Two by two tiles over the uv square, 64 units a tile: a checker with a
  // one-unit grout line and a three-unit bevel, worked out here instead of
  // read from a texture. Edges are smoothed over a pixel's footprint, so far
  // grout fades the way a mipmap would fade it.
  vec2 t = floor(v_UV * (1.0 / 64.0));
  vec2 l = v_UV - t * 64.0;
  vec2 m = min(l, 64.0 - l);
  float e = min(m.x, m.y);
  float r = 1.0 / max(fwidth(e), 1e-3);
  vec3 tile = fract((t.x + t.y) * 0.5) < 0.25 ? _TileColor.rgb : _TileAltColor.rgb;
  tile = mix(tile, vec3(1.0), 0.12 * clamp((4.0 - e) * r + 0.5, 0.0, 1.0));
  vec4 c = v_Shade * vec4(mix(_GroutColor.rgb, tile, clamp((e - 1.0) * r + 0.5, 0.0, 1.0)), 1.0);
#else
  vec4 c = v_Shade * texture(_MainTex, v_UV);
#endif
#ifdef _ALPHATEST_ON
  if (c.a < _Cutoff) discard;
#endif
#ifdef _ALPHAPREMULTIPLY_ON
  c.rgb *= c.a;
#endif
  o_Color = c;
}
)";

// Under _ALPHAPREMULTIPLY_ON the colour leaves already scaled by alpha (0.8 at alpha 0.5 goes out
// as 0.4), so the blend factors must not multiply by source alpha again; the keyword does not
// change them.
constexpr const char* kUnlitFragment = R"(
in vec3 v_Normal;
in vec2 v_UV;
in vec4 v_Tint;
out vec4 o_Color;
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform float _Cutoff;
void main() {
  vec4 base = _Color * v_Tint * texture(_MainTex, v_UV);
#ifdef _ALPHATEST_ON
  if (base.a < _Cutoff) discard;
#endif
#ifdef _ALPHAPREMULTIPLY_ON
  base.rgb *= base.a;
#endif
  o_Color = base;
}
)";

// A ring in uv space around (0.5, 0.5), filled over angles from -pi to
// _Angle (atan of the uv offset); -3.14 and below is empty, 3.14 and above
// full. Outside the filled arc the ring shows _BackColor.
constexpr const char* kRingFragment = R"(
in vec3 v_Normal;
in vec2 v_UV;
in vec4 v_Tint;
out vec4 o_Color;
uniform vec4 _Color;
uniform vec4 _BackColor;
uniform float _Angle;
uniform float _InnerRadius;
uniform float _OuterRadius;
void main() {
  vec2 p = v_UV - vec2(0.5);
  float r = length(p);
  float px = max(length(fwidth(v_UV)) * 0.7071, 1e-5);
  float band = clamp((r - _InnerRadius) / px + 0.5, 0.0, 1.0) * clamp((_OuterRadius - r) / px + 0.5, 0.0, 1.0);
  float fill;
  if (_Angle >= 3.14) {
    fill = 1.0;
  } else if (_Angle <= -3.14) {
    fill = 0.0;
  } else {
    fill = clamp((_Angle - atan(p.y, p.x)) * r / px + 0.5, 0.0, 1.0);
  }
  vec4 c = mix(_BackColor, _Color, fill) * v_Tint;
  o_Color = vec4(c.rgb, c.a * band);
}
)";

constexpr const char* kSpriteFragment = R"(
in vec3 v_Normal;
in vec2 v_UV;
in vec4 v_Tint;
out vec4 o_Color;
uniform vec4 _Color;
uniform sampler2D _MainTex;
void main() {
  o_Color = _Color * v_Tint * texture(_MainTex, v_UV);
}
)";

// The texture gives coverage through its alpha alone; the colour is the tint's, and _Color is not
// read here.
constexpr const char* kTextFragment = R"(
in vec3 v_Normal;
in vec2 v_UV;
in vec4 v_Tint;
out vec4 o_Color;
uniform sampler2D _MainTex;
void main() {
  o_Color = vec4(v_Tint.rgb, v_Tint.a * texture(_MainTex, v_UV).a);
}
)";

// Round, soft-edged quads (particles and blob shadows): alpha falls off
// from the centre of the uv square to its inscribed circle.
constexpr const char* kParticleFragment = R"(
in vec3 v_Normal;
in vec2 v_UV;
in vec4 v_Tint;
out vec4 o_Color;
uniform vec4 _Color;
void main() {
  float d = length(v_UV - vec2(0.5)) * 2.0;
  float a = 1.0 - smoothstep(0.15, 1.0, d);
  vec4 c = _Color * v_Tint;
  o_Color = vec4(c.rgb, c.a * a);
}
)";

// Stays at full strength out to half the radius, where the particle starts fading at 0.15. A uv
// offset of 0.375 gives d = 0.75 and half the alpha; from d = 1 on it is clear, so the corners of
// the square add nothing.
constexpr const char* kShadowFragment = R"(
in vec3 v_Normal;
in vec2 v_UV;
in vec4 v_Tint;
out vec4 o_Color;
uniform vec4 _Color;
void main() {
  float d = length(v_UV - vec2(0.5)) * 2.0;
  float a = 1.0 - smoothstep(0.5, 1.0, d);
  vec4 c = _Color * v_Tint;
  o_Color = vec4(c.rgb, c.a * a);
}
)";

// Screen canvas: pixel positions with the origin at the top left.
constexpr const char* kCanvasVertex = R"(
layout(location = 0) in vec2 a_Position;
layout(location = 2) in vec2 a_UV;
layout(location = 7) in vec4 a_Tint;
uniform vec2 u_ScreenSize;
out vec2 v_UV;
out vec4 v_Tint;
void main() {
  v_UV = a_UV;
  v_Tint = a_Tint;
  gl_Position = vec4(a_Position.x / u_ScreenSize.x * 2.0 - 1.0, 1.0 - a_Position.y / u_ScreenSize.y * 2.0, 0.0, 1.0);
}
)";

// One program draws both pictures and glyphs: with _AlphaOnly set, the texture's colour is ignored
// and its alpha shapes the tint.
constexpr const char* kCanvasFragment = R"(
in vec2 v_UV;
in vec4 v_Tint;
out vec4 o_Color;
uniform sampler2D _MainTex;
uniform int _AlphaOnly;
void main() {
  vec4 t = texture(_MainTex, v_UV);
  o_Color = _AlphaOnly != 0 ? vec4(v_Tint.rgb, v_Tint.a * t.a) : v_Tint * t;
}
)";

// _Cutoff matters just in _ALPHATEST_ON variants: at 0.5, a fragment of alpha 0.4 is dropped with
// the keyword and kept without it.
void Opaque(PropertyBlock& d) {
  d.SetColor("_Color", glm::vec4(1.0f));
  d.SetFloat("_Cutoff", 0.5f);
  d.SetFloat("_Mode", 0.0f);
  d.SetInt("_SrcBlend", 1);
  d.SetInt("_DstBlend", 0);
  d.SetInt("_ZWrite", 1);
  d.SetInt("_ZTest", 4);
  d.SetInt("_Cull", 2);
}

// With depth writes off, blended surfaces do not hide one another through the depth buffer, so the
// order of drawing decides how they overlap.
void Blended(PropertyBlock& d, int dst = 10) {
  d.SetColor("_Color", glm::vec4(1.0f));
  d.SetInt("_SrcBlend", 5);
  d.SetInt("_DstBlend", dst);
  d.SetInt("_ZWrite", 0);
  d.SetInt("_ZTest", 4);
  d.SetInt("_Cull", 0);
}

std::vector<ShaderPtr>& Registry() {
  static std::vector<ShaderPtr> shaders = [] {
    std::vector<ShaderPtr> list;
    auto add = [&](const char* name, const char* vs, const std::string& fs, int queue, auto setup,
                   std::vector<std::string> keywords = {}) {
      auto s = std::make_shared<Shader>(name, vs, fs, queue);
      setup(s->defaults);
      s->keywords = std::move(keywords);
      list.push_back(std::move(s));
    };
    // Unlit's whole list, and the same two names open Lit's list, so bits 0 and 1 mean the same in
    // both shaders.
    const std::vector<std::string> alpha = {"_ALPHATEST_ON", "_ALPHAPREMULTIPLY_ON"};
    // _VERTEXTEX_ON: the texture is read per vertex (meshes whose texels are
    // flat colours, one per part). _TILES_ON: a tiled floor drawn from three
    // colours (_TileColor, _TileAltColor, _GroutColor), no texture read.
    add("Lit", kLitVertex, kLitFragment, RenderQueue::Geometry, Opaque,
        {"_ALPHATEST_ON", "_ALPHAPREMULTIPLY_ON", "_VERTEXTEX_ON", "_TILES_ON"});
    add("Unlit", kMeshVertex, kUnlitFragment, RenderQueue::Geometry, Opaque, alpha);
    add("Ring", kMeshVertex, kRingFragment, RenderQueue::Transparent, [](PropertyBlock& d) {
      Blended(d);
      // Alpha 0 leaves the unfilled arc clear until a material sets a back colour. The default
      // _Angle then fills the whole ring; 0 would fill half of it.
      d.SetColor("_BackColor", glm::vec4(1.0f, 1.0f, 1.0f, 0.0f));
      d.SetFloat("_Angle", 3.14f);
      d.SetFloat("_InnerRadius", 0.36f);
      d.SetFloat("_OuterRadius", 0.5f);
    });
    add("Sprite", kMeshVertex, kSpriteFragment, RenderQueue::Transparent, [](PropertyBlock& d) { Blended(d); });
    add("Text", kMeshVertex, kTextFragment, RenderQueue::Transparent, [](PropertyBlock& d) { Blended(d); });
    add("Particles", kMeshVertex, kParticleFragment, RenderQueue::Transparent, [](PropertyBlock& d) { Blended(d); });
    add("BlobShadow", kMeshVertex, kShadowFragment, RenderQueue::Transparent - 500, [](PropertyBlock& d) {
      Blended(d);
      // Replaces the white that Blended has just set, so it must come after that call. With a
      // white tint the shadow's middle has alpha 0.5, and 0.25 at three quarters of the radius.
      d.SetColor("_Color", glm::vec4(0.05f, 0.04f, 0.08f, 0.5f));
      // A negative polygon offset pulls the shadow towards the viewer in depth, so it does not
      // flicker against the floor it lies on.
      d.SetFloat("_OffsetFactor", -1.0f);
      d.SetFloat("_OffsetUnits", -2.0f);
    });
    add("Canvas", kCanvasVertex, kCanvasFragment, RenderQueue::Transparent + 1000, [](PropertyBlock& d) {
      Blended(d);
      // Overrides the depth test from Blended. Canvas vertices share one clip depth, which says
      // nothing about what is in front, so the order of the list has to decide.
      d.SetInt("_ZTest", 0);
    });
    return list;
  }();
  return shaders;
}

}  // namespace

Shader::Shader(std::string name, std::string vertexBody, std::string fragmentBody, int queue)
    : renderQueue(queue), name_(std::move(name)), vertex_(std::move(vertexBody)), fragment_(std::move(fragmentBody)) {}

ShaderPtr Shader::Find(std::string_view name) {
  for (const ShaderPtr& s : Registry())
    if (s->name() == name) return s;
  return nullptr;
}

// A shader of the same name is replaced in its slot, so later Find calls give the new one, while
// pointers handed out earlier keep the old one. Null is ignored.
void Shader::Register(ShaderPtr shader) {
  if (!shader) return;
  for (ShaderPtr& s : Registry())
    if (s->name() == shader->name()) {
      // The move leaves `shader` empty, so the loop must end here: another pass would read a name
      // through null.
      s = std::move(shader);
      return;
    }
  Registry().push_back(std::move(shader));
}

// The order is fixed by GLSL: #version has to come first, and the defines must precede the body
// whose #ifdefs test them. Bodies therefore carry no #version of their own. GLSL ES has no default
// float precision in fragment shaders, so without that line they would not compile.
std::string Shader::Compose(std::string_view body, bool openGLES, bool fragment,
                            std::span<const std::string> defines) {
  std::string out = openGLES ? "#version 300 es\n" : "#version 330 core\n";
  if (openGLES) out += fragment ? "precision highp float;\nprecision highp int;\n" : "precision highp float;\n";
  for (const std::string& d : defines) out += "#define " + d + "\n";
  out += body;
  return out;
}

// Bit i adds keywords[i]: for Lit, mask 5 (bits 0 and 2) defines _ALPHATEST_ON and _VERTEXTEX_ON.
// Bits past the end of the list are ignored.
std::string Shader::Source(bool fragment, bool openGLES, std::uint32_t keywordMask) const {
  std::vector<std::string> defines;
  // The mask has 32 bits, and shifting by 32 or more would be undefined, so keywords after the
  // first 32 have no effect.
  for (std::size_t i = 0; i < keywords.size() && i < 32; ++i)
    if ((keywordMask >> i) & 1u) defines.push_back(keywords[i]);
  return Compose(fragment ? fragment_ : vertex_, openGLES, fragment, defines);
}

// Names this shader does not list are dropped, and order and repeats do not matter, so equal sets
// give equal masks. _TILES_ON with _ALPHATEST_ON gives 8 + 1 = 9 for Lit, but 1 for Unlit, which
// has no tiles.
std::uint32_t Shader::KeywordMask(const std::vector<std::string>& enabled) const noexcept {
  std::uint32_t mask = 0;
  for (std::size_t i = 0; i < keywords.size() && i < 32; ++i)
    for (const std::string& k : enabled)
      if (k == keywords[i]) mask |= 1u << i;
  return mask;
}

}  // namespace tr
