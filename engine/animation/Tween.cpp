/*
 * Animates values over time, singly or placed on the timelines of sequences. A handle refers to
 * its tween by id; the state lives in a Slot of the process-wide Pool, and calls on an id whose
 * tween is gone have no effect. Each frame Step advances the top-level tweens through Goto, which
 * either writes a leaf's value or sweeps a sequence's timeline, and the sweep calls Goto again for
 * the items it reaches. User callbacks run in the middle of this and may make or kill tweens, so
 * the code looks the id up again after running them.
 */
#include "engine/animation/Tween.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

#include "engine/core/Alpha.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace tr {
namespace {

// Value types, all stored packed in a vec4 (quaternions as x, y, z, w).
enum class Kind : std::uint8_t { Float, Vec2, Vec3, Vec4, Quat };

// More loops than this in one step of a sequence are skipped over rather
// than played through (only a tiny looping timeline can get there).
constexpr int kMaxLoopsPerStep = 64;

// One tween or callback placed on a sequence's timeline.
struct Item {
  double start = 0.0;
  double length = 0.0;
  TweenId child;                   // a tween, or none (generation 0) for a callback
  std::function<void()> callback;
  bool done = false;               // reached its end in the current loop
};

// Holds one tween or sequence and is reused after release. Creation and release each add 1 to
// generation, so a fresh slot is at 1 while alive, 2 once released and 3 when reused, and old ids
// stop matching.
struct Slot {
  std::uint32_t generation = 0;
  bool alive = false;
  bool isSequence = false;
  bool nested = false;  // placed in a sequence, which plays it
  bool started = false;
  bool completed = false;
  bool paused = false;
  bool unscaled = false;
  bool hasFrom = false;
  bool linked = false;
  Kind kind = Kind::Float;
  Ease ease = Ease::Linear;
  LoopType loopType = LoopType::Restart;
  int loops = 1;  // >= 1, or -1 for endless
  float duration = 0.0f;
  float delay = 0.0f;
  glm::vec4 from{0.0f};
  glm::vec4 to{0.0f};
  std::function<glm::vec4()> get;
  std::function<void(const glm::vec4&)> set;
  std::function<void()> onComplete;
  std::function<void()> onUpdate;
  Ref<Object> host;
  double elapsed = 0.0;  // top level only: own time since made
  // Sequences: items sorted by start (equal starts in placement order).
  std::vector<Item> items;
  double length = 0.0;     // one loop of the timeline, seconds
  double joinPoint = 0.0;  // where Join places
  double position = 0.0;   // timeline position after the last step
  long long cycle = 0;     // loop the timeline is in
};

glm::vec4 Mix(Kind kind, const glm::vec4& a, const glm::vec4& b, float e) {
  // The exact ends, so that a finished tween holds exactly its target.
  if (e == 1.0f) return b;
  if (e == 0.0f) return a;
  if (kind == Kind::Quat) {
    const glm::quat q = glm::slerp(glm::quat(a.w, a.x, a.y, a.z), glm::quat(b.w, b.x, b.y, b.z), e);
    return {q.x, q.y, q.z, q.w};
  }
  return a * (1.0f - e) + b * e;
}

// Delay 0.5, duration 2 and 3 loops give 6.5. An endless tween counts one loop, as loops is then
// -1.
double TotalTime(const Slot& s) {
  const double once = s.isSequence ? s.length : static_cast<double>(s.duration);
  return s.delay + once * std::max(s.loops, 1);
}

// The process-wide tween storage. Slots live in a deque so that a pointer
// to one stays valid while a callback makes new tweens. Slots released
// while callbacks may be running keep their callbacks until the outermost
// step or kill returns (a callback may kill its own tween).
class Pool {
 public:
  // Null for a stale or empty id. The slot keeps its address, but the tween in it can be released
  // by any callback, so holders of the pointer call Get again after running one.
  Slot* Get(TweenId id) {
    if (id.generation == 0 || id.index >= slots_.size()) return nullptr;
    Slot& s = slots_[id.index];
    return s.alive && s.generation == id.generation ? &s : nullptr;
  }

