/*
 * Runs a shared controller on one object, keeping the parameter values, current state and time per
 * animator. A step takes a transition, moves the time on, writes the pose and then fires events.
 * Entering a state resolves the clip's curve paths into bindings, which later steps reuse without
 * looking anything up. Event handlers may change the animator in the middle of a step, so a serial
 * number bumped at every entry tells the event loop when to stop.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/LiveList.h"
#include "engine/core/Alpha.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"

namespace tr {
namespace {

// Loops of one clip played through in a single step at most; more would
// only repeat the same events (a very short looping clip, a long frame).
constexpr long long kMaxLoopsPerStep = 64;

detail::LiveList<Animator>& Live() {
  static detail::LiveList<Animator> list;
  return list;
}

// currentStateName returns a reference, so the empty name needs an object that outlives the call.
const std::string kNoState;

}  // namespace

Animator::Animator(ControllerPtr controller) { SetController(std::move(controller)); }

void Animator::SetController(ControllerPtr controller) {
  controller_ = std::move(controller);
  values_.clear();
  if (controller_)
    for (const auto& p : controller_->parameters()) values_.push_back(p.initial);
  // No state is current until the next step enters the default one. The new serial ends an event
  // pass that may be running, and the bindings go because they point into the old controller's
  // clips.
  state_ = -1;
  time_ = 0.0;
  ++entrySerial_;
  bindings_.clear();
  alphaTargets_.clear();
}

void Animator::StepAll(float deltaTime, float unscaledDeltaTime) {
  Live().ForEach([&](Animator& a) { a.Step(a.unscaledTime ? unscaledDeltaTime : deltaTime); });
}

void Animator::OnEnable() { Live().Add(this); }
void Animator::OnDisable() { Live().Remove(this); }

// ---- parameters ------------------------------------------------------------

void Animator::Warn(std::string_view name, const char* what) const {
  // One list serves parameters and states, so a name reported once stays quiet even if it is
  // misused in another way later. It is mutable because const readers such as GetBool warn too.
  if (std::find(warned_.begin(), warned_.end(), name) != warned_.end()) return;
  warned_.emplace_back(name);
  Log::Line("Animator on \"{}\": \"{}\" {}", this->name(), name, what);
}

int Animator::Parameter(std::string_view name, ParameterType type, bool anyType) const {
  if (!controller_) {
    Warn(name, "was used before the animator has a controller");
    return -1;
  }
  const int index = controller_->FindParameter(name);
  if (index < 0) {
    Warn(name, "is not a parameter of its controller");
    return -1;
  }
  if (!anyType && controller_->parameters()[static_cast<std::size_t>(index)].type != type) {
    Warn(name, type == ParameterType::Bool ? "is a trigger, not a bool" : "is a bool, not a trigger");
    return -1;
  }
  return index;
}

void Animator::SetBool(std::string_view name, bool value) {
  const int i = Parameter(name, ParameterType::Bool);
  if (i >= 0) values_[static_cast<std::size_t>(i)] = value;
}

bool Animator::GetBool(std::string_view name) const {
  // Reading accepts either type, so a trigger can be queried as well; setting checks the type.
  const int i = Parameter(name, ParameterType::Bool, true);
  return i >= 0 && values_[static_cast<std::size_t>(i)];
}

void Animator::SetTrigger(std::string_view name) {
  const int i = Parameter(name, ParameterType::Trigger);
  if (i >= 0) values_[static_cast<std::size_t>(i)] = true;
}

void Animator::ResetTrigger(std::string_view name) {
  const int i = Parameter(name, ParameterType::Trigger);
  if (i >= 0) values_[static_cast<std::size_t>(i)] = false;
}

// ---- states ----------------------------------------------------------------

void Animator::Play(std::string_view state, float normalizedTime) {
  const int index = controller_ ? controller_->FindState(state) : -1;
  if (index < 0) {
    Warn(state, "is not a state of its controller");
    return;
  }
  const auto& clip = controller_->states()[static_cast<std::size_t>(index)].clip;
  // Half way into a 2 second clip gives a time of 1.0. Events before that point do not fire, since
  // the next step starts its span there.
  Enter(index, clip ? static_cast<double>(std::max(normalizedTime, 0.0f)) * clip->length() : 0.0);
}

const std::string& Animator::currentStateName() const {
  return state_ >= 0 ? controller_->states()[static_cast<std::size_t>(state_)].name : kNoState;
}

bool Animator::IsInState(std::string_view state) const { return state_ >= 0 && currentStateName() == state; }

float Animator::normalizedTime() const {
  if (state_ < 0) return 0.0f;
  const auto& clip = controller_->states()[static_cast<std::size_t>(state_)].clip;
  // Counting as finished lets an exit time of up to 1 pass at once in a state that has nothing to
  // play.
  if (!clip || clip->length() <= 0.0f) return 1.0f;
  return static_cast<float>(time_ / clip->length());
}

// The index must be valid; callers check it or take it from the controller. The serial grows even
// when the same state is entered again, so a restart is noticed too. Bind comes last because it
// reads state_.
void Animator::Enter(int state, double time) {
  state_ = state;
  time_ = time;
  reachedEnd_ = false;
  ++entrySerial_;
  Bind();
}

GameObject* Animator::Resolve(std::string_view path) const {
  Transform* t = &transform();
  std::size_t pos = 0;
  // Takes one name per round: "Lid/Handle" finds Lid, then Handle below it. Empty parts are
  // skipped, so "" ends at the animator's own object. A trailing slash leaves pos equal to the
  // size, which substr still accepts.
  while (pos <= path.size()) {
    const std::size_t slash = path.find('/', pos);
    const std::size_t count = slash == std::string_view::npos ? std::string_view::npos : slash - pos;
    const std::string_view part = path.substr(pos, count);
    if (!part.empty() && (t = t->Find(part)) == nullptr) return nullptr;
    if (slash == std::string_view::npos) break;
    pos = slash + 1;
  }
  return &t->gameObject();
}

void Animator::Bind() {
  bindings_.clear();
  alphaTargets_.clear();
  const AnimationClip* clip = controller_->states()[static_cast<std::size_t>(state_)].clip.get();
  if (clip == nullptr) return;
  for (const AnimationCurve& curve : clip->curves()) {
    GameObject* target = Resolve(curve.path);
    if (target == nullptr) {
      // Logged once per animator, whatever the clip or path; the other curves are still bound.
      if (!missingWarned_) {
        missingWarned_ = true;
        Log::Line("Animator on \"{}\": clip \"{}\" animates \"{}\", which is not there", name(), clip->name(),
                  curve.path);
      }
      continue;
    }
    // Alpha targets of all curves share one vector, and each binding keeps its half-open range. If
    // a first alpha curve finds two components and a second finds one, they get [0, 2) and [2, 3).
    // Other curves get an empty range.
    const int begin = static_cast<int>(alphaTargets_.size());
    if (curve.property == CurveProperty::Alpha)
      for (const auto& c : target->components())
        if (auto* alpha = dynamic_cast<HasAlpha*>(c.get())) alphaTargets_.push_back({Ref<Component>(c.get()), alpha});
    bindings_.push_back({&curve, Ref<GameObject>(target), begin, static_cast<int>(alphaTargets_.size())});
  }
}

bool Animator::Holds(const AnimatorController::Transition& t) const {
  // Measured on the state now playing, also for any-state transitions. On a looping clip an exit
  // time of 2.5 waits for two and a half loops.
  if (t.hasExitTime && normalizedTime() < t.exitTime) return false;
  for (const auto& c : t.conditions) {
    const bool value = values_[static_cast<std::size_t>(c.parameter)];
    // A trigger only has to be set; the condition's value is not looked at.
    if (controller_->parameters()[static_cast<std::size_t>(c.parameter)].type == ParameterType::Trigger) {
      if (!value) return false;
    } else if (value != c.value) {
      return false;
    }
  }
  return true;
}

void Animator::TakeTransition() {
  // The first transition that holds wins and ends the search. Triggers of transitions that did not
  // hold stay set for a later step.
  for (const auto& t : controller_->transitions()) {
    if (t.from == AnimatorController::kAnyState) {
      // Without this, an any-state transition on a bool would restart its own target at every step
      // while the bool holds.
      if (t.to == state_ && !t.canTransitionToSelf) continue;
    } else if (t.from != state_) {
      continue;
    }
    if (!Holds(t)) continue;
    // The triggers that made it fire are used up.
    for (const auto& c : t.conditions)
      if (controller_->parameters()[static_cast<std::size_t>(c.parameter)].type == ParameterType::Trigger)
        values_[static_cast<std::size_t>(c.parameter)] = false;
    Enter(t.to, 0.0);
    return;
  }
}

// ---- playback --------------------------------------------------------------

void Animator::Step(float dt) {
  // Written as a negation so that NaN is refused along with zero. At zero frame time nothing
  // happens, transitions included.
  if (!controller_ || controller_->states().empty() || !(dt > 0.0f)) return;
  if (state_ < 0) Enter(controller_->defaultState(), 0.0);
  TakeTransition();
  // Read after the transition, so a state just entered already advances by this step's full time.
  const auto& state = controller_->states()[static_cast<std::size_t>(state_)];
  const double from = time_;
  // Negative speed counts as 0: time must not run backwards, as FireEvents expects a span going
  // forward.
  double to = time_ + static_cast<double>(dt) * std::max(speed, 0.0f) * state.speed;
  const AnimationClip* clip = state.clip.get();
  if (clip == nullptr) {
    time_ = to;
    return;
  }
  const double length = clip->length();
  // A looping clip of zero length plays as a non-looping one, because fmod and the loop count
  // below divide by the length.
  const bool loop = clip->loop() && length > 0.0;
  if (!loop) to = std::min(to, length);
  // Stored before the events fire, so a handler that calls Play sets a time that nothing here
  // overwrites. Looping time is kept unwrapped to count loops; only the pose wraps it: 5 seconds
  // into a 2 second clip shows second 1.
  time_ = to;
  if (!poseOnlyShows || Screen::drawn) ApplyPose(static_cast<float>(loop ? std::fmod(to, length) : to));
  FireEvents(from, to);
}

void Animator::ApplyPose(float clipTime) {
  for (const Binding& b : bindings_) {
    GameObject* target = b.target.get();
    // Objects and components can vanish after binding, so the references are tested before use.
    if (target == nullptr) continue;
    const float v = b.curve->Evaluate(clipTime);
    Transform& t = target->transform();
    const auto property = b.curve->property;
    switch (property) {
      case CurveProperty::PositionX:
      case CurveProperty::PositionY:
      case CurveProperty::PositionZ: {
        // Reads the whole vector and replaces one axis, so curves on other axes of the same object
        // are kept. The index relies on X, Y, Z being consecutive in CurveProperty: PositionY
        // minus PositionX is 1.
        glm::vec3 p = t.localPosition();
        p[static_cast<int>(property) - static_cast<int>(CurveProperty::PositionX)] = v;
        t.SetLocalPosition(p);
        break;
      }
      case CurveProperty::ScaleX:
      case CurveProperty::ScaleY:
      case CurveProperty::ScaleZ: {
        glm::vec3 s = t.localScale();
        s[static_cast<int>(property) - static_cast<int>(CurveProperty::ScaleX)] = v;
        t.SetLocalScale(s);
        break;
      }
      case CurveProperty::Alpha: {
        const float alpha = std::clamp(v, 0.0f, 1.0f);
        for (int i = b.alphaBegin; i < b.alphaEnd; ++i) {
          const AlphaTarget& a = alphaTargets_[static_cast<std::size_t>(i)];
          if (a.component) a.alpha->SetAlpha(alpha);
        }
        break;
      }
    }
  }
}

void Animator::FireEvents(double from, double to) {
  // Step has already returned for states without a clip.
  const AnimationClip& clip = *controller_->states()[static_cast<std::size_t>(state_)].clip;
  const auto& events = clip.events();
  const double length = clip.length();
  const unsigned serial = entrySerial_;
  // False once a handler moved the animator to another state or switched
  // it off: the rest of this pass belongs to a clip no longer playing.
  auto fire = [&](const AnimationEvent& e) {
    gameObject().SendMessage(e.function);
    return serial == entrySerial_ && isActiveAndEnabled();
  };
  if (clip.loop() && length > 0.0) {
    // Each loop the step touched is the span [a, b) of clip time, closed at
    // the end when the step went on into the next loop.
    const auto k0 = static_cast<long long>(std::floor(from / length));
    const auto k1 = static_cast<long long>(std::floor(to / length));
    // With length 1, a step from 0.8 to 2.3 covers [0.8, 1], [0, 1] and [0, 0.3). The open end
    // leaves an event at exactly 0.3 to the next step, which starts there. After a very long step
    // the earliest loops are skipped and the latest kept.
    for (long long k = std::max(k0, k1 - kMaxLoopsPerStep); k <= k1; ++k) {
      const double a = k == k0 ? from - static_cast<double>(k) * length : 0.0;
      const double b = k == k1 ? to - static_cast<double>(k) * length : length;
      const bool closed = k != k1;
      for (const AnimationEvent& e : events) {
        const double t = e.time;
        if (t < a) continue;
        if (t > b || (!closed && t >= b)) break;
        if (!fire(e)) return;
      }
    }
    return;
  }
  // Not looping: [from, to), closed when the step reaches the end, which
  // happens once per entry.
  if (reachedEnd_) return;
  const bool end = to >= length;
  for (const AnimationEvent& e : events) {
    const double t = e.time;
    if (t < from) continue;
    if (t > to || (!end && t >= to)) break;
    if (!fire(e)) return;
  }
  // Set after the loop: a handler that entered another state has returned above, so that state's
  // fresh flag is not overwritten.
  if (end) reachedEnd_ = true;
}

}  // namespace tr
