// Steady animation frames allocate nothing: animators cycling through
// states with events, particles emitting and dying, endless tweens and a
// looping sequence, once their storage has grown.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/animation/Animator.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/animation/Tween.h"
#include "engine/core/Scene.h"
#include "tests/engine/animation/AnimationWorld.h"

// Counting replacements of the global allocation functions for this test
// binary; they pair malloc with free themselves.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
// Counts the calls of operator new in the whole binary and checks that three seconds of running
// animation add none. The replaced operators share this one counter, and the array forms forward
// to the single ones, so a request is counted once. The test sets up an animator, particles, a
// tween and a sequence, lets their storage grow, and then compares the counter before and after a
// second run.
std::atomic<long long> g_allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  // Relaxed order is enough: only the total matters, and no other data is handed over through the
  // counter.
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which would look like a failure here, so an empty request asks for
  // one byte.
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  // Null goes back to the caller on failure, as the nothrow form promises; only the throwing form
  // raises bad_alloc.
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace tr {
namespace {

// Counts a message with a handler small enough to be stored in place.
class Ticks : public Component {
 public:
  int count = 0;

 protected:
  void Awake() override {
    OnMessage("Tick", [this] { ++count; });
  }
};

TEST(AnimationAllocationTest, SteadyFramesAllocateNothing) {
  test::AnimationWorld world;
  auto a = AnimationClip::Builder("A")
               .Curve("Child", CurveProperty::PositionX, {{0.0f, 0.0f}, {0.2f, 1.0f}})
               .Curve("Child", CurveProperty::Alpha, {{0.0f, 1.0f}, {0.2f, 0.0f}}, Interpolation::Smooth)
               .Event(0.1f, "Tick")
               .Build();
  auto b = AnimationClip::Builder("B")
               .Loop()
               .Length(0.15f)
               .Curve("", CurveProperty::ScaleY, {{0.0f, 1.0f}, {0.15f, 2.0f}})
               .Build();
  // Go starts true and is a bool, not a trigger, so taking A to B does not use it up. Together
  // with the way back from B the cycle never comes to rest.
  auto controller = AnimatorController::Builder()
                        .Bool("Go", true)
                        .State("A", a)
                        .State("B", b)
                        .Transition("A", "B").When("Go").ExitTime()
                        .Transition("B", "A").ExitTime(2.0f)
                        .Build();
  auto& obj = CreateGameObject("Busy");
  auto& child = CreateGameObject("Child", &obj.transform());
  child.AddComponent<test::AlphaProbe>();
  obj.AddComponent<Animator>(controller);
  auto& ticks = obj.AddComponent<Ticks>();
  auto& ps = obj.AddComponent<ParticleSystem>();
  ps.looping = true;
  // At 40 a second and lives of 0.3 to 0.6 s, some 12 to 24 particles from the steady rate are
  // alive at a time, so births and deaths both fall in the measured span.
  ps.rateOverTime = 40.0f;
  ps.bursts = {{0.5f, 5}};
  ps.startLifetime = {0.3f, 0.6f};
  ps.colorOverLifetime.enabled = true;
  float x = 0.0f;
  glm::vec4 colour(1.0f);
  // The tween writes through the pointer in every frame, so x has to outlive both runs.
  Tween::To(&x, 1.0f, 0.3f).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::OutBack);
  int calls = 0;
  Sequence s;
  // One round takes 0.2 + 0.2 = 0.4 s, so the callback runs about seven times in three seconds.
  s.Append(Tween::To(&colour, glm::vec4(0.0f), 0.2f))
      .AppendCallback([&calls] { ++calls; })
      .Append(Tween::To(&colour, glm::vec4(1.0f), 0.2f));
  s.SetLoops(-1);

  world.Seconds(3.0);  // storage grows to its steady size
  const int ticksBefore = ticks.count;
  const int callsBefore = calls;
  // Read last before the run and first after it, so that allocations made by the checks themselves
  // stay out of the difference.
  const long long before = g_allocations.load();
  world.Seconds(3.0);
  EXPECT_EQ(g_allocations.load() - before, 0);
  // This and the next two checks keep the test from passing merely because nothing was running.
  EXPECT_GT(ticks.count, ticksBefore) << "the animator kept cycling";
  EXPECT_GT(calls, callsBefore) << "the sequence kept looping";
  EXPECT_GT(ps.particleCount(), 0);
}

}  // namespace
}  // namespace tr