  TweenId Create(bool sequence) {
    std::uint32_t index;
    if (!free_.empty()) {
      index = free_.back();
      free_.pop_back();
    } else {
      index = static_cast<std::uint32_t>(slots_.size());
      slots_.emplace_back();
      // Sized with the slots, so releasing never allocates.
      free_.reserve(slots_.size());
      graveyard_.reserve(slots_.size());
    }
    Slot& s = slots_[index];
    const std::uint32_t generation = s.generation + 1;
    std::vector<Item> items = std::move(s.items);  // keeps its capacity
    s = Slot{};
    s.items = std::move(items);
    s.generation = generation;
    s.alive = true;
    s.isSequence = sequence;
    const TweenId id{index, generation};
    // Every tween starts in the top-level list; one that gets placed in a sequence is dropped from
    // it by the next Step.
    active_.push_back(id);
    return id;
  }

  void Release(std::uint32_t index) {
    Slot& s = slots_[index];
    if (!s.alive) return;
    s.alive = false;
    ++s.generation;
    // A sequence owns the tweens placed in it, so they go with it.
    for (const Item& it : s.items)
      if (Get(it.child) != nullptr) Release(it.child.index);
    // A callback of this slot may be running right now, and destroying its std::function under it
    // would be undefined behaviour, so that waits for Flush.
    if (depth_ > 0)
      graveyard_.push_back(index);
    else
      Recycle(index);
  }

  void Kill(TweenId id, bool complete) {
    Guard guard(*this);
    Slot* s = Get(id);
    if (s == nullptr) return;
    if (complete) {
      if (s->loops < 0) s->loops = 1;
      // Plays to the end, running onUpdate and, unless it already ran, onComplete; any of these
      // callbacks may kill the tween, hence the second look.
      Goto(id, TotalTime(*s));
      if (Get(id) == nullptr) return;
    }
    Release(id.index);
  }

  void KillAll() {
    Guard guard(*this);
    for (std::uint32_t i = 0; i < slots_.size(); ++i) Release(i);
    // A Step further up may be walking active_ by index, so only the outermost call may empty it;
    // otherwise Step drops the stale ids when it finishes.
    if (depth_ == 1) active_.clear();
  }

  void Step(float dt, float unscaledDt) {
    Guard guard(*this);
    // Tweens made by callbacks in this step land past n and first move in the next step.
    const std::size_t n = active_.size();
    for (std::size_t i = 0; i < n; ++i) {
      // Copied, since a callback that makes a tween can reallocate active_.
      const TweenId id = active_[i];
      Slot* s = Get(id);
      if (s == nullptr || s->nested) continue;
      // A tween linked to a destroyed object ends here without callbacks, before its getter or
      // setter could touch that object.
      if (s->linked && !s->host) {
        Release(id.index);
        continue;
      }
      const double d = s->unscaled ? unscaledDt : dt;
      if (s->paused || !(d > 0.0)) continue;
      s->elapsed += d;
      Goto(id, s->elapsed);
      s = Get(id);
      if (s != nullptr && s->completed) Release(id.index);
    }
    std::erase_if(active_, [this](TweenId id) {
      const Slot* s = Get(id);
      return s == nullptr || s->nested;
    });
  }

  [[nodiscard]] std::size_t ActiveCount() {
    std::size_t count = 0;
    for (const TweenId id : active_)
      if (const Slot* s = Get(id); s != nullptr && !s->nested) ++count;
    return count;
  }

  // Moves a tween to `t` seconds of its own time (delay included).
  void Goto(TweenId id, double t) {
    const Slot* s = Get(id);
    if (s == nullptr) return;
    if (s->isSequence)
      GotoSequence(id, t);
    else
      GotoLeaf(id, t);
  }

 private:
  // Marks a step or kill in progress, nested ones included. When the outermost ends, none of the
  // pool's callbacks is still running and the parked slots are recycled.
  struct Guard {
    explicit Guard(Pool& p) : pool(p) { ++pool.depth_; }
    ~Guard() {
      if (--pool.depth_ == 0) pool.Flush();
    }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
    Pool& pool;
  };

  // Drops the callbacks, and with them whatever they captured, then offers the index for reuse.
  // clear() keeps the items' storage for the next sequence made here.
  void Recycle(std::uint32_t index) {
    Slot& s = slots_[index];
    s.get = nullptr;
    s.set = nullptr;
    s.onComplete = nullptr;
    s.onUpdate = nullptr;
    s.items.clear();
    s.host.Reset();
    free_.push_back(index);
  }

