#pragma once
// Routines: multi-frame sequences written as C++20 coroutines.
//
//   Routine Fade(Image& img) {
//     co_await WaitForSeconds{0.2f};  // scaled game time
//     co_await NextFrame{};
//     co_await EndOfFrame{};          // after rendering, in this frame
//     co_await OtherRoutine();        // runs it, resumes when it ends
//   }
//
// g++ 12: a routine stopped while suspended destroys the temporaries of that
// co_await expression twice. Pass named locals, not temporaries with
// destructors, in a co_await expression.
//
// A routine is started on a component (Component::StartRoutine) and runs its
// first step at once, inside that call. It is stopped when the component is
// destroyed or its object deactivated. Waits count scaled time, so with a
// time scale of 0 nothing resumes.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Object.h"

namespace tr {

class Component;
using RoutineId = std::uint64_t;

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  enum class WaitKind : std::uint8_t { None, Seconds, NextFrame, EndOfFrame, Until, Child };

  struct promise_type {
    Routine get_return_object() noexcept { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept {
      done = true;
      return {};
    }
    void return_void() noexcept {}
    [[noreturn]] void unhandled_exception() noexcept;
    // Coroutine frames come from free lists by size (64-byte steps up to
    // 1 KiB), so starting routines in a steady game allocates nothing once
    // a frame of each size has been freed.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;

    // Scheduler state.
    WaitKind wait = WaitKind::None;
    double resumeAt = 0.0;       // Seconds: scaled time to reach
    long long frame = 0;         // frame of the wait (NextFrame/Seconds), or frame to resume (EndOfFrame)
    std::function<bool()> until; // Until: resume once this returns true
    promise_type* parent = nullptr;
    promise_type* child = nullptr;
    Ref<Component> host;
    RoutineId id = 0;
    bool done = false;
    bool stopped = false;
    bool running = false;
  };

  Routine() noexcept = default;
  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  [[nodiscard]] bool valid() const noexcept { return static_cast<bool>(h_); }
  // Hands the coroutine over (to the scheduler); this object becomes empty.
  Handle Release() noexcept {
    Handle h = h_;
    h_ = nullptr;
    return h;
  }

  // Awaiting a routine runs it as a child of the awaiting one.
  bool await_ready() const noexcept { return !h_; }
  bool await_suspend(Handle parent);
  void await_resume() const noexcept {}

 private:
  explicit Routine(Handle h) noexcept : h_(h) {}
  Handle h_;
};

// Resumes once at least `seconds` of scaled time have passed, and never in
// the frame the wait began.
struct WaitForSeconds {
  float seconds = 0.0f;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

// Resumes in the next frame, at the routine step of the frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

// Resumes after rendering, at the end of this frame (of the next one when
// awaited from the end of the frame).
struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

// Resumes at the first routine step (from the next frame on) in which the
// predicate returns true.
struct WaitUntil {
  std::function<bool()> predicate;
  bool await_ready() const { return predicate(); }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

// Owns and advances every running routine. One lives in the Scene.
class RoutineScheduler {
 public:
  RoutineScheduler() = default;
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // Takes the routine and runs its first step now. Returns 0 (and runs
  // nothing) for an empty routine.
  RoutineId Start(Component& host, Routine routine);
  void Stop(RoutineId id);
  void StopAllOf(const Component& host);
  [[nodiscard]] bool IsRunning(RoutineId id) const;
  [[nodiscard]] std::size_t count() const;

  // Frame step 5: routines waiting for a frame or for time.
  void RunFrameStep();
  // Frame step 9: routines waiting for the end of the frame.
  void RunEndOfFrameStep();
  // Destroys the coroutines of finished and stopped routines.
  void Sweep();
  void StopAll();

  // The scheduler currently driving routines (the scene's).
  static RoutineScheduler* current;
  bool inEndOfFrame = false;

  // Internal: used by the awaitables.
  void AddChild(Routine::promise_type& parent, Routine::Handle child);

 private:
  void Resume(Routine::promise_type& p);
  void StopTree(Routine::promise_type& p);
  std::vector<Routine::promise_type*> entries_;
  RoutineId lastId_ = 0;
  int depth_ = 0;
  bool dirty_ = false;
};

}  // namespace tr
