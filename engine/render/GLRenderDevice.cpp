/*
 * Draws frames with OpenGL or OpenGL ES into an off-screen buffer, multisampled where available,
 * and copies the result out when it is read or shown. A frame runs BeginFrame, then SetInstances
 * and SetWorldVertices to fill the shared buffers, then the draws, then EndFrame; ReadPixels and
 * Present work on the finished frame. Draws create GL objects for shaders, meshes and textures on
 * first use and send data again when a version moves. GL state goes through a cache in Impl that
 * skips calls which would change nothing, so tracked state has to be changed through its setters.
 * One device may be live at a time.
 */
#include "engine/render/GLRenderDevice.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Log.h"
#include "engine/render/CanvasDrawList.h"
#include "engine/render/DeviceHooks.h"
#include "engine/render/FrameFences.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderPath.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace tr {
namespace {

// Handles given to meshes, textures and shaders carry the device's serial
// in the top byte, so a handle from an earlier device is never mistaken
// for a live one.
constexpr std::uint32_t kIndexBits = 24;
// The low 24 bits hold the slot index plus one. With serial 3, slot 0 gets handle 0x03000001, so a
// handle of 0 can mean "no GL object yet".
constexpr std::uint32_t kIndexMask = (1u << kIndexBits) - 1u;
std::uint32_t g_nextSerial = 0;
// The device the release hooks talk to. It is null before the constructor sets it and after the
// destructor runs, and the hooks then do nothing.
GLRenderDevice::Impl* g_live = nullptr;

// The last of the eight units the state cache tracks. Link hands samplers units 0 to 6, so binding
// here for an upload leaves a draw's textures in place.
constexpr int kUploadUnit = 7;
// Attribute locations the shaders must agree with. The model matrix takes four of them, 3 to 6,
// one per column, which is why the tint comes at 7.
constexpr GLuint kLocPosition = 0, kLocNormal = 1, kLocUV = 2, kLocModel = 3, kLocTint = 7;

// The material's number is the index: 5 gives GL_SRC_ALPHA and 10 gives GL_ONE_MINUS_SRC_ALPHA. A
// number outside 0 to 10 falls back to GL_ONE instead of reading past the table.
GLenum BlendFactor(int v) {
  static constexpr std::array<GLenum, 11> table = {
      GL_ZERO,      GL_ONE,           GL_DST_COLOR, GL_SRC_COLOR,          GL_ONE_MINUS_DST_COLOR,
      GL_SRC_ALPHA, GL_ONE_MINUS_SRC_COLOR, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_SRC_ALPHA_SATURATE,
      GL_ONE_MINUS_SRC_ALPHA};
  return v >= 0 && v < static_cast<int>(table.size()) ? table[static_cast<std::size_t>(v)] : GL_ONE;
}

// Index 4 gives GL_LEQUAL, which is also the answer for numbers outside 0 to 8. Index 0 maps to
// GL_ALWAYS, but ApplyMaterialState turns the depth test off for it, so that entry does not reach
// GL from there.
GLenum DepthFunc(int v) {
  static constexpr std::array<GLenum, 9> table = {GL_ALWAYS, GL_NEVER,    GL_LESS,   GL_EQUAL, GL_LEQUAL,
                                                  GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
  return v >= 0 && v < static_cast<int>(table.size()) ? table[static_cast<std::size_t>(v)] : GL_LEQUAL;
}

enum class UniformKind : std::uint8_t {
  ViewProj, View, Projection, CameraPos, LightDir, LightColor, Ambient, Time, ScreenSize, Property, Unknown
};

// Decides once, at link time, who supplies a uniform, so that draws switch on an enum and need not
// compare strings. The fixed "u_" names are filled per pass and names starting with an underscore
// come from the material. Anything else stays Unknown, and neither Apply function sends it.
UniformKind Classify(std::string_view name) {
  if (name == "u_ViewProj") return UniformKind::ViewProj;
  if (name == "u_View") return UniformKind::View;
  if (name == "u_Projection") return UniformKind::Projection;
  if (name == "u_CameraPos") return UniformKind::CameraPos;
  if (name == "u_LightDir") return UniformKind::LightDir;
  if (name == "u_LightColor") return UniformKind::LightColor;
  if (name == "u_Ambient") return UniformKind::Ambient;
  if (name == "u_Time") return UniformKind::Time;
  if (name == "u_ScreenSize") return UniformKind::ScreenSize;
  if (!name.empty() && name[0] == '_') return UniformKind::Property;
  return UniformKind::Unknown;
}

struct UniformInfo {
  std::string name;
  GLint location = -1;
  GLenum type = 0;
  UniformKind kind = UniformKind::Unknown;
  // Stays -1 for a uniform that is not a 2D sampler and for samplers beyond the seventh;
  // ApplyMaterialUniforms binds no texture for those.
  int unit = -1;  // samplers
  // Last value sent, to skip redundant uploads.
  std::array<float, 4> lastF{};
  int lastI = 0;
  // Needed because lastF and lastI start at zero: without it a first value of zero would look as
  // if it had been sent already.
  bool sent = false;
};

// One linked variant with its own uniform cache, since GL keeps uniform values per program. A
// failed compile or link is remembered in `failed`, so a broken shader is logged once and not
// compiled again at each draw.
struct Program {
  GLuint id = 0;
  bool failed = false;
  std::vector<UniformInfo> uniforms;
  // The frameIndex at which the pass-wide uniforms were last sent. It starts at 0, and both Begin
  // calls raise frameIndex before drawing, so a new program gets them at its first use.
  std::uint64_t frameStamp = 0;
};

// The programs of one shader, one per keyword set in use.
struct ShaderEntry {
  std::vector<std::pair<std::uint32_t, Program>> variants;
};

// GL objects of one mesh. A released slot is reset and its index goes to freeMeshes; `used` keeps
// a second release of the same handle from deleting twice or listing the index twice.
struct MeshSlot {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei indexCount = 0;
  bool used = false;
};

// Streaming textures (Texture::streaming) keep kCopies GL textures and
// switch to the next one at most once a frame: with at most two frames
// queued, the one switched to was last read three frames ago, finished, so
// its update never waits for the rasteriser. Each copy collects the
// changes it has not received yet.
constexpr int kCopies = 3;

struct TextureSlot {
  GLuint id = 0;  // the texture draws sample (the current copy)
  // The size of the storage in GL. A new or reused slot starts at 0 x 0, which differs from the
  // size of a texture that has texels, so the first upload counts as a resize and allocates.
  int width = 0, height = 0;
  bool used = false;
  std::array<GLuint, kCopies> copies{};
  std::array<Texture::Rect, kCopies> missing{};
  std::array<bool, kCopies> stale{};  // needs its whole image (new, or resized)
  int current = 0;
  // The value of finishedFrames at the last switch; while the two are equal, further updates go to
  // the same copy.
  std::uint64_t switchedAt = 0;
};

// The smallest rectangle around both, which can take in unchanged texels: (0,0)-(10,10) and
// (90,90)-(100,100) give the whole 100 x 100. Empty inputs are passed over first, because a
// default rectangle at the origin would otherwise pull the corner to 0,0.
Texture::Rect Union(const Texture::Rect& a, const Texture::Rect& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// The next mip level: each texel the mean of a 2 x 2 block (clamped at an
// odd edge), channel by channel.
void HalveImage(const std::vector<std::uint8_t>& src, int w, int h, std::size_t channels, std::vector<std::uint8_t>& dst,
                int& outW, int& outH) {
  // A side never goes below 1, so a 4 x 1 image still shrinks to 2 x 1 and then 1 x 1. An odd side
  // rounds down: 5 gives 2, read from texels 0 to 3.
  outW = std::max(1, w / 2);
  outH = std::max(1, h / 2);
  dst.resize(static_cast<std::size_t>(outW) * static_cast<std::size_t>(outH) * channels);
  for (int y = 0; y < outH; ++y) {
    // The clamp matters when a side is 1: the lone row or column is then read twice, which keeps
    // the mean right and the index inside the image.
    const int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
    for (int x = 0; x < outW; ++x) {
      const int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
      for (std::size_t c = 0; c < channels; ++c) {
        auto at = [&](int px, int py) {
          return static_cast<int>(
              src[(static_cast<std::size_t>(py) * static_cast<std::size_t>(w) + static_cast<std::size_t>(px)) * channels +
                  c]);
        };
        // Adding 2 before dividing by 4 rounds to nearest: 1, 2, 2 and 2 sum to 7 and give 2, not
        // 1. Four texels of 255 give 1022 / 4 = 255, so the result fits a byte.
        const int sum = at(x0, y0) + at(x1, y0) + at(x0, y1) + at(x1, y1);
        dst[(static_cast<std::size_t>(y) * static_cast<std::size_t>(outW) + static_cast<std::size_t>(x)) * channels + c] =
            static_cast<std::uint8_t>((sum + 2) / 4);
      }
    }
  }
}

// What GL is believed to be set to. The initial values are those of a fresh context, and a setter
// whose value matches makes no GL call, so a change made behind the cache's back would leave later
// draws with the wrong state.
struct State {
  bool blend = false;
  GLenum src = GL_ONE, dst = GL_ZERO;
  bool depthTest = false;
  GLenum depthFunc = GL_LESS;
  bool depthWrite = true;
  int cull = 0;
  float offFactor = 0.0f, offUnits = 0.0f;
  bool scissor = false;
  GLuint program = 0;
  GLuint vao = 0;
  std::array<GLuint, 8> textures{};
  int activeUnit = 0;
};

// Returns 0 after logging the driver's message. The log buffer holds at least one character even
// when the driver reports a length of 0, and passing c_str() to the logger stops at the terminator
// the driver wrote.
GLuint Compile(GLenum kind, const std::string& source, const std::string& shaderName) {
  GLuint s = glCreateShader(kind);
  const char* src = source.c_str();
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    std::string log(static_cast<std::size_t>(std::max(len, 1)), '\0');
    glGetShaderInfoLog(s, len, nullptr, log.data());
    Log::Line("Shader \"{}\": {} shader does not compile: {}", shaderName,
              kind == GL_VERTEX_SHADER ? "vertex" : "fragment", log.c_str());
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

struct GLRenderDevice::Impl {
  // Refers to the device's own stats_, so counts made in here show up there directly.
  DeviceStats& stats;
  std::uint32_t serial = 0;
  bool es = false;
  int maxSamples = 0;
  int requestedSamples = 4;
  int samples = 0;

  std::vector<ShaderEntry> shaders;
  std::vector<MeshSlot> meshes;
  std::vector<TextureSlot> textures;
  // Indices of released slots. They are taken before the vectors grow, so the index part of a
  // handle can return for another object; the release has to be the last use of a handle.
  std::vector<std::uint32_t> freeMeshes, freeTextures;

  GLuint white = 0;
  GLuint instanceVbo = 0;
  GLsizeiptr instanceCapacity = 0;
  GLuint worldVao = 0, worldVbo = 0;
  GLsizeiptr worldCapacity = 0;
  GLuint canvasVao = 0, canvasVbo = 0, canvasIbo = 0;
  // Instances copied out on the CPU (see InstancePath).
  GLuint expandVao = 0, expandVbo = 0, expandIbo = 0;
  GLsizeiptr expandVCapacity = 0, expandICapacity = 0;
  std::vector<Vertex> expandVertices;
  std::vector<std::uint32_t> expandIndices;
  // A view of the caller's array, not a copy. Expands and DrawExpanded read it at draw time, so
  // the array must outlive the draws that follow SetInstances; EndFrame and EndTexture drop the
  // view.
  std::span<const InstanceData> frameInstances;
  GLRenderDevice::InstancePath instancePath = GLRenderDevice::InstancePath::Auto;
  bool software = false;      // the renderer is a software rasteriser
  bool softwarePath = false;  // frames take the lean path (RenderPath)
  // Counts EndFrame calls and paces the streaming textures. It differs from frameIndex, which also
  // moves on for each texture pass.
  std::uint64_t finishedFrames = 0;
  FrameFences fences{{[] {
                        // The fence goes in behind the frame's commands, so once it has passed,
                        // the GPU has finished everything submitted up to then.
                        void* f = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
                        glFlush();  // the rasteriser starts on the frame now
                        return f;
                      },
                      [](void* f) {
                        auto sync = static_cast<GLsync>(f);
                        GLenum r = GL_TIMEOUT_EXPIRED;
                        // Each try waits up to one second and a timeout simply tries again, so a
                        // slow frame is waited out in full. Any other result, a failed wait
                        // included, ends the loop.
                        while (r == GL_TIMEOUT_EXPIRED)
                          r = glClientWaitSync(sync, GL_SYNC_FLUSH_COMMANDS_BIT, 1'000'000'000u);
                      },
                      [](void* f) { glDeleteSync(static_cast<GLsync>(f)); }}};
  // Scratch for mip levels, used in turn: one holds the level being read while the next is written
  // to the other. They keep their capacity between uploads.
  std::vector<std::uint8_t> mipA, mipB;
  GLsizeiptr canvasVCapacity = 0, canvasICapacity = 0;

  GLuint msaaFbo = 0, msaaColor = 0, msaaDepth = 0;
  GLuint resolveFbo = 0, resolveColor = 0, resolveDepth = 0;
  int fbWidth = 0, fbHeight = 0;
  // Texture passes: one frame buffer whose colour is the target texture,
  // with a depth buffer of the last target's size.
  GLuint textureFbo = 0, textureDepth = 0;
  int textureDepthWidth = 0, textureDepthHeight = 0;
  // True from EndFrame to the next BeginFrame. Outside that span ReadPixels and Present have
  // nothing complete to show and return at once.
  bool frameReady = false;
  bool resolved = false;  // the finished frame has been copied out of the multisampled buffer

  FrameParams frame;
  glm::mat4 viewProj{1.0f};
  std::uint64_t frameIndex = 0;
  State st;
  std::vector<std::uint8_t> readback;
  bool reportedError = false;

  explicit Impl(DeviceStats& s) : stats(s) {}

  // ---- handles ------------------------------------------------------------
  [[nodiscard]] std::uint32_t MakeHandle(std::uint32_t index) const { return (serial << kIndexBits) | (index + 1u); }
  [[nodiscard]] bool Owns(std::uint32_t handle) const { return handle != 0 && (handle >> kIndexBits) == serial; }
  static std::uint32_t IndexOf(std::uint32_t handle) { return (handle & kIndexMask) - 1u; }

  // ---- state --------------------------------------------------------------
  void SetBlend(bool on, GLenum src, GLenum dst) {
    // The factors are sent only while blending is on, so the cached pair is what GL last received.
    // Alpha uses its own factors, GL_ONE and GL_ONE_MINUS_SRC_ALPHA, whatever the colour uses, so
    // the target's alpha builds up as coverage.
    if (on != st.blend) {
      on ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
      st.blend = on;
    }
    if (on && (src != st.src || dst != st.dst)) {
      glBlendFuncSeparate(src, dst, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      st.src = src;
      st.dst = dst;
    }
  }
  void SetDepth(bool test, GLenum func, bool write) {
    if (test != st.depthTest) {
      test ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
      st.depthTest = test;
    }
    // With the test off the comparison is irrelevant, so it is neither sent nor recorded; the next
    // draw that turns the test on sends it if it differs from the one GL still has.
    if (test && func != st.depthFunc) {
      glDepthFunc(func);
      st.depthFunc = func;
    }
    if (write != st.depthWrite) {
      glDepthMask(write ? GL_TRUE : GL_FALSE);
      st.depthWrite = write;
    }
  }
  void SetCull(int mode) {
    if (mode == st.cull) return;
    if (mode == 0) {
      glDisable(GL_CULL_FACE);
    } else {
      // The switch itself is needed only when coming from no culling; going from front to back
      // changes just the face.
      if (st.cull == 0) glEnable(GL_CULL_FACE);
      glCullFace(mode == 1 ? GL_FRONT : GL_BACK);
    }
    st.cull = mode;
  }
  void SetOffset(float factor, float units) {
    if (factor == st.offFactor && units == st.offUnits) return;
    // Either value alone is enough to need the offset. The enable flag is derived from the cached
    // pair, so it changes only when the pair goes from or to 0, 0.
    const bool on = factor != 0.0f || units != 0.0f;
    const bool was = st.offFactor != 0.0f || st.offUnits != 0.0f;
    if (on != was) on ? glEnable(GL_POLYGON_OFFSET_FILL) : glDisable(GL_POLYGON_OFFSET_FILL);
    if (on) glPolygonOffset(factor, units);
    st.offFactor = factor;
    st.offUnits = units;
  }
  void SetScissor(bool on) {
    if (on == st.scissor) return;
    on ? glEnable(GL_SCISSOR_TEST) : glDisable(GL_SCISSOR_TEST);
    st.scissor = on;
  }
  void UseProgram(GLuint id) {
    if (id != st.program) {
      glUseProgram(id);
      st.program = id;
    }
  }
  void BindVao(GLuint vao) {
    if (vao != st.vao) {
      glBindVertexArray(vao);
      st.vao = vao;
    }
  }
  void BindTexture(int unit, GLuint id) {
    // The unit is made active even when the texture is already bound there:
    // uploads that follow go to the active unit's texture.
    if (st.activeUnit != unit) {
      glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
      st.activeUnit = unit;
    }
    if (st.textures[static_cast<std::size_t>(unit)] == id) return;
    glBindTexture(GL_TEXTURE_2D, id);
    st.textures[static_cast<std::size_t>(unit)] = id;
  }
  void ApplyMaterialState(const Material& m) {
    const GLenum src = BlendFactor(m.GetInt("_SrcBlend"));
    const GLenum dst = BlendFactor(m.GetInt("_DstBlend"));
    // GL_ONE with GL_ZERO writes the source colour as it is, so blending is switched off instead:
    // the picture is the same and the target need not be read.
    SetBlend(!(src == GL_ONE && dst == GL_ZERO), src, dst);
    const int ztest = m.GetInt("_ZTest");
    SetDepth(ztest != 0, DepthFunc(ztest), m.GetInt("_ZWrite") != 0);
    SetCull(std::clamp(m.GetInt("_Cull"), 0, 2));
    SetOffset(m.GetFloat("_OffsetFactor"), m.GetFloat("_OffsetUnits"));
  }

  // ---- programs -----------------------------------------------------------
  Program* ProgramFor(const Shader& shader, std::uint32_t keywordMask) {
    // A shader not seen by this device, or carrying a handle of an earlier one, gets a new entry.
    // Entries stay until the device goes, so their indices are not reused.
    if (!Owns(shader.deviceHandle)) {
      shaders.emplace_back();
      shader.deviceHandle = MakeHandle(static_cast<std::uint32_t>(shaders.size() - 1));
    }
    auto& variants = shaders[IndexOf(shader.deviceHandle)].variants;
    for (auto& [mask, p] : variants)
      if (mask == keywordMask) return p.failed ? nullptr : &p;
    // This may move the variants already stored. A Program pointer is therefore good until the
    // next ProgramFor call; the draws fetch it, use it and let it go.
    variants.emplace_back(keywordMask, Link(shader, keywordMask));
    Program& p = variants.back().second;
    return p.failed ? nullptr : &p;
  }
  Program* ProgramFor(const Material& m) {
    const Shader& shader = *m.shader();
    return ProgramFor(shader, shader.keywords.empty() ? 0u : shader.KeywordMask(m.keywords()));
  }

  Program Link(const Shader& shader, std::uint32_t keywordMask) {
    Program p;
    // Both stages are compiled before either result is checked, so errors in both appear in the
    // log at once.
    GLuint vs = Compile(GL_VERTEX_SHADER, shader.Source(false, es, keywordMask), shader.name());
    GLuint fs = Compile(GL_FRAGMENT_SHADER, shader.Source(true, es, keywordMask), shader.name());
    if (vs == 0 || fs == 0) {
      if (vs) glDeleteShader(vs);
      if (fs) glDeleteShader(fs);
      p.failed = true;
      return p;
    }
    p.id = glCreateProgram();
    glAttachShader(p.id, vs);
    glAttachShader(p.id, fs);
    glLinkProgram(p.id);
    // The program keeps the attached shaders alive, so deleting them here means they go away
    // together with it.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
      GLint len = 0;
      glGetProgramiv(p.id, GL_INFO_LOG_LENGTH, &len);
      std::string log(static_cast<std::size_t>(std::max(len, 1)), '\0');
      glGetProgramInfoLog(p.id, len, nullptr, log.data());
      Log::Line("Shader \"{}\" does not link: {}", shader.name(), log.c_str());
      glDeleteProgram(p.id);
      p.id = 0;
      p.failed = true;
      return p;
    }
    GLint count = 0;
    glGetProgramiv(p.id, GL_ACTIVE_UNIFORMS, &count);
    // glUniform1i writes to the current program, so this one must be in use before the samplers
    // get their units.
    UseProgram(p.id);
    int nextUnit = 0;
    for (GLint k = 0; k < count; ++k) {
      char name[128];
      GLsizei len = 0;
      GLint size = 0;
      GLenum type = 0;
      glGetActiveUniform(p.id, static_cast<GLuint>(k), sizeof name, &len, &size, &type, name);
      UniformInfo u;
      u.name.assign(name, static_cast<std::size_t>(len));
      u.location = glGetUniformLocation(p.id, name);
      u.type = type;
      u.kind = Classify(u.name);
      // Units are given out in the order GL lists the samplers and stay fixed for the program's
      // life, so later draws only bind textures. The limit leaves the upload unit alone.
      if (type == GL_SAMPLER_2D && nextUnit < kUploadUnit) {
        u.unit = nextUnit++;
        glUniform1i(u.location, u.unit);
      }
      // Location -1 marks something that cannot be set through glUniform, such as a member of a
      // uniform block, so it is not kept.
      if (u.location >= 0) p.uniforms.push_back(std::move(u));
    }
    return p;
  }

  void SendFloats(UniformInfo& u, const float* v, int n) {
    // Compares bytes, and `n` may be at most 4, the size of lastF. The program that owns `u` must
    // be in use, since the send goes to the current one.
    if (u.sent && std::memcmp(u.lastF.data(), v, sizeof(float) * static_cast<std::size_t>(n)) == 0) return;
    std::memcpy(u.lastF.data(), v, sizeof(float) * static_cast<std::size_t>(n));
    u.sent = true;
    switch (n) {
      case 1: glUniform1f(u.location, v[0]); break;
      case 2: glUniform2f(u.location, v[0], v[1]); break;
      case 3: glUniform3f(u.location, v[0], v[1], v[2]); break;
      default: glUniform4f(u.location, v[0], v[1], v[2], v[3]); break;
    }
  }
  void SendInt(UniformInfo& u, int v) {
    if (u.sent && u.lastI == v) return;
    u.lastI = v;
    u.sent = true;
    glUniform1i(u.location, v);
  }

  void ApplyFrameUniforms(Program& p) {
    // Camera and light hold for a whole pass, so a program receives them at its first draw in it.
    // If a texture pass makes frameIndex 7 and the main frame 8, a program used in both is stamped
    // 7, then 8, and gets each camera.
    if (p.frameStamp == frameIndex) return;
    p.frameStamp = frameIndex;
    for (UniformInfo& u : p.uniforms) {
      switch (u.kind) {
        case UniformKind::ViewProj: glUniformMatrix4fv(u.location, 1, GL_FALSE, &viewProj[0][0]); break;
        case UniformKind::View: glUniformMatrix4fv(u.location, 1, GL_FALSE, &frame.view[0][0]); break;
        case UniformKind::Projection: glUniformMatrix4fv(u.location, 1, GL_FALSE, &frame.projection[0][0]); break;
        case UniformKind::CameraPos: SendFloats(u, &frame.cameraPosition.x, 3); break;
        case UniformKind::LightDir: SendFloats(u, &frame.lightDirection.x, 3); break;
        case UniformKind::LightColor: SendFloats(u, &frame.lightColor.x, 3); break;
        case UniformKind::Ambient: SendFloats(u, &frame.ambient.x, 3); break;
        case UniformKind::Time: SendFloats(u, &frame.time, 1); break;
        case UniformKind::ScreenSize: {
          const float s[2] = {static_cast<float>(frame.width), static_cast<float>(frame.height)};
          SendFloats(u, s, 2);
          break;
        }
        default: break;
      }
    }
  }

  void ApplyMaterialUniforms(Program& p, const Material& m) {
    for (UniformInfo& u : p.uniforms) {
      // The uniform's type in the shader decides which getter of the material is asked. Vectors of
      // two and three components take the leading part of the four-component colour.
      if (u.kind != UniformKind::Property) continue;
      switch (u.type) {
        case GL_FLOAT: {
          const float f = m.GetFloat(u.name);
          SendFloats(u, &f, 1);
          break;
        }
        case GL_INT:
        case GL_BOOL: SendInt(u, m.GetInt(u.name)); break;
        case GL_FLOAT_VEC2:
        case GL_FLOAT_VEC3:
        case GL_FLOAT_VEC4: {
          const glm::vec4 c = m.GetColor(u.name);
          SendFloats(u, &c.x, u.type == GL_FLOAT_VEC4 ? 4 : u.type == GL_FLOAT_VEC3 ? 3 : 2);
          break;
        }
        case GL_SAMPLER_2D:
          // TextureId runs first and may upload, which makes unit 7 active and binds there;
          // BindTexture then returns to the sampler's unit. Asking again at each draw matters,
          // because a streaming texture's GL name changes as it moves through its copies.
          if (u.unit >= 0) BindTexture(u.unit, TextureId(m.GetTexture(u.name)));
          break;
        default: break;
      }
    }
  }

  // ---- resources ----------------------------------------------------------
  GLuint TextureId(const Texture* t) {
    // A missing or empty texture samples as opaque white, so a shader that multiplies by it shows
    // the plain colour.
    if (t == nullptr || t->width() <= 0 || t->height() <= 0) return white;
    if (!Owns(t->deviceHandle)) {
      std::uint32_t index;
      if (!freeTextures.empty()) {
        index = freeTextures.back();
        freeTextures.pop_back();
      } else {
        index = static_cast<std::uint32_t>(textures.size());
        textures.emplace_back();
      }
      TextureSlot& s = textures[index];
      // Clears what a previous owner left in the slot, its size and its streaming copies above
      // all; old copies would make the new texture upload into deleted names.
      s = TextureSlot{};
      s.used = true;
      glGenTextures(1, &s.id);
      t->deviceHandle = MakeHandle(index);
      t->uploadedVersion = 0;
    }
    TextureSlot& s = textures[IndexOf(t->deviceHandle)];
    if (t->uploadedVersion != t->version()) Upload(*t, s);
    return s.id;
  }

  void Upload(const Texture& t, TextureSlot& s) {
    if (t.renderTarget) {
      // Storage only: a texture pass draws the pixels.
      if (s.width != t.width() || s.height != t.height()) {
        BindTexture(kUploadUnit, s.id);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width(), t.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        s.width = t.width();
        s.height = t.height();
      }
      t.uploadedVersion = t.version();
      return;
    }
    const std::size_t expected =
        static_cast<std::size_t>(t.width()) * static_cast<std::size_t>(t.height()) * t.bytesPerTexel();
    // GL would read past the end of a short buffer. The version is marked as handled all the same,
    // so the message appears once per version and not at every draw.
    if (t.pixels().size() < expected) {
      Log::Line("Texture of {}x{} holds {} bytes, not {}; not uploaded", t.width(), t.height(), t.pixels().size(),
                expected);
      t.uploadedVersion = t.version();
      return;
    }
    const bool resized = s.width != t.width() || s.height != t.height();
    Texture::Rect changed = t.TakeChanges();
    // New storage holds nothing yet, so a change of size sends the full image whatever rectangle
    // was noted.
    if (resized) changed = {0, 0, t.width(), t.height()};
    s.width = t.width();
    s.height = t.height();
    // Unit 7 is kept for uploads, so an upload never unbinds a texture
    // another sampler of the same draw already uses.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Rows are packed without padding, which the alignment of 1 just set allows for: GL's default
    // of 4 would expect a one-channel row of 5 texels to take 8 bytes.
    if (t.streaming) {
      UploadStreaming(t, s, changed, resized);
    } else {
      BindTexture(kUploadUnit, s.id);
      // A small change spreads into all the smaller levels, so a mipmapped texture is sent whole,
      // even when a single rectangle changed.
      if (resized || t.mipmaps)
        UploadWhole(t);
      else if (!changed.empty())
        UploadRect(t, changed);
      SetParameters(t);
    }
    t.uploadedVersion = t.version();
    ++stats.textureUploads;
  }

  // Level 0 and, for mipmapped textures, every level below it, made here
  // on the CPU (glGenerateMipmap costs a software rasteriser a shader
  // compile of its own).
  // One level of the texture, from rows of `w` texels in its format (one
  // channel, kept as red, for a coverage texture).
  static void SendLevel(const Texture& t, int level, int w, int h, const std::uint8_t* texels) {
    if (t.coverageOnly())
      glTexImage2D(GL_TEXTURE_2D, level, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, texels);
    else
      glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
  }

  void UploadWhole(const Texture& t) {
    stats.uploadedTexels += static_cast<long long>(t.width()) * t.height();
    SendLevel(t, 0, t.width(), t.height(), t.pixels().data());
    int levels = 1;
    if (t.mipmaps) {
      int w = t.width(), h = t.height();
      const std::vector<std::uint8_t>* src = &t.pixels();
      while (w > 1 || h > 1) {
        // Source and target must differ, as HalveImage resizes and writes one while reading the
        // other. The first round reads the texture's own pixels and writes mipA, the next reads
        // mipA and writes mipB, and so on.
        std::vector<std::uint8_t>& dst = src == &mipA ? mipB : mipA;
        int nw = 0, nh = 0;
        HalveImage(*src, w, h, t.bytesPerTexel(), dst, nw, nh);
        SendLevel(t, levels++, nw, nh, dst.data());
        src = &dst;
        w = nw;
        h = nh;
      }
    }
    // Tells GL where the chain ends. A 5 x 3 image makes 5 x 3, 2 x 1 and 1 x 1, so the last level
    // is 2; without mipmaps it is 0.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
  }

  void UploadRect(const Texture& t, const Texture::Rect& r) {
    stats.uploadedTexels += static_cast<long long>(r.x1 - r.x0) * (r.y1 - r.y0);
    // Offset of the rectangle's first texel. In a one-channel texture 1024 wide, a rectangle
    // starting at x 10, y 2 begins at byte 2 * 1024 + 10 = 2058.
    const std::size_t first =
        (static_cast<std::size_t>(r.y0) * static_cast<std::size_t>(t.width()) + static_cast<std::size_t>(r.x0)) *
        t.bytesPerTexel();
    // Makes GL step by the full image width from row to row, so the rectangle is read in place
    // without a copy. It goes back to 0 afterwards because other uploads send rows as wide as
    // their level.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, t.width());
    glTexSubImage2D(GL_TEXTURE_2D, 0, r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0, t.coverageOnly() ? GL_RED : GL_RGBA,
                    GL_UNSIGNED_BYTE, t.pixels().data() + first);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  }

  // Acts on the texture bound to the active unit, so it has to follow the bind to the upload unit.
  // It runs from uploads, and a changed filter therefore reaches GL with an upload and not by
  // itself.
  void SetParameters(const Texture& t) const {
    const GLint mag = t.filter == Texture::Filter::Nearest ? GL_NEAREST : GL_LINEAR;
    GLint min = mag;
    // The software path samples one mip level, not a blend of two.
    if (t.mipmaps)
      min = t.filter == Texture::Filter::Nearest ? GL_NEAREST_MIPMAP_NEAREST
            : softwarePath                       ? GL_LINEAR_MIPMAP_NEAREST
                                                 : GL_LINEAR_MIPMAP_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // A coverage texture's one channel reads as white with that alpha.
    const bool c = t.coverageOnly();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, c ? GL_ONE : GL_RED);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, c ? GL_ONE : GL_GREEN);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, c ? GL_ONE : GL_BLUE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, c ? GL_RED : GL_ALPHA);
  }

  void UploadStreaming(const Texture& t, TextureSlot& s, const Texture::Rect& changed, bool resized) {
    // On the first streaming upload, the texture TextureId already made becomes copy 0. The other
    // two are generated when their turn comes, so a texture that changes just once costs one GL
    // texture.
    if (s.copies[0] == 0) {
      s.copies[0] = s.id;
      s.stale[0] = true;
      s.current = 0;
      s.switchedAt = finishedFrames;
    }
    for (int k = 0; k < kCopies; ++k) {
      const auto i = static_cast<std::size_t>(k);
      // A stale copy will get the full image anyway, so it collects no rectangles. The rest add
      // this change to what they still lack.
      if (resized) {
        s.stale[i] = true;
        s.missing[i] = {};
      } else if (!s.stale[i]) {
        s.missing[i] = Union(s.missing[i], changed);
      }
    }
    // With changes A, B and C in three frames after the first upload, the frames use copies 1, 2
    // and 0. Copies 1 and 2 are new and take the whole image; copy 0 takes one rectangle around A,
    // B and C.
    if (s.switchedAt != finishedFrames) {
      s.current = (s.current + 1) % kCopies;
      s.switchedAt = finishedFrames;
    }
    const auto i = static_cast<std::size_t>(s.current);
    if (s.copies[i] == 0) {
      glGenTextures(1, &s.copies[i]);
      s.stale[i] = true;
    }
    // Draws from here on sample this copy. Commands already queued keep using the previous one,
    // which is not touched.
    s.id = s.copies[i];
    BindTexture(kUploadUnit, s.id);
    if (s.stale[i]) {
      UploadWhole(t);
      SetParameters(t);
    } else if (!s.missing[i].empty()) {
      UploadRect(t, s.missing[i]);
    }
    // This copy now matches the texture. The others keep their own debts until they become
    // current.
    s.stale[i] = false;
    s.missing[i] = {};
  }

  MeshSlot* MeshFor(const Mesh& mesh) {
    if (!Owns(mesh.deviceHandle)) {
      std::uint32_t index;
      if (!freeMeshes.empty()) {
        index = freeMeshes.back();
        freeMeshes.pop_back();
      } else {
        index = static_cast<std::uint32_t>(meshes.size());
        meshes.emplace_back();
      }
      MeshSlot& s = meshes[index];
      s = MeshSlot{};
      s.used = true;
      glGenVertexArrays(1, &s.vao);
      glGenBuffers(1, &s.vbo);
      glGenBuffers(1, &s.ibo);
      // The vertex array must be bound before the index buffer, because that binding is stored in
      // it. Bound the other way round, the index buffer would end up in whichever vertex array was
      // current.
      BindVao(s.vao);
      glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.ibo);
      constexpr auto stride = static_cast<GLsizei>(sizeof(Vertex));
      glEnableVertexAttribArray(kLocPosition);
      glVertexAttribPointer(kLocPosition, 3, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(offsetof(Vertex, position)));
      glEnableVertexAttribArray(kLocNormal);
      glVertexAttribPointer(kLocNormal, 3, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(offsetof(Vertex, normal)));
      glEnableVertexAttribArray(kLocUV);
      glVertexAttribPointer(kLocUV, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, uv)));
      // The matrix columns and the tint advance once per instance. They get no pointer here:
      // DrawMesh sets one before each instanced draw, as the offset depends on the first instance.
      for (GLuint k = 0; k < 5; ++k) {
        glEnableVertexAttribArray(kLocModel + k);
        glVertexAttribDivisor(kLocModel + k, 1);
      }
      mesh.deviceHandle = MakeHandle(index);
      mesh.uploadedVersion = 0;
    }
    MeshSlot& s = meshes[IndexOf(mesh.deviceHandle)];
    if (mesh.uploadedVersion != mesh.version()) {
      // Uploading indices needs this vertex array bound too, since GL_ELEMENT_ARRAY_BUFFER then
      // means this mesh's index buffer. The stores are replaced whole, so a mesh may change its
      // vertex and index counts freely.
      BindVao(s.vao);
      glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices().size() * sizeof(Vertex)),
                   mesh.vertices().data(), GL_STATIC_DRAW);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices().size() * sizeof(std::uint32_t)),
                   mesh.indices().data(), GL_STATIC_DRAW);
      s.indexCount = static_cast<GLsizei>(mesh.indices().size());
      mesh.uploadedVersion = mesh.version();
      ++stats.meshUploads;
    }
    return &s;
  }

  void ReleaseMesh(std::uint32_t handle) {
    if (!Owns(handle)) return;
    const std::uint32_t index = IndexOf(handle);
    if (index >= meshes.size() || !meshes[index].used) return;
    MeshSlot& s = meshes[index];
    // GL may hand out a deleted name again. If the cache still held it, a new vertex array with
    // that name would be taken for bound and its bind skipped.
    if (st.vao == s.vao) BindVao(0);
    glDeleteVertexArrays(1, &s.vao);
    glDeleteBuffers(1, &s.vbo);
    glDeleteBuffers(1, &s.ibo);
    s = MeshSlot{};
    freeMeshes.push_back(index);
  }

  void ReleaseTexture(std::uint32_t handle) {
    if (!Owns(handle)) return;
    const std::uint32_t index = IndexOf(handle);
    if (index >= textures.size() || !textures[index].used) return;
    TextureSlot& s = textures[index];
    // Deleting a texture unbinds it in GL, so the cache has to forget it on all units, the
    // streaming copies included; otherwise a later texture given the same name would not be bound.
    for (GLuint& bound : st.textures)
      if (bound == s.id || std::find(s.copies.begin(), s.copies.end(), bound) != s.copies.end()) bound = 0;
    DeleteTexture(s);
    s = TextureSlot{};
    freeTextures.push_back(index);
  }

  static void DeleteTexture(TextureSlot& s) {
    // Without streaming copies `id` is the one GL texture. With them `id` repeats one of the
    // copies, so the loop below covers it.
    if (s.copies[0] == 0) {
      glDeleteTextures(1, &s.id);
      return;
    }
    for (GLuint& id : s.copies)
      if (id != 0) glDeleteTextures(1, &id);
  }

  // ---- expanded instances -------------------------------------------------
  [[nodiscard]] bool Expands(const Mesh& mesh, std::uint32_t first, std::uint32_t count) const {
    using Path = GLRenderDevice::InstancePath;
    // Auto expands on a software renderer alone, where copying small meshes on the CPU replaces
    // instanced drawing. Instanced switches expansion off, and the remaining choice allows it on
    // any renderer.
    if (instancePath == Path::Instanced || (instancePath == Path::Auto && !software)) return false;
    if (count < 2 || mesh.vertices().size() > GLRenderDevice::kExpandMaxVertices) return false;
    // The sum is made in size_t so that it cannot wrap in 32 bits. It also turns expansion down
    // once the instance view has been dropped.
    if (static_cast<std::size_t>(first) + count > frameInstances.size()) return false;
    // One tint for the whole range: it becomes a constant attribute.
    const glm::vec4 tint = frameInstances[first].tint;
    for (std::uint32_t i = 1; i < count; ++i)
      if (frameInstances[first + i].tint != tint) return false;
    return true;
  }

  // Writes every instance's vertices in world space (normals through the
  // same inverse-transpose the vertex shader uses) and draws them at once.
  // Triangles the material's culling would drop are left out here already
  // (`cull`: 0 none, 1 front, 2 back), which halves a closed mesh's work.
  void DrawExpanded(const Mesh& mesh, std::uint32_t first, std::uint32_t count, int cull) {
    const auto& src = mesh.vertices();
    const auto& idx = mesh.indices();
    const std::size_t nv = src.size(), ni = idx.size();
    expandVertices.resize(nv * count);
    expandIndices.resize(ni * count);
    const glm::vec3 eye = frame.cameraPosition;
    std::size_t written = 0;
    for (std::uint32_t k = 0; k < count; ++k) {
      const glm::mat4& m = frameInstances[first + k].model;
      const glm::mat3 r(m);
      // Dividing each column by its squared length gives the inverse-transpose for a matrix of
      // rotation and scale, whose columns stand at right angles. A scale of 2 along x turns
      // (2,0,0) into (0.5,0,0), as the inverse would.
      const glm::mat3 nm(r[0] / glm::dot(r[0], r[0]), r[1] / glm::dot(r[1], r[1]), r[2] / glm::dot(r[2], r[2]));
      const glm::vec3 t(m[3]);
      Vertex* out = &expandVertices[k * nv];
      for (std::size_t v = 0; v < nv; ++v) {
        out[v].position = r * src[v].position + t;
        out[v].normal = nm * src[v].normal;
        out[v].uv = src[v].uv;
      }
      // Moves the mesh's indices to this instance's vertices: with 24 vertices per mesh, the third
      // copy starts at 48.
      const auto base = static_cast<std::uint32_t>(k * nv);
      for (std::size_t i = 0; i + 2 < ni; i += 3) {
        if (cull != 0) {
          const glm::vec3& a = out[idx[i]].position;
          const glm::vec3 face = glm::cross(out[idx[i + 1]].position - a, out[idx[i + 2]].position - a);
          // Counter-clockwise towards the eye, as GL's culling judges it.
          const bool front = glm::dot(face, eye - a) > 0.0f;
          // With `cull` 2 a back face compares false to false and is skipped, while a front face
          // is kept; with 1 it is the reverse. A triangle seen exactly edge-on gives 0 and counts
          // as a back face.
          if (front == (cull == 1)) continue;
        }
        expandIndices[written++] = idx[i] + base;
        expandIndices[written++] = idx[i + 1] + base;
        expandIndices[written++] = idx[i + 2] + base;
      }
    }
    // All triangles may face away, and then there is nothing to send. `written` cannot pass the
    // size of expandIndices, which has room for every triangle of every instance.
    if (written == 0) return;
    // Has to come before the index data is streamed, as Stream binds that buffer into the current
    // vertex array.
    BindVao(expandVao);
    Stream(GL_ARRAY_BUFFER, expandVbo, expandVCapacity, expandVertices.data(),
           static_cast<GLsizeiptr>(expandVertices.size() * sizeof(Vertex)));
    Stream(GL_ELEMENT_ARRAY_BUFFER, expandIbo, expandICapacity, expandIndices.data(),
           static_cast<GLsizeiptr>(written * sizeof(std::uint32_t)));
    SetIdentityModel();
    const glm::vec4& tint = frameInstances[first].tint;
    glVertexAttrib4f(kLocTint, tint.r, tint.g, tint.b, tint.a);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(written), GL_UNSIGNED_INT, nullptr);
  }

  // The model-matrix inputs read the identity as constant attributes
  // (for vertices already in world space).
  static void SetIdentityModel() {
    // Column k has its 1 in row k. These values belong to the context and not to a vertex array,
    // so they are set again for each draw that relies on them.
    for (GLuint k = 0; k < 4; ++k)
      glVertexAttrib4f(kLocModel + k, k == 0 ? 1.0f : 0.0f, k == 1 ? 1.0f : 0.0f, k == 2 ? 1.0f : 0.0f,
                       k == 3 ? 1.0f : 0.0f);
  }

  // ---- targets ------------------------------------------------------------
  void DestroyTargets() {
    // GL ignores the name 0 in these deletes, so this also works when just some of the targets
    // exist.
    GLuint fbos[2] = {msaaFbo, resolveFbo};
    GLuint rbs[4] = {msaaColor, msaaDepth, resolveColor, resolveDepth};
    glDeleteFramebuffers(2, fbos);
    glDeleteRenderbuffers(4, rbs);
    msaaFbo = msaaColor = msaaDepth = resolveFbo = resolveColor = resolveDepth = 0;
  }

  static GLuint Renderbuffer(GLenum format, int s, int w, int h) {
    GLuint rb = 0;
    glGenRenderbuffers(1, &rb);
    glBindRenderbuffer(GL_RENDERBUFFER, rb);
    if (s > 1)
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, format, w, h);
    else
      glRenderbufferStorage(GL_RENDERBUFFER, format, w, h);
    return rb;
  }

  void EnsureTargets(int w, int h) {
    // Targets last until the size changes. The clamp in BeginFrame keeps both sides at 1 or more,
    // so the storage is not empty.
    if (w == fbWidth && h == fbHeight && resolveFbo != 0) return;
    DestroyTargets();
    fbWidth = w;
    fbHeight = h;
    // A request of 4 on hardware that offers 8 gives 4, and a limit of 1 gives no multisampling,
    // as the test below asks for more than one sample.
    samples = std::min(requestedSamples, maxSamples);
    if (samples > 1) {
      glGenFramebuffers(1, &msaaFbo);
      glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo);
      msaaColor = Renderbuffer(GL_RGBA8, samples, w, h);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor);
      msaaDepth = Renderbuffer(GL_DEPTH24_STENCIL8, samples, w, h);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, msaaDepth);
      if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::Line("Render device: a {}x multisampled frame is not available; drawing without", samples);
        // Removes the half-built buffer so that msaaFbo is 0 again. With `samples` at 0 the code
        // below adds a depth buffer to the plain target, and drawing goes there.
        DestroyTargets();
        samples = 0;
      }
    }
    glGenFramebuffers(1, &resolveFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo);
    resolveColor = Renderbuffer(GL_RGBA8, 0, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColor);
    // Scene drawing needs depth, the resolved copy does not. The single-sample target gets a depth
    // buffer only when it is drawn into directly.
    if (samples <= 1) {
      resolveDepth = Renderbuffer(GL_DEPTH24_STENCIL8, 0, w, h);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, resolveDepth);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
      Log::Line("Render device: the {}x{} frame buffer is incomplete", w, h);
  }

  GLuint drawFbo() const { return msaaFbo != 0 ? msaaFbo : resolveFbo; }

  // Copies the multisampled frame into the single-sample one, once per frame.
  void Resolve() {
    if (resolved) return;
    // A blit is cut to the scissor rectangle, so one left on would copy just part of the frame.
    SetScissor(false);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo);
    glBlitFramebuffer(0, 0, fbWidth, fbHeight, 0, 0, fbWidth, fbHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    resolved = true;
  }

  void Stream(GLenum target, GLuint buffer, GLsizeiptr& capacity, const void* data, GLsizeiptr size) {
    glBindBuffer(target, buffer);
    // A fresh store each frame: the driver never waits for draws still
    // reading the previous contents.
    capacity = std::max(capacity, size);
    glBufferData(target, capacity, nullptr, GL_STREAM_DRAW);
    if (size > 0) glBufferSubData(target, 0, size, data);
  }

  void CheckErrors() {
    const GLenum e = glGetError();
    // Reads one error per call and logs the first ever seen, so a fault repeated each frame does
    // not flood the log.
    if (e != GL_NO_ERROR && !reportedError) {
      reportedError = true;
      Log::Line("Render device: OpenGL error 0x{:x} in this frame (reported once)", e);
    }
  }
};

