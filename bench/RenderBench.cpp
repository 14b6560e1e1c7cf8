// Render figures, offscreen at 540 x 960 on whatever GL the machine has
// (llvmpipe here): a store-like frame with 2,000 instanced boxes, 50 canvas
// quads and 10 world texts (median frame time, heap allocations per steady
// frame), and start-up to the first presented frame.
//
//   RenderBench                   runs the benchmarks
//   RenderBench --showcase FILE   renders every primitive, lighting, blob
//                                 shadows, rings, texts, particles and
//                                 canvas quads to a PNG
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>
#include <sys/resource.h>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "bench/FrameTiming.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/CanvasDrawList.h"
#include "engine/render/Font.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/runtime/EngineSystems.h"

namespace {

using namespace tr;
using Clock = std::chrono::steady_clock;

constexpr double kDt = 1.0 / 60.0;

// CPU time of every thread of the process (the rasteriser's workers too).
double ProcessCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

MeshRenderer& Put(const MeshPtr& mesh, const MaterialPtr& mat, const glm::vec3& pos, const glm::vec3& scale,
                  const glm::vec3& euler = glm::vec3(0.0f)) {
  auto& obj = CreateGameObject(mesh->name);
  obj.transform().SetPosition(pos);
  obj.transform().SetEulerAngles(euler);
  obj.transform().SetLocalScale(scale);
  return obj.AddComponent<MeshRenderer>(mesh, mat);
}

void AddCameraAndLight(const glm::vec3& pos, const glm::vec3& target, float fov) {
  auto& cam = CreateGameObject("Main Camera");
  cam.SetTag("MainCamera");
  cam.transform().SetPosition(pos);
  cam.transform().LookAt(target);
  auto& c = cam.AddComponent<Camera>();
  c.fieldOfView = fov;
  c.backgroundColor = {0.62f, 0.78f, 0.9f, 1.0f};
  auto& sun = CreateGameObject("Sun");
  // From above, a little from the camera's side and the left.
  sun.transform().SetEulerAngles({55.0f, -25.0f, 0.0f});
  sun.AddComponent<Light>();
}

CanvasVertex V(float x, float y, float u, float v, glm::vec4 c) {
  auto b = [](float f) { return static_cast<std::uint8_t>(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return {x, y, u, v, b(c.r), b(c.g), b(c.b), b(c.a)};
}

void CanvasRect(CanvasDrawList& list, float x, float y, float w, float h, glm::vec4 c) {
  const int none[4] = {0, 0, -1, -1};
  const CanvasVertex q[4] = {V(x, y, 0, 0, c), V(x + w, y, 1, 0, c), V(x + w, y + h, 1, 1, c), V(x, y + h, 0, 1, c)};
  list.AddQuad(q, nullptr, false, none);
}

// A rounded button as a fan of a rounded rectangle.
void CanvasPill(CanvasDrawList& list, float x, float y, float w, float h, glm::vec4 c) {
  const int none[4] = {0, 0, -1, -1};
  CanvasVertex fan[2 + 4 * 9];
  std::uint32_t n = 0;
  fan[n++] = V(x + w / 2, y + h / 2, 0.5f, 0.5f, c);
  const float r = h / 2;
  const float cx[4] = {x + w - r, x + r, x + r, x + w - r};
  const float cy[4] = {y + r, y + r, y + h - r, y + h - r};
  for (int corner = 0; corner < 4; ++corner)
    for (int k = 0; k <= 8; ++k) {
      const float a = glm::radians(-90.0f * static_cast<float>(corner) - 90.0f * static_cast<float>(k) / 8.0f);
      fan[n++] = V(cx[corner] + r * std::cos(a), cy[corner] + r * std::sin(a), 0.5f, 0.5f, c);
    }
  fan[n++] = fan[1];
  list.AddFan(fan, n, nullptr, false, none);
}

void CanvasText(CanvasDrawList& list, std::string_view text, float x, float y, float px, glm::vec4 c) {
  Font& font = Font::Default();
  if (!font.valid()) return;
  TextLayout layout;
  TextLayoutOptions o;
  o.pixelSize = px;
  font.Layout(text, o, layout);
  const int none[4] = {0, 0, -1, -1};
  for (const GlyphQuad& g : layout.glyphs) {
    const CanvasVertex q[4] = {V(x + g.x0, y + g.y0, g.u0, g.v0, c), V(x + g.x1, y + g.y0, g.u1, g.v0, c),
                               V(x + g.x1, y + g.y1, g.u1, g.v1, c), V(x + g.x0, y + g.y1, g.u0, g.v1, c)};
    list.AddQuad(q, &font.atlas(), true, none);
  }
}

// ---- the benchmark scene -------------------------------------------------

void BuildStore(int products, int texts) {
  AddCameraAndLight({0, 15, -13}, {0, 0, 2}, 55.0f);
  Put(Mesh::Plane(), Material::Create("Lit", {0.86f, 0.84f, 0.8f, 1}), {0, 0, 0}, {30, 1, 40});
  const MaterialPtr shelf = Material::Create("Lit", {0.92f, 0.94f, 0.97f, 1});
  const MaterialPtr colours[4] = {Material::Create("Lit", {0.95f, 0.35f, 0.3f, 1}),
                                  Material::Create("Lit", {0.3f, 0.7f, 0.95f, 1}),
                                  Material::Create("Lit", {0.98f, 0.8f, 0.25f, 1}),
                                  Material::Create("Lit", {0.45f, 0.85f, 0.45f, 1})};
  constexpr int kShelves = 10;
  for (int s = 0; s < kShelves; ++s) {
    const float x = -11.25f + 2.5f * static_cast<float>(s);
    Put(Mesh::Box(), shelf, {x, 0.8f, 4}, {0.9f, 1.6f, 16});
  }
  // Products in rows on both faces of each shelf, three levels high.
  int made = 0;
  const int perShelf = (products + kShelves - 1) / kShelves;
  for (int s = 0; s < kShelves && made < products; ++s) {
    const float x = -11.25f + 2.5f * static_cast<float>(s);
    for (int k = 0; k < perShelf && made < products; ++k, ++made) {
      const int side = k % 2, level = (k / 2) % 3, slot = k / 6;
      const float z = -3.6f + 15.2f * static_cast<float>(slot) / static_cast<float>(std::max(1, perShelf / 6));
      Put(Mesh::Box(), colours[made % 4], {x + (side ? 0.6f : -0.6f), 0.3f + 0.5f * level, z}, {0.3f, 0.35f, 0.22f});
    }
  }
  for (int i = 0; i < 6; ++i) {
    auto& shopper = Put(Mesh::Capsule(), colours[i % 4], {-6.0f + 2.5f * i, 0.9f, -5.0f}, {0.6f, 0.9f, 0.6f});
    shopper.castBlobShadow = true;
  }
  for (int t = 0; t < texts; ++t) {
    auto& label = CreateGameObject("label").AddComponent<TextMesh>("Aisle " + std::to_string(t + 1));
    label.transform().SetPosition({-11.25f + 2.5f * t, 2.4f, -4.5f});
    label.faceCamera = true;
    label.characterSize = 0.45f;
    label.color = {0.15f, 0.2f, 0.35f, 1};
  }
}

void FillCanvas(CanvasDrawList& list, int quads) {
  list.Clear();
  for (int i = 0; i < quads; ++i)
    CanvasRect(list, 20.0f + static_cast<float>(i % 10) * 50.0f, 20.0f + static_cast<float>(i / 10) * 40.0f, 40, 30,
               {0.2f + 0.015f * i, 0.4f, 0.9f - 0.01f * i, 0.8f});
}

// The render system on `device`, drawing `canvas` in place of a UI's list.
struct RenderWorld {
  RenderWorld(RenderDevice& device, CanvasDrawList& canvas) : systems(engine, {.renderDevice = &device}) {
    render.SetCanvasDrawList(&canvas);
  }
  Engine engine;
  EngineSystems systems;
  RenderSystem& render = *systems.render();
};

struct Offscreen {
  Platform platform;
  CanvasDrawList canvas;
  std::optional<RenderWorld> world;
  bool ok = false;

  explicit Offscreen(int samples = 4) {
    PlatformConfig config;
    config.mode = PlatformMode::Headless;
    config.samples = samples;
    config.render = RenderPath::Gpu;  // the samples asked for, on any GL (StoreFrameBench has the game's own path)
    ok = platform.Start(config);
    if (!ok) return;
    world.emplace(platform.device(), canvas);
  }
  // `show`: also resolve the frame and copy it to the surface, as a
  // windowed frame does (a headless run skips that unless it captures).
  void Frame(int canvasQuads, bool show) {
    platform.PumpEvents();
    FillCanvas(canvas, canvasQuads);
    world->engine.Frame(kDt);
    if (show) platform.device().Present();
    platform.Present();
    glFinish();  // llvmpipe draws when flushed: count the pixels too
  }
};

// Arguments: multisampling (4 is what the game uses; 0 shows its cost) and
// whether the frame is shown (resolved and copied to the surface, as in a
// window) or only drawn (a headless frame nobody captures).
void BM_OffscreenStoreFrame(benchmark::State& state) {
  Offscreen o(static_cast<int>(state.range(0)));
  const bool show = state.range(1) != 0;
  if (!o.ok) {
    state.SkipWithError("no offscreen GL context");
    return;
  }
  BuildStore(2000, 10);
  for (int i = 0; i < 5; ++i) o.Frame(50, show);
  const double cpu0 = ProcessCpuSeconds();
  const bench::FrameStats stats = bench::TimeFrames(state, [&] { o.Frame(50, show); });
  state.counters["process_cpu_ms"] = stats.PerFrame((ProcessCpuSeconds() - cpu0) * 1000.0);
  state.counters["median_ms"] = stats.MedianMs();
  state.counters["p95_ms"] = stats.P95Ms();
  state.counters["allocs_per_frame"] = stats.AllocationsPerFrame();
  state.counters["draw_calls"] = o.world->render.stats().drawCalls;
  state.counters["instances"] = o.world->render.stats().opaqueInstances;
}
BENCHMARK(BM_OffscreenStoreFrame)
    ->ArgNames({"samples", "shown"})
    ->Args({4, 1})
    ->Args({4, 0})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300);

// The same frame without GL work: gathering, culling and batching only.
void BM_RenderSystemCpuOnly(benchmark::State& state) {
  PlatformConfig config;
  config.mode = PlatformMode::NoRender;
  Platform platform;
  platform.Start(config);
  CanvasDrawList canvas;
  RenderWorld world(platform.device(), canvas);
  BuildStore(2000, 10);
  FillCanvas(canvas, 50);
  for (int i = 0; i < 3; ++i) world.render.Render();
  bench::TimeFrames(state, [&] { world.render.Render(); });
}
BENCHMARK(BM_RenderSystemCpuOnly)->Unit(benchmark::kMicrosecond);

// From nothing to the first presented frame: SDL, the offscreen context,
// shader compiles, first uploads.
void BM_StartupToFirstFrame(benchmark::State& state) {
  double firstPresent = 0.0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    {
      Offscreen o;
      if (!o.ok) {
        state.SkipWithError("no offscreen GL context");
        return;
      }
      BuildStore(2000, 10);
      o.Frame(50, true);
      firstPresent = o.platform.secondsToFirstPresent();
      state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    }
  }
  state.counters["first_present_s"] = firstPresent;
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// ---- the showcase ----------------------------------------------------------

int Showcase(const std::string& path) {
  Offscreen o;
  if (!o.ok) return 1;
  AddCameraAndLight({0, 7.0f, -7.8f}, {0, 0.4f, 1.6f}, 52.0f);
  Put(Mesh::Plane(), Material::Create("Lit", {0.9f, 0.87f, 0.82f, 1}), {0, 0, 2}, {12, 1, 16});
  Put(Mesh::Box(), Material::Create("Lit", {0.55f, 0.75f, 0.95f, 1}), {0, 1.5f, 6.5f}, {12, 3, 0.3f});

  struct Shape {
    const MeshPtr& mesh;
    glm::vec3 scale;
    float y;
    glm::vec4 colour;
  };
  const Shape shapes[] = {
      {Mesh::Box(), {0.8f, 0.8f, 0.8f}, 0.4f, {0.95f, 0.36f, 0.32f, 1}},
      {Mesh::Sphere(), {0.9f, 0.9f, 0.9f}, 0.45f, {0.98f, 0.78f, 0.22f, 1}},
      {Mesh::Cylinder(), {0.8f, 1.0f, 0.8f}, 0.5f, {0.35f, 0.78f, 0.45f, 1}},
      {Mesh::Capsule(), {0.6f, 0.6f, 0.6f}, 0.6f, {0.3f, 0.62f, 0.95f, 1}},
      {Mesh::Cone(), {0.9f, 1.0f, 0.9f}, 0.5f, {0.72f, 0.45f, 0.9f, 1}},
      {Mesh::Torus(), {1.3f, 1.3f, 1.3f}, 0.15f, {0.98f, 0.55f, 0.25f, 1}},
  };
  for (int i = 0; i < 6; ++i) {
    const float x = 1.7f - static_cast<float>(i % 3) * 1.7f;
    const float z = i < 3 ? 0.4f : 2.6f;
    auto& r = Put(shapes[i].mesh, Material::Create("Lit", shapes[i].colour), {x, shapes[i].y, z}, shapes[i].scale,
                  {0, 25.0f * i, 0});
    r.castBlobShadow = true;
  }
  // A product fading out the way the game does it.
  auto& faded = Put(Mesh::Box(), Material::Create("Lit", {0.2f, 0.8f, 0.85f, 1}), {0.0f, 0.4f, 4.6f}, glm::vec3(0.8f));
  Material& m = faded.material();
  m.SetFloat("_Mode", 2);
  m.SetInt("_SrcBlend", 5);
  m.SetInt("_DstBlend", 10);
  m.SetInt("_ZWrite", 0);
  m.DisableKeyword("_ALPHATEST_ON");
  m.EnableKeyword("_ALPHABLEND_ON");
  m.DisableKeyword("_ALPHAPREMULTIPLY_ON");
  m.renderQueue = 3000;
  faded.SetAlpha(0.45f);
  faded.castBlobShadow = true;

  // Rings lying on the floor at four fill angles.
  const float angles[] = {-1.6f, 0.0f, 1.6f, 3.14f};
  for (int i = 0; i < 4; ++i) {
    MaterialPtr ring = Material::Create("Ring", {0.2f + 0.25f * i, 0.85f, 0.35f, 1});
    ring->SetColor("_BackColor", {1, 1, 1, 0.25f});
    ring->SetFloat("_Angle", angles[i]);
    Put(Mesh::Plane(), ring, {1.8f - 1.2f * i, 0.01f, -1.6f}, {1.0f, 1, 1.0f});
  }
  // A standing ring facing the camera.
  {
    MaterialPtr ring = Material::Create("Ring", {1.0f, 0.42f, 0.38f, 1});
    ring->SetFloat("_Angle", 1.0f);
    auto& r = Put(Mesh::Quad(), ring, {1.9f, 1.5f, 4.8f}, glm::vec3(1.1f));
    r.transform().LookAt(r.transform().position() + (r.transform().position() - glm::vec3(0, 7.0f, -7.8f)));
  }
  auto& title = CreateGameObject("title").AddComponent<TextMesh>("Trolley Rush");
  title.transform().SetPosition({0, 2.4f, 5.6f});
  title.faceCamera = true;
  title.characterSize = 0.55f;
  title.color = {0.12f, 0.2f, 0.45f, 1};
  auto& label = CreateGameObject("label").AddComponent<TextMesh>("+25");
  label.transform().SetPosition({-1.7f, 1.9f, 2.6f});
  label.faceCamera = true;
  label.color = {1.0f, 0.85f, 0.2f, 1};
  auto& sparks = CreateGameObject("sparks").AddComponent<ParticleRenderer>();
  sparks.additive = true;
  for (int i = 0; i < 40; ++i) {
    const float a = 0.157f * i;
    sparks.particles.push_back({{-1.7f + 0.7f * std::cos(a), 1.1f + 0.2f * std::sin(3 * a), 2.6f + 0.7f * std::sin(a)},
                                0.18f, {1.0f, 0.8f, 0.3f, 0.8f}});
  }
  auto& sprite = CreateGameObject("sprite").AddComponent<SpriteRenderer>();
  sprite.transform().SetPosition({-1.9f, 1.5f, 4.8f});
  sprite.color = {0.3f, 0.85f, 0.55f, 0.85f};
  sprite.size = {1.2f, 0.6f};

  // Canvas: a top bar, a score, a button.
  CanvasDrawList& c = o.canvas;
  c.Clear();
  CanvasRect(c, 0, 0, 540, 96, {0.1f, 0.16f, 0.3f, 0.85f});
  CanvasText(c, "Score 1250", 24, 28, 40, {1, 1, 1, 1});
  CanvasPill(c, 150, 840, 240, 80, {0.98f, 0.55f, 0.2f, 1});
  CanvasText(c, "PLAY", 222, 858, 44, {1, 1, 1, 1});
  o.world->engine.Frame(kDt);
  // The frame is read after rendering, as the game's end-of-frame capture does.
  const bool saved = o.world->render.SavePng(path);
  o.canvas.Clear();
  return saved ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--showcase") == 0) return Showcase(argv[i + 1]);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