  void Flush() {
    for (const std::uint32_t index : graveyard_) Recycle(index);
    graveyard_.clear();
  }

  // Runs the end-of-step callbacks; false when the tween is gone after them.
  bool Finish(TweenId id, bool finished) {
    Slot* s = Get(id);
    if (s->onUpdate) {
      s->onUpdate();
      if ((s = Get(id)) == nullptr) return false;
    }
    if (!finished) {
      s->completed = false;
    } else if (!s->completed) {
      // Set before the callback, so one that kills this tween with complete does not run
      // onComplete twice.
      s->completed = true;
      if (s->onComplete) {
        s->onComplete();
        if (Get(id) == nullptr) return false;
      }
    }
    return true;
  }

  void GotoLeaf(TweenId id, double t) {
    Slot* s = Get(id);
    // Before the delay is over an unstarted tween does nothing; one that has started is being
    // moved back and stops at its start value.
    if (t < s->delay) {
      if (!s->started) return;
      t = s->delay;
    }
    if (!s->started) {
      s->started = true;
      // Read at the first step past the delay, not at creation, so the tween sets off from
      // wherever the value is by then.
      if (!s->hasFrom && s->get) {
        s->from = s->get();
        if ((s = Get(id)) == nullptr) return;
      }
    }
    const double local = t - s->delay;
    bool finished = false;
    bool odd = false;
    double frac = 1.0;
    // A zero duration finishes at once, even when endless, and never reaches the division below.
    if (s->duration <= 0.0f) {
      finished = true;
      odd = s->loops > 0 && (s->loops - 1) % 2 == 1;
    } else if (s->loops > 0 && local >= static_cast<double>(s->duration) * s->loops) {
      finished = true;
      // The last loop decides where a Yoyo tween ends: with 2 loops its index is 1, odd, so it
      // ends on the start value.
      odd = (s->loops - 1) % 2 == 1;
    } else {
      // Duration 2 and local 3.5 give cycles 1.75: loop 1, frac 0.75, odd. Yoyo turns that into
      // 0.25, on the way back.
      const double cycles = local / s->duration;
      const double loop = std::floor(cycles);
      frac = cycles - loop;
      odd = std::fmod(loop, 2.0) == 1.0;
    }
    if (s->loopType == LoopType::Yoyo && odd) frac = 1.0 - frac;
    const glm::vec4 value = Mix(s->kind, s->from, s->to, Evaluate(s->ease, static_cast<float>(frac)));
    if (s->set) {
      s->set(value);
      if (Get(id) == nullptr) return;
    }
    Finish(id, finished);
  }

  // Maps a loop and the time into it to the timeline position.
  static double TimelinePosition(const Slot& s, long long cycle, double within) {
    // The sequence's ease warps the whole timeline, and clamping keeps Back and Elastic inside it.
    // With length 4, Linear and Yoyo, 1 second into loop 1 is position 3.
    const double length = s.length;
    if (length <= 0.0) return 0.0;
    const bool back = s.loopType == LoopType::Yoyo && (cycle & 1) == 1;
    const double q = back ? length - within : within;
    if (s.ease == Ease::Linear) return q;
    return length * std::clamp(static_cast<double>(Evaluate(s.ease, static_cast<float>(q / length))), 0.0, 1.0);
  }

