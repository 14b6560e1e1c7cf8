// Every built-in shader, in every keyword variant, compiles and links as
// desktop GLSL 3.30 (through the device) and as GLSL ES 3.00 (on an
// OpenGL ES 3.0 context made for the check).
#include <gtest/gtest.h>

#include <SDL.h>
#include <epoxy/gl.h>

#include "engine/platform/Platform.h"
#include "engine/render/GLRenderDevice.h"
#include "engine/render/Shader.h"
#include "tests/engine/render/RenderTestSupport.h"
#include "tests/support/TestWorld.h"

namespace tr {
namespace {

// Both passes of the test walk this list, so a new built-in shader is covered only once its name
// is added here.
constexpr const char* kBuiltIn[] = {"Lit", "Unlit", "Ring", "Sprite", "Text", "Particles", "BlobShadow", "Canvas"};

// Compiles and links on the current context; the logs on failure.
std::string BuildProgram(const std::string& vs, const std::string& fs) {
  // Collects the logs of both stages, and staying empty is what tells the caller that the build
  // succeeded.
  std::string errors;
  auto compile = [&](GLenum kind, const std::string& src) {
    GLuint s = glCreateShader(kind);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
      char log[2048] = {};
      glGetShaderInfoLog(s, sizeof log, nullptr, log);
      errors += log;
    }
    return s;
  };
  const GLuint v = compile(GL_VERTEX_SHADER, vs), f = compile(GL_FRAGMENT_SHADER, fs);
  const GLuint prog = glCreateProgram();
  glAttachShader(prog, v);
  glAttachShader(prog, f);
  glLinkProgram(prog);
  GLint linked = 0;
  glGetProgramiv(prog, GL_LINK_STATUS, &linked);
  // A stage that failed to compile makes the link fail too, so the link log is read only when the
  // stages themselves had nothing to report.
  if (!linked && errors.empty()) {
    char log[2048] = {};
    glGetProgramInfoLog(prog, sizeof log, nullptr, log);
    errors += log;
  }
  // Deleting the program detaches its shaders, so the two deletions after it can free them at
  // once.
  glDeleteProgram(prog);
  glDeleteShader(v);
  glDeleteShader(f);
  return errors;
}

TEST(ShaderCompileTest, BuiltInShadersBuildForDesktopGLAndGLES) {
  std::string why;
  Platform* platform = test::SharedGL(&why);
  if (platform == nullptr) GTEST_SKIP() << why;
  test::TestWorld world;
  // The cast is unchecked and relies on the shared platform drawing through a GLRenderDevice.
  auto& device = static_cast<GLRenderDevice&>(platform->device());
  for (const char* name : kBuiltIn) {
    const ShaderPtr shader = Shader::Find(name);
    ASSERT_TRUE(shader) << name;
    // Each bit of the mask stands for one keyword, so three keywords give masks 0 to 7, and a
    // shader without keywords is still built once with mask 0.
    for (std::uint32_t mask = 0; mask < (1u << shader->keywords.size()); ++mask)
      EXPECT_TRUE(device.Prepare(*shader, mask)) << name << " keywords " << mask;
  }
  // The message is evaluated only when the check fails, so front() is not called on an empty log.
  EXPECT_TRUE(world.log().empty()) << world.log().front();

  // A second, OpenGL ES, context on its own hidden window.
  SDL_Window* const mainWindow = platform->window();
  // Remembered because creating another context makes that one current.
  const SDL_GLContext mainContext = SDL_GL_GetCurrentContext();
  // SDL reads these attributes when the window and context are created, so they come first. They
  // are global, hence the reset afterwards, which keeps later windows from asking for OpenGL ES.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_Window* window = SDL_CreateWindow("es", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  SDL_GLContext es = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
  SDL_GL_ResetAttributes();
  if (es == nullptr) {
    if (window != nullptr) SDL_DestroyWindow(window);
    SDL_GL_MakeCurrent(mainWindow, mainContext);
    GTEST_SKIP() << "no OpenGL ES 3.0 context: " << SDL_GetError();
  }
  // Asks the current context, which proves that the builds below really run on OpenGL ES.
  EXPECT_FALSE(epoxy_is_desktop_gl());
  for (const char* name : kBuiltIn) {
    const ShaderPtr shader = Shader::Find(name);
    // BuildProgram uses whichever context is current. The first argument of Source selects the
    // stage: false supplies the vertex source and true the fragment source.
    for (std::uint32_t mask = 0; mask < (1u << shader->keywords.size()); ++mask)
      EXPECT_EQ(BuildProgram(shader->Source(false, true, mask), shader->Source(true, true, mask)), "")
          << name << " keywords " << mask;
  }
  // Switches away first, so the context being deleted is not the current one.
  SDL_GL_MakeCurrent(mainWindow, mainContext);
  SDL_GL_DeleteContext(es);
  SDL_DestroyWindow(window);
  // Repeated once the window is gone, so that later tests find the shared context current whatever
  // the clean-up did.
  SDL_GL_MakeCurrent(mainWindow, mainContext);
  EXPECT_TRUE(epoxy_is_desktop_gl());
}

}  // namespace
}  // namespace tr
