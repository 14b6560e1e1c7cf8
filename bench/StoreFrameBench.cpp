// The rendered frame of the shipped store mid-match, offscreen at 540 x 960,
// next to the floor of the old frame set-up: an empty frame with 4x
// multisampled targets, cleared and presented. Both run in this process,
// one after the other, on whatever GL the machine has (llvmpipe here).
//
// The store is the game itself: the app starts headless as from the command
// line (--headless --autoplay --matches 1 --seed 1, a data folder of its
// own) and the bot plays; from one second into the match every frame is
// timed (wall) and the process CPU time (all threads: the rasteriser's too)
// is taken over the whole stretch.
//
//   StoreFrameBench [--frames N] [--floor-frames N] [--render auto|gpu|software] [--size WxH]
//                   [--fixed-dt]
//
// Prints one line per figure: "name: value unit (target ...)". Under
// callgrind (valgrind --tool=callgrind) the counts are zeroed when timing
// starts and dumped as "store frames" when it ends, so the instructions of
// exactly the timed frames, on every thread, can be compared between builds
// on a busy machine; --fixed-dt (game time 1/60 s a frame, as on the
// command line) makes those frames the same in both.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <epoxy/gl.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_DUMP_STATS_AT(name)
#endif

#include "app/GameApp.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/render/FrameFences.h"
#include "engine/render/RenderDevice.h"
#include "game/state/GlobalData.h"

namespace {

using Clock = std::chrono::steady_clock;

double ProcessCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

double PeakRssMb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}

struct Figures {
  tr::DeviceStats draws;  // of the last frame timed
  double wallMs = 0.0;    // mean per frame
  double cpuMs = 0.0;     // mean per frame, every thread
  double medianMs = 0.0;
  double maxMs = 0.0;
  int frames = 0;
};

Figures Summarise(std::vector<double> ms, double wallSeconds, double cpuSeconds) {
  Figures f;
  f.frames = static_cast<int>(ms.size());
  if (ms.empty()) return f;
  f.wallMs = wallSeconds * 1000.0 / static_cast<double>(ms.size());
  f.cpuMs = cpuSeconds * 1000.0 / static_cast<double>(ms.size());
  f.maxMs = *std::max_element(ms.begin(), ms.end());
  std::sort(ms.begin(), ms.end());
  f.medianMs = ms[ms.size() / 2];
  return f;
}

// Clear and present of an empty frame as the game's old frame set-up drew
// it, replayed in GL: 4x multisampled colour (RGBA8) and depth-stencil
// (D24S8) targets, colour and depth cleared (stencil left alone, so the
// rasteriser takes its masked write), resolved into a single-sample frame
// and blitted to the default one. Like today's device it fences every
// frame and keeps at most two in flight. (Today's device clears depth and
// stencil together; its empty 4x frame, the second figure, is cheaper.)
bool MeasureFloor(int frames, bool oldClear, Figures& out) {
  tr::Platform platform;
  tr::PlatformConfig config;
  config.mode = tr::PlatformMode::Headless;
  config.samples = 4;
  config.render = tr::RenderPath::Gpu;
  if (!platform.Start(config)) return false;
  constexpr int kWidth = 540, kHeight = 960;
  auto renderbuffer = [](GLenum format, int samples) {
    GLuint rb = 0;
    glGenRenderbuffers(1, &rb);
    glBindRenderbuffer(GL_RENDERBUFFER, rb);
    if (samples > 1)
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, kWidth, kHeight);
    else
      glRenderbufferStorage(GL_RENDERBUFFER, format, kWidth, kHeight);
    return rb;
  };
  GLuint fbos[2] = {0, 0};
  glGenFramebuffers(2, fbos);
  const GLuint msColor = renderbuffer(GL_RGBA8, 4), msDepth = renderbuffer(GL_DEPTH24_STENCIL8, 4);
  const GLuint color = renderbuffer(GL_RGBA8, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, fbos[0]);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColor);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, msDepth);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, fbos[1]);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
  tr::FrameFences fences{{[] {
                            void* f = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
                            glFlush();
                            return f;
                          },
                          [](void* f) {
                            GLenum r = GL_TIMEOUT_EXPIRED;
                            while (r == GL_TIMEOUT_EXPIRED)
                              r = glClientWaitSync(static_cast<GLsync>(f), GL_SYNC_FLUSH_COMMANDS_BIT, 1'000'000'000u);
                          },
                          [](void* f) { glDeleteSync(static_cast<GLsync>(f)); }}};
  const GLbitfield mask = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | (oldClear ? 0u : GL_STENCIL_BUFFER_BIT);
  auto frame = [&] {
    glBindFramebuffer(GL_FRAMEBUFFER, fbos[0]);
    glViewport(0, 0, kWidth, kHeight);
    glDepthMask(GL_TRUE);
    glClearColor(0.62f, 0.78f, 0.9f, 1.0f);
    glClear(mask);
    fences.FrameSubmitted();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbos[0]);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbos[1]);
    glBlitFramebuffer(0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbos[1]);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  };
  if (complete) {
    for (int i = 0; i < 10; ++i) frame();
    std::vector<double> ms;
    ms.reserve(static_cast<std::size_t>(frames));
    const double cpu0 = ProcessCpuSeconds();
    const auto t0 = Clock::now();
    for (int i = 0; i < frames; ++i) {
      const auto start = Clock::now();
      frame();
      ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    out = Summarise(std::move(ms), wall, ProcessCpuSeconds() - cpu0);
  }
  glFinish();
  fences.Clear();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(2, fbos);
  const GLuint rbs[3] = {msColor, msDepth, color};
  glDeleteRenderbuffers(3, rbs);
  platform.Shutdown();
  return complete;
}