  void GotoSequence(TweenId id, double t) {
    Slot* s = Get(id);
    if (t < s->delay) {
      if (!s->started) return;
      t = s->delay;
    }
    if (!s->started) {
      s->started = true;
      s->position = 0.0;
      s->cycle = 0;
    }
    const double local = t - s->delay;
    const double length = s->length;
    const int loops = s->nested ? 1 : s->loops;
    bool finished;
    long long cycle;
    double within;
    // A timeline without length finishes at once, even when endless; items at time 0 still play.
    if (length <= 0.0) {
      finished = true;
      cycle = 0;
      within = 0.0;
    } else if (loops > 0 && local >= length * loops) {
      finished = true;
      // Ends on the last loop's end, not on the start of one more: length 2, 3 loops and local 6
      // give cycle 2, within 2.
      cycle = loops - 1;
      within = length;
    } else {
      finished = false;
      const double c = std::floor(local / length);
      cycle = static_cast<long long>(c);
      within = local - c * length;
    }
    // Play out each loop the step passed through, then begin the next.
    for (int passed = 0; s->cycle < cycle; ++passed) {
      // Past the limit the loops in between are dropped, callbacks included, and position stays
      // where the last played loop left it.
      if (passed == kMaxLoopsPerStep) {
        s->cycle = cycle;
        break;
      }
      // With Restart each loop ends at length; with Yoyo the odd loops run back and end at 0,
      // where the next one begins. For Restart with length 2, position 1.5 and local 5, the sweeps
      // are 1.5 to 2, 2 to 0, 0 to 2, 2 to 0 and, after the loop, 0 to 1.
      const double end = TimelinePosition(*s, s->cycle, length);
      Sweep(id, s->position, end);
      if ((s = Get(id)) == nullptr) return;
      ++s->cycle;
      s->position = end;
      if (s->loopType == LoopType::Restart) {
        Sweep(id, end, 0.0);  // back to the start values, latest items first
        if ((s = Get(id)) == nullptr) return;
        s->position = 0.0;
      }
      for (Item& it : s->items) it.done = false;
    }
    const double q = TimelinePosition(*s, cycle, within);
    Sweep(id, s->position, q);
    if ((s = Get(id)) == nullptr) return;
    s->position = q;
    Finish(id, finished);
  }

  // Plays the timeline from position a to b. Forwards, items start and end
  // in timeline order and callbacks fire; backwards, tweens move back in
  // reverse order and callbacks stay silent. Placement is closed once a
  // sequence has started, so `items` is stable here.
  void Sweep(TweenId id, double a, double b) {
    Slot* s = Get(id);
    const std::size_t n = s->items.size();
    if (b >= a) {
      for (std::size_t i = 0; i < n; ++i) {
        Item& it = s->items[i];
        if (it.start > b) break;
        if (it.done) continue;
        if (it.child.generation == 0) {
          // Marked before the call, so a callback that completes its own sequence is not called
          // again by the inner sweep.
          it.done = true;
          if (it.callback) it.callback();
        } else if (Slot* c = Get(it.child); c == nullptr) {
          it.done = true;
        } else if (c->linked && !c->host) {
          it.done = true;
          Release(it.child.index);
        } else {
          // The child's own time, held at its end: with start 1 and length 2, b = 2.5 gives 1.5
          // and b = 5 gives 2.
          Goto(it.child, std::min(b - it.start, it.length));
          // A done item is passed over by later forward sweeps, so it no longer writes over a
          // value that a later item has taken on. The child stays alive for the next loop.
          if (b >= it.start + it.length) it.done = true;
        }
        if ((s = Get(id)) == nullptr) return;
      }
    } else {
      // Latest first: when several tweens move one value, the earliest writes last and leaves its
      // own start value.
      for (std::size_t i = n; i-- > 0;) {
        Item& it = s->items[i];
        // Skips callbacks, items the timeline had not reached at a, and items that ended before b.
        // Moving from 5 to 3, an item over 0 to 2 keeps its final value.
        if (it.child.generation == 0 || it.start > a || it.start + it.length < b) continue;
        const Slot* c = Get(it.child);
        if (c == nullptr || !c->started) continue;
        it.done = false;
        Goto(it.child, std::max(b - it.start, 0.0));
        if ((s = Get(id)) == nullptr) return;
      }
    }
  }

