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
//   StoreFrameBench [--frames N] [--floor-frames N] [--render auto|gpu|software]
//
// Prints one line per figure: "name: value unit (target ...)".
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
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

// Clear and present of an empty frame with the game's old 4x targets.
bool MeasureFloor(int frames, Figures& out) {
  tr::Platform platform;
  tr::PlatformConfig config;
  config.mode = tr::PlatformMode::Headless;
  config.samples = 4;
  config.render = tr::RenderPath::Gpu;
  if (!platform.Start(config)) return false;
  tr::RenderDevice& device = platform.device();
  tr::FrameParams params;
  params.width = 540;
  params.height = 960;
  params.clearColor = {0.62f, 0.78f, 0.9f, 1.0f};
  auto frame = [&] {
    device.BeginFrame(params);
    device.EndFrame();
    device.Present();
  };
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
  platform.Shutdown();
  return true;
}

// The game's own frames, from one second into the match.
int MeasureStore(int frames, const std::string& render, Figures& out) {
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
      cpu0 = ProcessCpuSeconds();
      t0 = now;
    } else if (inMatch > 60) {
      ms.push_back(std::chrono::duration<double, std::milli>(now - last).count());
      if (static_cast<int>(ms.size()) >= frames) {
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
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--frames") == 0) frames = std::max(1, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--floor-frames") == 0) floorFrames = std::max(1, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--render") == 0) render = argv[i + 1];
  }
  auto oldSink = tr::Log::SetSink([](std::string_view) {});
  Figures floor;
  if (!MeasureFloor(floorFrames, floor)) {
    std::fprintf(stderr, "StoreFrameBench: no offscreen GL context\n");
    return 1;
  }
  tr::Log::SetSink(std::move(oldSink));
  Figures store;
  const int code = MeasureStore(frames, render, store);
  if (store.frames == 0) {
    std::fprintf(stderr, "StoreFrameBench: the match never ran (exit %d)\n", code);
    return 1;
  }
  std::printf("floor frame wall (4x clear + present): %.2f ms\n", floor.wallMs);
  std::printf("floor frame cpu (4x clear + present): %.2f ms\n", floor.cpuMs);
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
