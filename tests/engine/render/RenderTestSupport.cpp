/*
 * Replaces the global allocation functions for the whole test binary so that heap use can be
 * measured per thread, and supplies the GL platform, scene and pixel helpers of the render tests.
 * The replaced forms of operator new feed one thread-local total, and AllocationCounter works by
 * taking the difference of two readings of it. SharedGL starts the platform on its first call and
 * keeps the outcome, good or bad, for later calls. A registered test environment then destroys the
 * platform once the tests have run.
 */
#include "tests/engine/render/RenderTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <new>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "tests/engine/render/KeepGLLoaded.h"

namespace {
// One total per thread needs no lock, and allocations on other threads do not disturb a
// measurement.
thread_local long long t_allocations = 0;
}

// Counting replacements of the global allocation functions.
void* operator new(std::size_t size) {
  ++t_allocations;
  // malloc(0) may return null, which would look like running out of memory, so an empty request
  // asks for one byte.
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  ++t_allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
// Every form is replaced, so whatever a library allocates is freed by the
// matching function.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  ++t_allocations;
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  ++t_allocations;
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new(std::size_t size, std::align_val_t align) {
  ++t_allocations;
  const auto a = static_cast<std::size_t>(align);
  // aligned_alloc wants a size that is a multiple of the alignment, so the size is rounded up: 100
  // bytes at alignment 64 become 163 / 64 * 64 = 128.
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}
// The form it forwards to does the counting, so one array request counts once.
void* operator new[](std::size_t size, std::align_val_t align) { return operator new(size, align); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace tr::test {
namespace {

struct SharedPlatform {
  std::unique_ptr<Platform> platform;
  std::string why;
  // Set before the start is attempted, so a machine without GL pays for one failed start and not
  // one per test.
  bool tried = false;
};

SharedPlatform& Shared() {
  static SharedPlatform s;
  return s;
}

// Shuts the shared context down before static destruction begins.
class GLEnvironment : public ::testing::Environment {
 public:
  void TearDown() override { Shared().platform.reset(); }
};
// Registered during static initialisation, before the tests run. GoogleTest takes ownership of the
// environment and deletes it.
[[maybe_unused]] ::testing::Environment* const g_env = ::testing::AddGlobalTestEnvironment(new GLEnvironment);

}  // namespace

Platform* SharedGL(std::string* why) {
  SharedPlatform& s = Shared();
  if (!s.tried) {
    s.tried = true;
    auto p = std::make_unique<Platform>();
    PlatformConfig config;
    config.mode = PlatformMode::Headless;
    config.width = 128;
    config.height = 128;
    // The GPU path (4x multisampling) also on a software rasteriser, so the
    // pixels the tests check do not depend on the machine.
    config.render = RenderPath::Gpu;
    std::string lastLine;
    // The sink keeps the latest log line as the reason for a failed start. It refers to a local
    // variable, so the old sink must be back before this function returns.
    const Log::Sink old = Log::SetSink([&](std::string_view line) { lastLine = line; });
    const bool ok = p->Start(config);
    Log::SetSink(old);
    if (ok)
      s.platform = std::move(p);
    else
      s.why = "no offscreen OpenGL context: " + lastLine;
  }
  if (why != nullptr) *why = s.why;
  return s.platform.get();
}

AllocationCounter::AllocationCounter() : start_(t_allocations) {}
AllocationCounter::~AllocationCounter() = default;
// Call it on the thread that built the counter, because start_ is a reading of that thread's
// total.
long long AllocationCounter::count() const { return t_allocations - start_; }

Camera& AddCamera(const glm::vec3& position, const glm::vec3& target, const glm::vec4& clear) {
  auto& obj = CreateGameObject("Main Camera");
  obj.SetTag("MainCamera");
  obj.transform().SetPosition(position);
  obj.transform().LookAt(target);
  auto& cam = obj.AddComponent<Camera>();
  cam.backgroundColor = clear;
  return cam;
}

MeshRenderer& AddMesh(const MeshPtr& mesh, const MaterialPtr& material, const glm::vec3& position,
                      const glm::vec3& scale) {
  auto& obj = CreateGameObject(mesh->name);
  obj.transform().SetPosition(position);
  obj.transform().SetLocalScale(scale);
  return obj.AddComponent<MeshRenderer>(mesh, material);
}

Rgb PixelAt(const std::vector<std::uint8_t>& rgb, int width, int x, int y) {
  // Rows are tightly packed with three bytes to a pixel: at width 128, pixel (2, 1) starts at (1 *
  // 128 + 2) * 3 = 390. The caller keeps x below width, or the index falls into a later row.
  const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3u;
  return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

}  // namespace tr::test