namespace {
void ReleaseMeshHook(std::uint32_t handle) {
  if (g_live != nullptr) g_live->ReleaseMesh(handle);
}
void ReleaseTextureHook(std::uint32_t handle) {
  if (g_live != nullptr) g_live->ReleaseTexture(handle);
}
}  // namespace

GLRenderDevice::GLRenderDevice(int samples, RenderPath path) : impl_(std::make_unique<Impl>(stats_)) {
  // The hooks and g_live have room for one device. A second would take over the releases meant for
  // the first, so the program stops here.
  if (g_live != nullptr) {
    Log::Write("fatal: a second GLRenderDevice was created while one is live");
    std::abort();
  }
  Impl& d = *impl_;
  // Runs from 1 to 255 and then starts again at 1. It skips 0, so a handle cannot come out as 0,
  // and it fits the top byte.
  g_nextSerial = g_nextSerial % 255u + 1u;
  d.serial = g_nextSerial;
  d.es = !epoxy_is_desktop_gl();
  d.requestedSamples = std::max(0, samples);
  glGetIntegerv(GL_MAX_SAMPLES, &d.maxSamples);
  // From here on, meshes and textures that are released find this device. The destructor undoes
  // these three assignments.
  g_live = impl_.get();
  DeviceHooks::releaseMesh = ReleaseMeshHook;
  DeviceHooks::releaseTexture = ReleaseTextureHook;

  glGenTextures(1, &d.white);
  d.BindTexture(0, d.white);
  const std::uint8_t px[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  glGenBuffers(1, &d.instanceVbo);

  glGenVertexArrays(1, &d.worldVao);
  glGenBuffers(1, &d.worldVbo);
  // World vertices carry position, UV and tint. Normal and model matrix have no array here, so
  // DrawWorldVertices supplies them as constants.
  d.BindVao(d.worldVao);
  glBindBuffer(GL_ARRAY_BUFFER, d.worldVbo);
  constexpr auto ws = static_cast<GLsizei>(sizeof(WorldVertex));
  glEnableVertexAttribArray(kLocPosition);
  glVertexAttribPointer(kLocPosition, 3, GL_FLOAT, GL_FALSE, ws,
                        reinterpret_cast<const void*>(offsetof(WorldVertex, position)));
  glEnableVertexAttribArray(kLocUV);
  glVertexAttribPointer(kLocUV, 2, GL_FLOAT, GL_FALSE, ws, reinterpret_cast<const void*>(offsetof(WorldVertex, uv)));
  glEnableVertexAttribArray(kLocTint);
  glVertexAttribPointer(kLocTint, 4, GL_FLOAT, GL_FALSE, ws, reinterpret_cast<const void*>(offsetof(WorldVertex, tint)));

  glGenVertexArrays(1, &d.expandVao);
  glGenBuffers(1, &d.expandVbo);
  glGenBuffers(1, &d.expandIbo);
  // Copied-out instances use the mesh vertex layout without the per-instance arrays; the matrix
  // and tint inputs are left to constant attributes.
  d.BindVao(d.expandVao);
  glBindBuffer(GL_ARRAY_BUFFER, d.expandVbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.expandIbo);
  constexpr auto vs = static_cast<GLsizei>(sizeof(Vertex));
  glEnableVertexAttribArray(kLocPosition);
  glVertexAttribPointer(kLocPosition, 3, GL_FLOAT, GL_FALSE, vs, reinterpret_cast<const void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(kLocNormal);
  glVertexAttribPointer(kLocNormal, 3, GL_FLOAT, GL_FALSE, vs, reinterpret_cast<const void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(kLocUV);
  glVertexAttribPointer(kLocUV, 2, GL_FLOAT, GL_FALSE, vs, reinterpret_cast<const void*>(offsetof(Vertex, uv)));
  {
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string_view r = renderer != nullptr ? renderer : "";
    d.software = IsSoftwareRenderer(r);
    d.softwarePath = UsesSoftwarePath(path, r);
    // A software rasteriser pays for every sample of every pixel.
    if (d.softwarePath) d.requestedSamples = 0;
  }

  glGenVertexArrays(1, &d.canvasVao);
  glGenBuffers(1, &d.canvasVbo);
  glGenBuffers(1, &d.canvasIbo);
  d.BindVao(d.canvasVao);
  glBindBuffer(GL_ARRAY_BUFFER, d.canvasVbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.canvasIbo);
  constexpr auto cs = static_cast<GLsizei>(sizeof(CanvasVertex));
  glEnableVertexAttribArray(kLocPosition);
  glVertexAttribPointer(kLocPosition, 2, GL_FLOAT, GL_FALSE, cs, reinterpret_cast<const void*>(offsetof(CanvasVertex, x)));
  glEnableVertexAttribArray(kLocUV);
  glVertexAttribPointer(kLocUV, 2, GL_FLOAT, GL_FALSE, cs, reinterpret_cast<const void*>(offsetof(CanvasVertex, u)));
  glEnableVertexAttribArray(kLocTint);
  // The four colour bytes are normalised, so 255 arrives in the shader as 1.0. Position has two
  // floats, and GL fills in 0 for z and 1 for w.
  glVertexAttribPointer(kLocTint, 4, GL_UNSIGNED_BYTE, GL_TRUE, cs,
                        reinterpret_cast<const void*>(offsetof(CanvasVertex, r)));
  d.BindVao(0);

  // The state cache starts from GL's defaults.
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glFrontFace(GL_CCW);
  d.CheckErrors();
}

GLRenderDevice::~GLRenderDevice() {
  Impl& d = *impl_;
  // Fences are deleted while the context is still there. The list is then empty, so its own
  // destructor finds nothing more to release.
  d.fences.Clear();
  // Meshes and textures may outlive the device. With the hooks cleared they no longer call into
  // it, and their old handles carry a serial the next device does not own.
  DeviceHooks::releaseMesh = nullptr;
  DeviceHooks::releaseTexture = nullptr;
  g_live = nullptr;
  d.BindVao(0);
  for (MeshSlot& s : d.meshes)
    if (s.used) {
      glDeleteVertexArrays(1, &s.vao);
      glDeleteBuffers(1, &s.vbo);
      glDeleteBuffers(1, &s.ibo);
    }
  for (TextureSlot& s : d.textures)
    if (s.used) Impl::DeleteTexture(s);
  for (ShaderEntry& e : d.shaders)
    for (auto& variant : e.variants)
      if (variant.second.id) glDeleteProgram(variant.second.id);
  glDeleteTextures(1, &d.white);
  GLuint buffers[6] = {d.instanceVbo, d.worldVbo, d.canvasVbo, d.canvasIbo, d.expandVbo, d.expandIbo};
  glDeleteBuffers(6, buffers);
  GLuint vaos[3] = {d.worldVao, d.canvasVao, d.expandVao};
  glDeleteVertexArrays(3, vaos);
  d.DestroyTargets();
  glDeleteFramebuffers(1, &d.textureFbo);
  glDeleteRenderbuffers(1, &d.textureDepth);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool GLRenderDevice::openGLES() const noexcept { return impl_->es; }
void GLRenderDevice::SetInstancePath(InstancePath path) noexcept { impl_->instancePath = path; }
bool GLRenderDevice::softwareRasterizer() const noexcept { return impl_->software; }
bool GLRenderDevice::softwarePath() const noexcept { return impl_->softwarePath; }

int GLRenderDevice::samples() const noexcept {
  // Targets are made with the first frame; until then report what it will use.
  return impl_->resolveFbo != 0 ? impl_->samples : std::min(impl_->requestedSamples, impl_->maxSamples);
}

std::string GLRenderDevice::description() const {
  auto str = [](GLenum name) {
    const auto* s = reinterpret_cast<const char*>(glGetString(name));
    return std::string(s != nullptr ? s : "?");
  };
  return str(GL_VERSION) + " on " + str(GL_RENDERER);
}

// Compiles and links a variant ahead of its first draw, which would otherwise stall for it. A
// variant that failed before returns false at once.
bool GLRenderDevice::Prepare(const Shader& shader, std::uint32_t keywordMask) {
  return impl_->ProgramFor(shader, keywordMask) != nullptr;
}

void GLRenderDevice::BeginFrame(const FrameParams& params) {
  Impl& d = *impl_;
  d.frame = params;
  d.frame.width = std::max(1, params.width);
  d.frame.height = std::max(1, params.height);
  d.viewProj = params.projection * params.view;
  // Makes the programs' stamps out of date, so this frame's camera and light are sent. The draw
  // counters restart here, while the upload counters run on.
  ++d.frameIndex;
  d.frameReady = false;
  stats_.drawCalls = 0;
  stats_.instances = 0;
  stats_.triangles = 0;
  d.EnsureTargets(d.frame.width, d.frame.height);
  glBindFramebuffer(GL_FRAMEBUFFER, d.drawFbo());
  glViewport(0, 0, d.frame.width, d.frame.height);
  d.SetScissor(false);
  // glClear obeys the depth mask. After a canvas or a material that does not write depth, the old
  // depth would survive the clear.
  d.SetDepth(d.st.depthTest, d.st.depthFunc, true);
  glClearColor(params.clearColor.r, params.clearColor.g, params.clearColor.b, 1.0f);
  // Depth and stencil share one buffer: clearing both at once is a plain
  // fill, where depth alone takes a masked write.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void GLRenderDevice::BeginTexture(Texture& target, const FrameParams& params) {
  Impl& d = *impl_;
  // Comes first because it may have to create the storage that is attached below. Doing so binds
  // on the upload unit, not on a unit a draw uses.
  const GLuint color = d.TextureId(&target);
  if (color == d.white) return;
  if (d.textureFbo == 0) glGenFramebuffers(1, &d.textureFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, d.textureFbo);
  // The depth buffer must match the colour target in size. Passes of one size share it; a
  // different size replaces it.
  if (d.textureDepthWidth != target.width() || d.textureDepthHeight != target.height()) {
    if (d.textureDepth != 0) glDeleteRenderbuffers(1, &d.textureDepth);
    d.textureDepth = Impl::Renderbuffer(GL_DEPTH24_STENCIL8, 0, target.width(), target.height());
    d.textureDepthWidth = target.width();
    d.textureDepthHeight = target.height();
  }
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, d.textureDepth);
  d.frame = params;
  d.frame.width = target.width();
  d.frame.height = target.height();
  // GL's row 0 is the bottom one: drawing upside down keeps row 0 the top,
  // and the flip turns the winding over.
  d.frame.projection = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, -1.0f, 1.0f)) * params.projection;
  d.viewProj = d.frame.projection * params.view;
  ++d.frameIndex;  // a pass of its own: every program takes this pass's camera
  glFrontFace(GL_CW);
  glViewport(0, 0, target.width(), target.height());
  d.SetScissor(false);
  d.SetDepth(d.st.depthTest, d.st.depthFunc, true);
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

// Leaves the default frame buffer bound and the pass's camera in `frame`. A texture pass therefore
// has to be over before BeginFrame, which sets both again, and instances must be supplied anew.
void GLRenderDevice::EndTexture() {
  glFrontFace(GL_CCW);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  impl_->frameInstances = {};
}

// Replaces all instances of the pass. The firstInstance of later draws counts from the start of
// this array, in the GL buffer and in the CPU view alike.
void GLRenderDevice::SetInstances(std::span<const InstanceData> instances) {
  Impl& d = *impl_;
  d.frameInstances = instances;
  d.Stream(GL_ARRAY_BUFFER, d.instanceVbo, d.instanceCapacity, instances.data(),
           static_cast<GLsizeiptr>(instances.size_bytes()));
}

void GLRenderDevice::SetWorldVertices(std::span<const WorldVertex> vertices) {
  Impl& d = *impl_;
  d.Stream(GL_ARRAY_BUFFER, d.worldVbo, d.worldCapacity, vertices.data(), static_cast<GLsizeiptr>(vertices.size_bytes()));
}

void GLRenderDevice::DrawMesh(const Mesh& mesh, const Material& material, std::uint32_t firstInstance,
                              std::uint32_t instanceCount, std::uint64_t chunks) {
  Impl& d = *impl_;
  if (instanceCount == 0 || mesh.indices().empty()) return;
  const bool whole = chunks == kAllChunks || mesh.chunks().empty();
  // Checked before the program and mesh are fetched, so a mesh whose chunks are all hidden costs
  // no upload and no state changes.
  if (!whole && DrawnIndexCount(mesh, chunks) == 0) return;
  Program* p = d.ProgramFor(material);
  if (p == nullptr) return;
  MeshSlot* s = d.MeshFor(mesh);
  d.UseProgram(p->id);
  d.ApplyFrameUniforms(*p);
  d.ApplyMaterialUniforms(*p, material);
  d.ApplyMaterialState(material);
  ++stats_.drawCalls;
  stats_.instances += static_cast<int>(instanceCount);
  // Needs the material state applied first, as the cached cull mode decides which triangles are
  // left out. Expansion takes whole meshes only; the triangles are counted before any are dropped.
  if (whole && d.Expands(mesh, firstInstance, instanceCount)) {
    stats_.triangles += static_cast<long long>(s->indexCount / 3) * instanceCount;
    d.DrawExpanded(mesh, firstInstance, instanceCount, d.st.cull);
    return;
  }
  d.BindVao(s->vao);
  glBindBuffer(GL_ARRAY_BUFFER, d.instanceVbo);
  constexpr auto stride = static_cast<GLsizei>(sizeof(InstanceData));
  // The draw call numbers its instances from 0, so the pointers are moved instead. For
  // firstInstance 3 they start three InstanceData further on in the shared buffer.
  const std::size_t base = static_cast<std::size_t>(firstInstance) * sizeof(InstanceData);
  for (GLuint k = 0; k < 4; ++k)
    glVertexAttribPointer(kLocModel + k, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(base + k * sizeof(glm::vec4)));
  glVertexAttribPointer(kLocTint, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(base + offsetof(InstanceData, tint)));
  if (whole) {
    stats_.triangles += static_cast<long long>(s->indexCount / 3) * instanceCount;
    glDrawElementsInstanced(GL_TRIANGLES, s->indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(instanceCount));
    return;
  }
  // One draw per run of chunks. `first` counts indices and GL wants bytes: index 300 lies at byte
  // 1200.
  ForEachChunkRun(mesh, chunks, [&](std::uint32_t first, std::uint32_t count) {
    stats_.triangles += static_cast<long long>(count / 3) * instanceCount;
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                            reinterpret_cast<const void*>(static_cast<std::size_t>(first) * sizeof(std::uint32_t)),
                            static_cast<GLsizei>(instanceCount));
  });
}

void GLRenderDevice::DrawWorldVertices(const Material& material, std::uint32_t firstVertex, std::uint32_t vertexCount) {
  Impl& d = *impl_;
  if (vertexCount == 0) return;
  Program* p = d.ProgramFor(material);
  if (p == nullptr) return;
  d.UseProgram(p->id);
  d.ApplyFrameUniforms(*p);
  d.ApplyMaterialUniforms(*p, material);
  d.ApplyMaterialState(material);
  d.BindVao(d.worldVao);
  Impl::SetIdentityModel();
  // World vertices have no normals, so the whole draw shares this one.
  glVertexAttrib3f(kLocNormal, 0.0f, 0.0f, -1.0f);
  glDrawArrays(GL_TRIANGLES, static_cast<GLint>(firstVertex), static_cast<GLsizei>(vertexCount));
  ++stats_.drawCalls;
  stats_.triangles += vertexCount / 3;
}

void GLRenderDevice::DrawCanvas(const CanvasDrawList& list) {
  Impl& d = *impl_;
  if (list.batches.empty() || list.indices.empty()) return;
  // Looked up at the first canvas and kept for the rest of the program. A later device sees a
  // handle it does not own and compiles the shader again.
  static const ShaderPtr canvasShader = Shader::Find("Canvas");
  Program* p = d.ProgramFor(*canvasShader, 0);
  if (p == nullptr) return;
  d.UseProgram(p->id);
  d.ApplyFrameUniforms(*p);
  d.BindVao(d.canvasVao);
  d.Stream(GL_ARRAY_BUFFER, d.canvasVbo, d.canvasVCapacity, list.vertices.data(),
           static_cast<GLsizeiptr>(list.vertices.size() * sizeof(CanvasVertex)));
  d.Stream(GL_ELEMENT_ARRAY_BUFFER, d.canvasIbo, d.canvasICapacity, list.indices.data(),
           static_cast<GLsizeiptr>(list.indices.size() * sizeof(std::uint32_t)));
  d.SetBlend(true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // The canvas covers the scene in list order, without testing or writing depth. The current
  // comparison is passed back, so it does not change.
  d.SetDepth(false, d.st.depthFunc, false);
  d.SetCull(0);
  d.SetOffset(0.0f, 0.0f);
  UniformInfo* alphaOnly = nullptr;
  UniformInfo* sampler = nullptr;
  for (UniformInfo& u : p->uniforms) {
    if (u.name == "_AlphaOnly") alphaOnly = &u;
    if (u.type == GL_SAMPLER_2D) sampler = &u;
  }
  for (const CanvasBatch& b : list.batches) {
    if (b.indexCount == 0) continue;
    // A batch that reaches past the index list is skipped, since GL would read beyond the buffer.
    if (b.firstIndex + b.indexCount > list.indices.size()) continue;
    if (alphaOnly) d.SendInt(*alphaOnly, b.alphaOnly ? 1 : 0);
    if (sampler) d.BindTexture(sampler->unit, d.TextureId(b.texture));
    if (b.clip[2] >= 0 && b.clip[3] >= 0) {
      d.SetScissor(true);
      // Clip rectangles measure from the top, GL's scissor from the bottom. In a frame 720 high, a
      // clip at y 100 with height 50 starts at 720 - 150 = 570. A negative width or height means
      // no clipping.
      glScissor(b.clip[0], d.frame.height - (b.clip[1] + b.clip[3]), b.clip[2], b.clip[3]);
    } else {
      d.SetScissor(false);
    }
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<std::size_t>(b.firstIndex) * sizeof(std::uint32_t)));
    ++stats_.drawCalls;
    stats_.triangles += b.indexCount / 3;
  }
  d.SetScissor(false);
}