  std::deque<Slot> slots_;
  std::vector<std::uint32_t> free_;
  std::vector<std::uint32_t> graveyard_;
  std::vector<TweenId> active_;  // top level, in creation order; compacted after each step
  int depth_ = 0;                // steps and kills in progress
};

Pool& ThePool() {
  static Pool pool;
  return pool;
}

// Converts T to and from the packed vec4. There is no general definition, so a type without a
// specialisation does not compile.
template <class T>
struct Packing;
template <>
struct Packing<float> {
  static constexpr Kind kind = Kind::Float;
  static glm::vec4 Pack(float v) { return {v, 0.0f, 0.0f, 0.0f}; }
  static float Unpack(const glm::vec4& v) { return v.x; }
};
template <>
struct Packing<glm::vec2> {
  static constexpr Kind kind = Kind::Vec2;
  static glm::vec4 Pack(glm::vec2 v) { return {v, 0.0f, 0.0f}; }
  static glm::vec2 Unpack(const glm::vec4& v) { return {v.x, v.y}; }
};
template <>
struct Packing<glm::vec3> {
  static constexpr Kind kind = Kind::Vec3;
  static glm::vec4 Pack(glm::vec3 v) { return {v, 0.0f}; }
  static glm::vec3 Unpack(const glm::vec4& v) { return {v.x, v.y, v.z}; }
};
template <>
struct Packing<glm::vec4> {
  static constexpr Kind kind = Kind::Vec4;
  static glm::vec4 Pack(glm::vec4 v) { return v; }
  static glm::vec4 Unpack(const glm::vec4& v) { return v; }
};
template <>
struct Packing<glm::quat> {
  static constexpr Kind kind = Kind::Quat;
  static glm::vec4 Pack(glm::quat q) { return {q.x, q.y, q.z, q.w}; }
  static glm::quat Unpack(const glm::vec4& v) { return {v.w, v.x, v.y, v.z}; }
};

TweenId MakeLeaf(Kind kind, std::function<glm::vec4()> get, std::function<void(const glm::vec4&)> set,
                 glm::vec4 target, float duration) {
  Pool& pool = ThePool();
  const TweenId id = pool.Create(false);
  Slot& s = *pool.Get(id);
  s.kind = kind;
  s.get = std::move(get);
  s.set = std::move(set);
  s.to = target;
  s.duration = std::max(duration, 0.0f);
  return id;
}

template <class T>
TweenId MakeTyped(std::function<T()> getter, std::function<void(T)> setter, T target, float duration) {
  using P = Packing<T>;
  std::function<glm::vec4()> get;
  // An empty getter or setter stays empty: GotoLeaf tests for that, while a wrapper would call the
  // empty function and throw.
  if (getter) get = [g = std::move(getter)] { return P::Pack(g()); };
  std::function<void(const glm::vec4&)> set;
  if (setter) set = [st = std::move(setter)](const glm::vec4& v) { st(P::Unpack(v)); };
  return MakeLeaf(P::kind, std::move(get), std::move(set), P::Pack(target), duration);
}

// Both lambdas keep the raw pointer, so the value has to outlive the tween, or the tween has to be
// killed or linked to an object that dies with the value.
template <class T>
TweenId MakePointer(T* value, T target, float duration) {
  if (value == nullptr) {
    Log::Line("Tween::To was given a null pointer; no tween made");
    return {};
  }
  using P = Packing<T>;
  return MakeLeaf(
      P::kind, [value] { return P::Pack(*value); }, [value](const glm::vec4& v) { *value = P::Unpack(v); },
      P::Pack(target), duration);
}

}  // namespace

// ---- handle ----------------------------------------------------------------

bool TweenHandle::IsActive() const { return ThePool().Get(id_) != nullptr; }

bool TweenHandle::IsPlaying() const {
  const Slot* s = ThePool().Get(id_);
  return s != nullptr && !s->paused;
}

// Counts the delay, stands still while paused, and does not advance for a tween placed in a
// sequence, which the sequence moves directly.
float TweenHandle::Elapsed() const {
  const Slot* s = ThePool().Get(id_);
  return s != nullptr ? static_cast<float>(s->elapsed) : 0.0f;
}

float TweenHandle::Duration() const {
  const Slot* s = ThePool().Get(id_);
  return s != nullptr ? static_cast<float>(TotalTime(*s)) : 0.0f;
}

void TweenHandle::Kill(bool complete) { ThePool().Kill(id_, complete); }

void TweenHandle::Pause() {
  if (Slot* s = ThePool().Get(id_)) s->paused = true;
}

void TweenHandle::Play() {
  if (Slot* s = ThePool().Get(id_)) s->paused = false;
}

void TweenHandle::StepAll(float deltaTime, float unscaledDeltaTime) { ThePool().Step(deltaTime, unscaledDeltaTime); }
void TweenHandle::KillAll() { ThePool().KillAll(); }
std::size_t TweenHandle::ActiveCount() { return ThePool().ActiveCount(); }

void TweenHandle::SetEaseImpl(Ease ease) {
  if (Slot* s = ThePool().Get(id_)) s->ease = ease;
}

void TweenHandle::SetDelayImpl(float seconds) {
  if (Slot* s = ThePool().Get(id_)) s->delay = std::max(seconds, 0.0f);
}

