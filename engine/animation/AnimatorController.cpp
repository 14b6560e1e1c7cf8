/*
 * Collects parameters, states and transitions by name and turns them into the index-based tables
 * an Animator reads. Transitions wait in a pending list until Build, so they may name states and
 * parameters declared after them. Build resolves the names, drops what it cannot resolve with a
 * log line, and puts any-state transitions in front. The modifiers When, ExitTime and ToSelf work
 * on the last pending transition, so their place in the call chain matters.
 */
#include "engine/animation/AnimatorController.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace tr {

int AnimatorController::FindParameter(std::string_view name) const noexcept {
  // Indices follow declaration order, which the Animator's value list shares. If a name was
  // declared twice, the first one is found.
  for (std::size_t i = 0; i < parameters_.size(); ++i)
    if (parameters_[i].name == name) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindState(std::string_view name) const noexcept {
  for (std::size_t i = 0; i < states_.size(); ++i)
    if (states_[i].name == name) return static_cast<int>(i);
  return -1;
}

AnimatorController::Builder& AnimatorController::Builder::Bool(std::string name, bool initial) {
  controller_.parameters_.push_back(Parameter{std::move(name), ParameterType::Bool, initial});
  return *this;
}

AnimatorController::Builder& AnimatorController::Builder::Trigger(std::string name) {
  controller_.parameters_.push_back(Parameter{std::move(name), ParameterType::Trigger, false});
  return *this;
}

AnimatorController::Builder& AnimatorController::Builder::State(std::string name, AnimationClipPtr clip, float speed) {
  // A negative speed becomes 0, which freezes the state's time.
  controller_.states_.push_back(AnimatorController::State{std::move(name), std::move(clip), std::max(speed, 0.0f)});
  return *this;
}

AnimatorController::Builder& AnimatorController::Builder::DefaultState(std::string name) {
  // Only remembered here, so the state itself may be declared later.
  defaultName_ = std::move(name);
  return *this;
}

AnimatorController::Builder& AnimatorController::Builder::Transition(std::string from, std::string to) {
  if (from.empty()) {
    Log::Line("Animator controller: a transition needs a source state; use AnyState for any");
    // An empty source marks an any-state transition in the pending list. The placeholder keeps a
    // forgotten name from turning into one; Build drops it unless a state has that very name.
    from = "<unnamed>";
  }
  pending_.push_back(PendingTransition{std::move(from), std::move(to)});
  return *this;
}

AnimatorController::Builder& AnimatorController::Builder::AnyState(std::string to) {
  pending_.push_back(PendingTransition{std::string(), std::move(to)});
  return *this;
}

AnimatorController::Builder& AnimatorController::Builder::When(std::string parameter, bool value) {
  if (pending_.empty()) {
    Log::Line("Animator controller: When(\"{}\") before any transition; ignored", parameter);
    return *this;
  }
  // Repeated calls add up, and all the conditions must hold together.
  pending_.back().conditions.emplace_back(std::move(parameter), value);
  return *this;
}

AnimatorController::Builder& AnimatorController::Builder::ExitTime(float normalized) {
  if (pending_.empty()) {
    Log::Line("Animator controller: ExitTime before any transition; ignored");
    return *this;
  }
  pending_.back().hasExitTime = true;
  pending_.back().exitTime = std::max(normalized, 0.0f);
  return *this;
}

AnimatorController::Builder& AnimatorController::Builder::ToSelf(bool allowed) {
  if (!pending_.empty()) pending_.back().toSelf = allowed;
  return *this;
}

ControllerPtr AnimatorController::Builder::Build() {
  // Works on a copy, so the builder keeps its own data; the result is filled in through c before
  // it is handed out as const.
  auto result = std::make_shared<AnimatorController>(controller_);
  AnimatorController& c = *result;
  if (!defaultName_.empty()) {
    const int index = c.FindState(defaultName_);
    if (index < 0)
      Log::Line("Animator controller: default state \"{}\" does not exist; using the first", defaultName_);
    // A failed lookup gives -1, which becomes 0, the first state.
    c.defaultState_ = std::max(index, 0);
  }
  std::vector<AnimatorController::Transition> any;
  std::vector<AnimatorController::Transition> others;
  for (const PendingTransition& p : pending_) {
    AnimatorController::Transition t;
    t.from = p.from.empty() ? kAnyState : c.FindState(p.from);
    t.to = c.FindState(p.to);
    // FindState returns -1 for an unknown name, the same value as kAnyState. Checking whether the
    // source name was empty tells them apart; otherwise a misspelt source would match every state.
    if ((!p.from.empty() && t.from < 0) || t.to < 0) {
      Log::Line("Animator controller: transition \"{}\" -> \"{}\" names an unknown state; dropped",
                p.from.empty() ? "any state" : p.from, p.to);
      continue;
    }
    bool ok = true;
    for (const auto& [name, value] : p.conditions) {
      const int index = c.FindParameter(name);
      if (index < 0) {
        Log::Line("Animator controller: transition to \"{}\" uses unknown parameter \"{}\"; dropped", p.to, name);
        // The break leaves just the condition loop, so the flag carries the decision to drop the
        // whole transition.
        ok = false;
        break;
      }
      t.conditions.push_back(Condition{index, value});
    }
    if (!ok) continue;
    t.hasExitTime = p.hasExitTime;
    t.exitTime = p.exitTime;
    t.canTransitionToSelf = p.toSelf;
    // With nothing to check, Holds would be true at once and the source state would be left at the
    // next step.
    if (t.conditions.empty() && !t.hasExitTime) {
      Log::Line("Animator controller: transition to \"{}\" has no condition; it fires at the end of the clip", p.to);
      t.hasExitTime = true;
      t.exitTime = 1.0f;
    }
    (t.from == kAnyState ? any : others).push_back(std::move(t));
  }
  // The Animator takes the first match, so this order decides conflicts: if "A" to "B" and any
  // state to "C" both wait for the same bool, "C" is entered even when "B" was declared first.
  c.transitions_ = std::move(any);
  c.transitions_.insert(c.transitions_.end(), others.begin(), others.end());
  return result;
}

}  // namespace tr