void GLRenderDevice::EndFrame() {
  Impl& d = *impl_;
  // The resolve waits until something reads or presents the frame: a
  // headless run that takes no screenshot never pays for it.
  d.frameReady = true;
  // Without a multisampled buffer the frame was drawn straight into the single-sample one, so
  // there is nothing to copy and Resolve returns at once.
  d.resolved = d.msaaFbo == 0;
  d.frameInstances = {};
  // Comes after the frame's last draw so that the fence covers all of it. This call can block,
  // which holds the caller back when the renderer falls behind.
  d.fences.FrameSubmitted();
  // Lets streaming textures move to their next copy from the following frame on.
  ++d.finishedFrames;
  d.CheckErrors();
}

bool GLRenderDevice::ReadPixels(std::vector<std::uint8_t>& rgb, int& width, int& height) {
  Impl& d = *impl_;
  if (!d.frameReady) {
    rgb.clear();
    width = height = 0;
    return false;
  }
  d.Resolve();
  width = d.fbWidth;
  height = d.fbHeight;
  const std::size_t w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
  d.readback.resize(w * h * 4u);
  // Resolve may have left the multisampled buffer bound for reading, and glReadPixels cannot read
  // from one.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, d.resolveFbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, d.readback.data());
  rgb.resize(w * h * 3u);
  // GL's rows start at the bottom.
  for (std::size_t y = 0; y < h; ++y) {
    // In an image 720 high, output row 0 comes from GL row 719. Three of the four bytes are kept,
    // so alpha is dropped.
    const std::uint8_t* src = &d.readback[(h - 1 - y) * w * 4u];
    std::uint8_t* dst = &rgb[y * w * 3u];
    for (std::size_t x = 0; x < w; ++x) {
      dst[x * 3 + 0] = src[x * 4 + 0];
      dst[x * 3 + 1] = src[x * 4 + 1];
      dst[x * 3 + 2] = src[x * 4 + 2];
    }
  }
  return true;
}

void GLRenderDevice::Present() {
  Impl& d = *impl_;
  if (!d.frameReady) return;
  // Shares its result with ReadPixels: whichever comes first does the copy and the other reuses
  // it.
  d.Resolve();
  glBindFramebuffer(GL_READ_FRAMEBUFFER, d.resolveFbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // Copies pixel for pixel without scaling, so the window should have the frame's size. Swapping
  // the window's buffers is left to the caller.
  glBlitFramebuffer(0, 0, d.fbWidth, d.fbHeight, 0, 0, d.fbWidth, d.fbHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace tr