void TweenHandle::SetLoopsImpl(int loops, LoopType type) {
  Slot* s = ThePool().Get(id_);
  if (s == nullptr) return;
  if (loops == 0 || loops < -1) {
    Log::Line("Tween loops must be >= 1 or -1 (endless), not {}; playing once", loops);
    loops = 1;
  }
  // The item's length was worked out from the loops at placement, so changing them now would no
  // longer fit the timeline.
  if (s->nested) {
    Log::Line("The loops of a tween placed in a sequence cannot change; kept {}", s->loops);
    return;
  }
  s->loops = loops;
  s->loopType = type;
}

void TweenHandle::SetLinkImpl(Object& host) {
  if (Slot* s = ThePool().Get(id_)) {
    s->host = Ref<Object>(&host);
    // Tells a host that has died apart from no host at all, as both leave the reference empty.
    s->linked = true;
  }
}

void TweenHandle::SetUnscaledImpl(bool unscaled) {
  if (Slot* s = ThePool().Get(id_)) s->unscaled = unscaled;
}

void TweenHandle::OnCompleteImpl(std::function<void()> callback) {
  if (Slot* s = ThePool().Get(id_)) s->onComplete = std::move(callback);
}

void TweenHandle::OnUpdateImpl(std::function<void()> callback) {
  if (Slot* s = ThePool().Get(id_)) s->onUpdate = std::move(callback);
}

// ---- tweens ----------------------------------------------------------------

Tween Tween::To(std::function<float()> getter, std::function<void(float)> setter, float target, float duration) {
  return Tween(MakeTyped<float>(std::move(getter), std::move(setter), target, duration));
}
Tween Tween::To(std::function<glm::vec2()> getter, std::function<void(glm::vec2)> setter, glm::vec2 target,
                float duration) {
  return Tween(MakeTyped<glm::vec2>(std::move(getter), std::move(setter), target, duration));
}
Tween Tween::To(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter, glm::vec3 target,
                float duration) {
  return Tween(MakeTyped<glm::vec3>(std::move(getter), std::move(setter), target, duration));
}
Tween Tween::To(std::function<glm::vec4()> getter, std::function<void(glm::vec4)> setter, glm::vec4 target,
                float duration) {
  return Tween(MakeTyped<glm::vec4>(std::move(getter), std::move(setter), target, duration));
}
Tween Tween::To(std::function<glm::quat()> getter, std::function<void(glm::quat)> setter, glm::quat target,
                float duration) {
  return Tween(MakeTyped<glm::quat>(std::move(getter), std::move(setter), target, duration));
}

Tween Tween::To(float* value, float target, float duration) { return Tween(MakePointer(value, target, duration)); }
Tween Tween::To(glm::vec2* value, glm::vec2 target, float duration) {
  return Tween(MakePointer(value, target, duration));
}
Tween Tween::To(glm::vec3* value, glm::vec3 target, float duration) {
  return Tween(MakePointer(value, target, duration));
}
Tween Tween::To(glm::vec4* value, glm::vec4 target, float duration) {
  return Tween(MakePointer(value, target, duration));
}
Tween Tween::To(glm::quat* value, glm::quat target, float duration) {
  return Tween(MakePointer(value, target, duration));
}

// The lambdas hold a raw pointer; the link makes Step and Sweep drop the tween once the transform
// is gone, before either lambda runs.
Tween Tween::LocalMove(Transform& transform, glm::vec3 target, float duration) {
  Transform* t = &transform;
  return To([t] { return t->localPosition(); }, [t](glm::vec3 v) { t->SetLocalPosition(v); }, target, duration)
      .SetLink(transform);
}

Tween Tween::LocalScale(Transform& transform, glm::vec3 target, float duration) {
  Transform* t = &transform;
  return To([t] { return t->localScale(); }, [t](glm::vec3 v) { t->SetLocalScale(v); }, target, duration)
      .SetLink(transform);
}

Tween Tween::LocalRotate(Transform& transform, glm::quat target, float duration) {
  Transform* t = &transform;
  return To([t] { return t->localRotation(); }, [t](glm::quat q) { t->SetLocalRotation(q); }, target, duration)
      .SetLink(transform);
}

Tween Tween::Fade(Component& component, float alpha, float duration) {
  auto* target = dynamic_cast<HasAlpha*>(&component);
  if (target == nullptr) {
    Log::Line("Tween::Fade on \"{}\": the component has no alpha; no tween made", component.name());
    return {};
  }
  return To([target] { return target->GetAlpha(); }, [target](float v) { target->SetAlpha(v); }, alpha, duration)
      .SetLink(component);
}

