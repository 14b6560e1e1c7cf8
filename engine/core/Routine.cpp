/*
 * Runs coroutines as routines in steps driven once per frame. Start runs a routine up to its first
 * wait; each awaiter records in the promise what it waits for, and RunFrameStep or
 * RunEndOfFrameStep resumes it once that holds. A routine awaiting another is resumed by Resume
 * when the child ends. Stopping and finishing only mark an entry; Sweep destroys the frames later,
 * when no routine is on the call stack. Small frames are recycled through per-thread free lists.
 */
#include "engine/core/Routine.h"

#include <algorithm>
#include <array>
#include <exception>
#include <new>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace tr {

// The scheduler whose Resume is running. Awaiting a Routine dereferences it, so that is possible
// only inside a routine that a scheduler resumed.
RoutineScheduler* RoutineScheduler::current = nullptr;

namespace {
// Small tolerance so that 6 frames of 1/60 s satisfy a 0.1 s wait despite
// float rounding.
constexpr double kTimeEpsilon = 1e-5;

// Free coroutine frames, one list per 64-byte size step, per thread (the
// thread that runs a scheduler makes and frees its frames). The lists have
// no destructor, so a routine ended during the program's own end still
// finds them; what they hold then goes with the process.
constexpr std::size_t kFrameStep = 64;
constexpr std::size_t kFrameSteps = 16;
// The link is written into the freed frame's own memory, so the lists need no storage of their
// own.
struct FreeFrame {
  FreeFrame* next;
};
thread_local std::array<FreeFrame*, kFrameSteps> g_freeFrames{};

// The list for frames of `size` bytes, or kFrameSteps when they are not
// pooled. Address sanitizer builds pool nothing, so a routine used after
// its end is still caught.
std::size_t FrameStep(std::size_t size) noexcept {
#if defined(__SANITIZE_ADDRESS__)
  (void)size;
  return kFrameSteps;
#else
  // Sizes 1..64 give step 0, 65..128 step 1 and 961..1024 step 15; 1025 gives 16, which equals
  // kFrameSteps and so is not pooled.
  return size == 0 ? 0 : (size - 1) / kFrameStep;
#endif
}
}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
  const std::size_t step = FrameStep(size);
  if (step >= kFrameSteps) return ::operator new(size);
  if (FreeFrame* frame = g_freeFrames[step]) {
    g_freeFrames[step] = frame->next;
    return frame;
  }
  // Allocates the full step rather than `size`, so a later frame of the same step fits: a 100-byte
  // frame gets 128 bytes and can be reused for one of 120.
  return ::operator new((step + 1) * kFrameStep);
}

// Must pick the same step as operator new did for this size, since a block on the wrong list could
// later be handed out for a larger frame.
void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
  const std::size_t step = FrameStep(size);
  if (step >= kFrameSteps) {
    ::operator delete(frame);
    return;
  }
  auto* free = static_cast<FreeFrame*>(frame);
  free->next = g_freeFrames[step];
  g_freeFrames[step] = free;
}

void Routine::promise_type::unhandled_exception() noexcept {
  try {
    std::rethrow_exception(std::current_exception());
  } catch (const std::exception& e) {
    Log::Line("fatal: exception escaped a routine: {}", e.what());
  } catch (...) {
    Log::Write("fatal: unknown exception escaped a routine");
  }
  std::terminate();
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (h_) h_.destroy();
    h_ = o.h_;
    o.h_ = nullptr;
  }
  return *this;
}

Routine::~Routine() {
  if (h_) h_.destroy();
}

// Returning false lets the parent continue at once, without waiting for a frame, when the child
// ended in its first step.
bool Routine::await_suspend(Handle parent) {
  RoutineScheduler::current->AddChild(parent.promise(), Release());
  // AddChild ran the child's first step; keep going if it already ended.
  return parent.promise().child != nullptr;
}

void WaitForSeconds::await_suspend(Routine::Handle h) const noexcept {
  auto& p = h.promise();
  p.wait = Routine::WaitKind::Seconds;
  p.resumeAt = Time::time + static_cast<double>(seconds);
  // The frame number is kept as well as the time, so even a wait of 0 seconds lasts until a later
  // frame.
  p.frame = Time::frameCount;
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
  auto& p = h.promise();
  p.wait = Routine::WaitKind::NextFrame;
  p.frame = Time::frameCount;
}

void EndOfFrame::await_suspend(Routine::Handle h) const noexcept {
  auto& p = h.promise();
  p.wait = Routine::WaitKind::EndOfFrame;
  // A wait begun during the end-of-frame step is meant for the next one: in frame 10 it is stamped
  // 11, so RunEndOfFrameStep passes it over until frame 11.
  const bool late = RoutineScheduler::current != nullptr && RoutineScheduler::current->inEndOfFrame;
  p.frame = Time::frameCount + (late ? 1 : 0);
}

void WaitUntil::await_suspend(Routine::Handle h) {
  auto& p = h.promise();
  p.wait = Routine::WaitKind::Until;
  p.frame = Time::frameCount;
  p.until = std::move(predicate);
}

RoutineScheduler::~RoutineScheduler() {
  for (auto* p : entries_) Routine::Handle::from_promise(*p).destroy();
}

