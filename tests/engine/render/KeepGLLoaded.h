#pragma once
// Keeps SDL's offscreen video and its GL libraries loaded until the test
// binary exits. Mesa's EGL keeps a few small blocks reachable only through
// its own globals; if the libraries were unloaded when the last surface
// closes, the leak checker of the sanitizer build would report them as
// ours. Include in one source file of a test binary that opens surfaces.
#include <SDL.h>
#include <gtest/gtest.h>

namespace tr::test {

class KeepGLLoaded : public ::testing::Environment {
 public:
  void SetUp() override {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) SDL_GL_LoadLibrary(nullptr);
  }
};

inline ::testing::Environment* const g_keepGLLoaded = ::testing::AddGlobalTestEnvironment(new KeepGLLoaded);

}  // namespace tr::test