Tween& Tween::FromPacked(glm::vec4 v, int kind) {
  Slot* s = ThePool().Get(id_);
  if (s == nullptr) return *this;
  if (s->isSequence || static_cast<int>(s->kind) != kind) {
    Log::Line("Tween::From was given a value of another type than the tween's; ignored");
    return *this;
  }
  s->from = v;
  // Keeps GotoLeaf from reading the getter over this value at the start.
  s->hasFrom = true;
  return *this;
}

// ---- sequences -------------------------------------------------------------

Sequence::Sequence() : TweenSettings<Sequence>(ThePool().Create(true)) {}

Sequence& Sequence::Append(const TweenHandle& tween) {
  const Slot* s = ThePool().Get(id_);
  return s != nullptr ? Place(s->length, tween, true) : *this;
}

// Starts with the last appended or inserted tween and leaves the join point alone, so several
// joins start together. Append 2 s, append 1 s, join 3 s: the join starts at 2 and the length
// grows to 5.
Sequence& Sequence::Join(const TweenHandle& tween) {
  const Slot* s = ThePool().Get(id_);
  return s != nullptr ? Place(s->joinPoint, tween, false) : *this;
}

Sequence& Sequence::Insert(float time, const TweenHandle& tween) { return Place(std::max(time, 0.0f), tween, true); }

Sequence& Sequence::AppendInterval(float seconds) {
  Slot* s = ThePool().Get(id_);
  if (s != nullptr && !s->started) s->length += std::max(seconds, 0.0f);
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
  const Slot* s = ThePool().Get(id_);
  return s != nullptr ? PlaceCallback(s->length, std::move(callback)) : *this;
}

Sequence& Sequence::InsertCallback(float time, std::function<void()> callback) {
  return PlaceCallback(std::max(time, 0.0f), std::move(callback));
}

namespace {
// False (with a log line) when items can no longer be placed on `s`.
bool CanPlace(const Slot* s) {
  if (s == nullptr) return false;
  if (s->started) {
    Log::Line("A sequence that has started cannot take more items; ignored");
    return false;
  }
  if (s->nested) {
    Log::Line("A sequence placed in another cannot take more items; fill it first; ignored");
    return false;
  }
  return true;
}

void InsertSorted(Slot& s, Item item) {
  auto at = std::upper_bound(s.items.begin(), s.items.end(), item.start,
                             [](double start, const Item& it) { return start < it.start; });
  s.length = std::max(s.length, item.start + item.length);
  s.items.insert(at, std::move(item));
}
}  // namespace

Sequence& Sequence::Place(double time, const TweenHandle& tween, bool setJoinPoint) {
  Pool& pool = ThePool();
  Slot* s = pool.Get(id_);
  if (!CanPlace(s)) return *this;
  const TweenId childId = tween.id();
  Slot* c = pool.Get(childId);
  if (c == nullptr) {
    Log::Line("An inactive tween was placed in a sequence; ignored");
    return *this;
  }
  // A nested sequence takes no items and a tween can be nested once, so sequences cannot contain
  // themselves, directly or in a ring.
  if (c == s || c->nested || c->started) {
    Log::Line("A tween placed in a sequence must be new and in no other sequence; ignored");
    return *this;
  }
  // The timeline needs a finite length for each item, and a nested sequence plays a single loop.
  if (c->loops < 0) {
    Log::Line("An endless tween placed in a sequence plays one loop");
    c->loops = 1;
  } else if (c->isSequence && c->loops != 1) {
    Log::Line("A sequence placed in another plays once");
    c->loops = 1;
  }
  c->nested = true;
  // The length, delay and loops included, is fixed here, so the child has to be fully set up
  // before it is placed.
  InsertSorted(*s, Item{time, TotalTime(*c), childId, {}, false});
  if (setJoinPoint) s->joinPoint = time;
  return *this;
}

Sequence& Sequence::PlaceCallback(double time, std::function<void()> callback) {
  Slot* s = ThePool().Get(id_);
  if (!CanPlace(s)) return *this;
  InsertSorted(*s, Item{time, 0.0, TweenId{}, std::move(callback), false});
  return *this;
}

}  // namespace tr