// The first step runs before this returns, so the id may belong to a routine that has already
// ended. An id of 0 means nothing was started.
RoutineId RoutineScheduler::Start(Component& host, Routine routine) {
  if (!routine.valid()) return 0;
  if (!host.gameObject().activeInHierarchy()) {
    Log::Line("Routine not started: the object \"{}\" is inactive", host.gameObject().name());
    return 0;
  }
  Routine::Handle h = routine.Release();
  auto& p = h.promise();
  p.host = &host;
  p.id = ++lastId_;
  entries_.push_back(&p);
  const RoutineId id = p.id;
  Resume(p);
  return id;
}

void RoutineScheduler::AddChild(Routine::promise_type& parent, Routine::Handle child) {
  auto& c = child.promise();
  c.host = parent.host;
  c.id = ++lastId_;
  entries_.push_back(&c);
  Resume(c);
  // Linked only after the first step. Were c.parent set earlier, a child ending at once would make
  // Resume resume the parent while it is still inside await_suspend.
  if (!c.done && !c.stopped) {
    c.parent = &parent;
    parent.child = &c;
    parent.wait = Routine::WaitKind::Child;
  }
}

void RoutineScheduler::Resume(Routine::promise_type& p) {
  if (p.stopped || p.done) return;
  p.wait = Routine::WaitKind::None;
  p.until = nullptr;
  p.running = true;
  ++depth_;
  // Resumes nest when a routine starts or awaits another, so the outer scheduler is put back
  // afterwards. depth_ above 0 keeps Sweep from destroying frames still executing.
  RoutineScheduler* previous = current;
  current = this;
  Routine::Handle::from_promise(p).resume();
  current = previous;
  --depth_;
  p.running = false;
  if (p.done) {
    dirty_ = true;
    if (Routine::promise_type* parent = p.parent) {
      p.parent = nullptr;
      parent->child = nullptr;
      // The parent goes on in the same step in which its child ended; a chain of finishing parents
      // unwinds through this recursion.
      Resume(*parent);
    }
  }
}

// Only marks the routine and the children it awaits, which lets a routine stop itself while it is
// running.
void RoutineScheduler::StopTree(Routine::promise_type& p) {
  if (p.stopped) return;
  p.stopped = true;
  dirty_ = true;
  if (p.child != nullptr) StopTree(*p.child);
}

void RoutineScheduler::Stop(RoutineId id) {
  if (id == 0) return;
  for (auto* p : entries_)
    if (p->id == id) {
      // Stopping a child stops the routine that awaits it too: it could
      // never resume.
      Routine::promise_type* top = p;
      while (top->parent != nullptr) top = top->parent;
      StopTree(*top);
      return;
    }
}

void RoutineScheduler::StopAllOf(const Component& host) {
  for (auto* p : entries_)
    if (!p->stopped && p->host.get() == &host) StopTree(*p);
}

void RoutineScheduler::StopAll() {
  for (auto* p : entries_) StopTree(*p);
}

bool RoutineScheduler::IsRunning(RoutineId id) const {
  if (id == 0) return false;
  for (auto* p : entries_)
    if (p->id == id) return !p->stopped && !p->done;
  return false;
}

std::size_t RoutineScheduler::count() const {
  std::size_t n = 0;
  for (auto* p : entries_) n += !p->stopped && !p->done;
  return n;
}

void RoutineScheduler::RunFrameStep() {
  const long long frame = Time::frameCount;
  // Resumed routines may start others, which are appended to entries_. The loop therefore uses
  // indexes and stops at the old size; the new ones have already had their first step.
  const std::size_t n = entries_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Routine::promise_type& p = *entries_[i];
    if (p.stopped || p.done || p.running) continue;
    bool ready = false;
    switch (p.wait) {
      case Routine::WaitKind::NextFrame: ready = frame > p.frame; break;
      case Routine::WaitKind::Seconds: ready = frame > p.frame && Time::time + kTimeEpsilon >= p.resumeAt; break;
      case Routine::WaitKind::Until: ready = frame > p.frame && p.until && p.until(); break;
      // Child waits are ended by Resume and EndOfFrame waits by RunEndOfFrameStep, so neither
      // becomes ready here.
      default: break;
    }
    if (ready) Resume(p);
  }
  Sweep();
}

void RoutineScheduler::RunEndOfFrameStep() {
  inEndOfFrame = true;
  const long long frame = Time::frameCount;
  const std::size_t n = entries_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Routine::promise_type& p = *entries_[i];
    if (p.stopped || p.done || p.running) continue;
    if (p.wait == Routine::WaitKind::EndOfFrame && p.frame <= frame) Resume(p);
  }
  inEndOfFrame = false;
  Sweep();
}

void RoutineScheduler::Sweep() {
  if (depth_ > 0 || !dirty_) return;
  dirty_ = false;
  std::erase_if(entries_, [](Routine::promise_type* p) {
    if (!p->done && !p->stopped) return false;
    // Both links are cut before the frame is destroyed, so a parent or child visited later in this
    // pass, or one that lives on, does not follow a pointer into freed memory.
    if (p->parent != nullptr) p->parent->child = nullptr;
    if (p->child != nullptr) p->child->parent = nullptr;
    Routine::Handle::from_promise(*p).destroy();
    return true;
  });
}

}  // namespace tr