// The game's own frames, from one second into the match.
int MeasureStore(int frames, const std::string& render, int width, int height, bool fixedDt, Figures& out) {
  const auto dataDir = std::filesystem::temp_directory_path() / "trolley-store-frame-bench";
  std::filesystem::remove_all(dataDir);
  std::filesystem::create_directories(dataDir);
  app::Options options;
  options.mode = app::RunMode::Headless;
  options.seed = 1;
  options.autoplay = true;
  options.matches = 1;
  options.dataDir = dataDir.string();
  options.assetsDir = TR_ASSETS_DIR;
  if (fixedDt) options.fixedDt = 1.0 / 60.0;
  options.width = width;
  options.height = height;
  if (!render.empty()) {
    // The shipped settings with the path forced.
    std::ifstream in(std::string(TR_ASSETS_DIR) + "/settings.json");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    text.insert(text.find('{') + 1, "\"render\": \"" + render + "\",");
    options.settingsFile = (dataDir / "settings.json").string();
    std::ofstream(options.settingsFile) << text;
  }
  app::GameApp game(options);
  std::vector<double> ms;
  ms.reserve(static_cast<std::size_t>(frames));
  int inMatch = 0;
  double cpu0 = 0.0;
  tr::DeviceStats draws;
  Clock::time_point t0, last;
  game.SetFrameHook([&] {
    const auto now = Clock::now();
    if (!GlobalData::isInGamePlay) return;
    ++inMatch;
    if (inMatch == 60) {
      CALLGRIND_ZERO_STATS;
      cpu0 = ProcessCpuSeconds();
      t0 = now;
    } else if (inMatch > 60) {
      ms.push_back(std::chrono::duration<double, std::milli>(now - last).count());
      if (static_cast<int>(ms.size()) >= frames) {
        CALLGRIND_DUMP_STATS_AT("store frames");
        draws = tr::Platform::Current()->device().stats();
        tr::Engine::Get().RequestQuit();
      }
    }
    last = now;
  });
  const int code = game.Run();
  const double wall = std::chrono::duration<double>(last - t0).count();
  out = Summarise(std::move(ms), wall, ProcessCpuSeconds() - cpu0);
  out.draws = draws;
  std::error_code ec;
  std::filesystem::remove_all(dataDir, ec);
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 600;
  int floorFrames = 300;
  std::string render;
  int width = 540, height = 960;
  bool fixedDt = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--fixed-dt") {
      fixedDt = true;
      continue;
    }
    const char* value = i + 1 < argc ? argv[++i] : nullptr;
    bool ok = value != nullptr;
    if (ok && arg == "--frames") frames = std::max(1, std::atoi(value));
    else if (ok && arg == "--floor-frames") floorFrames = std::max(1, std::atoi(value));
    else if (ok && arg == "--render") render = value;
    else if (ok && arg == "--size") ok = std::sscanf(value, "%dx%d", &width, &height) == 2 && width > 0 && height > 0;
    else ok = false;
    if (!ok) {
      std::fprintf(stderr, "StoreFrameBench: bad argument %s (see the comment at the top of the file)\n", arg.c_str());
      return 2;
    }
  }
  auto oldSink = tr::Log::SetSink([](std::string_view) {});
  Figures floor, today;
  if (!MeasureFloor(floorFrames, true, floor) || !MeasureFloor(floorFrames, false, today)) {
    std::fprintf(stderr, "StoreFrameBench: no offscreen GL context with 4x multisampled targets\n");
    return 1;
  }
  tr::Log::SetSink(std::move(oldSink));
  Figures store;
  const int code = MeasureStore(frames, render, width, height, fixedDt, store);
  if (store.frames == 0) {
    std::fprintf(stderr, "StoreFrameBench: the match never ran (exit %d)\n", code);
    return 1;
  }
  std::printf("floor frame wall (old 4x set-up, cleared and presented): %.2f ms\n", floor.wallMs);
  std::printf("floor frame cpu (old 4x set-up, cleared and presented): %.2f ms\n", floor.cpuMs);
  std::printf("today's device, empty 4x frame: %.2f ms wall, %.2f ms cpu\n", today.wallMs, today.cpuMs);
  std::printf("store frame wall: %.2f ms (target <= %.2f ms, the floor's wall; ratio %.2f)\n", store.wallMs,
              floor.wallMs, store.wallMs / floor.wallMs);
  std::printf("store frame cpu: %.2f ms (target <= %.2f ms, half the floor's cpu; ratio %.2f)\n", store.cpuMs,
              floor.cpuMs * 0.5, store.cpuMs / floor.cpuMs);
  std::printf("store frame median wall: %.2f ms\n", store.medianMs);
  std::printf("store frame max wall after the first second: %.2f ms (target <= 50 ms)\n", store.maxMs);
  std::printf("store frames timed: %d\n", store.frames);
  std::printf("store frame draws: %d calls, %d instances, %lld triangles\n", store.draws.drawCalls,
              store.draws.instances, store.draws.triangles);
  std::printf("peak rss: %.1f MB (target < 300 MB for a whole match)\n", PeakRssMb());
  return 0;
}
