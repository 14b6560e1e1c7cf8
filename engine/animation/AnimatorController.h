#pragma once
// AnimatorController: the parameters, states and transitions an Animator
// runs. Immutable once built and shared by every animator that uses it.
//
//   auto controller = AnimatorController::Builder()
//                         .Bool("Open")
//                         .Trigger("Pop")
//                         .State("Closed", closedClip)  // the first state is the default
//                         .State("Opened", openedClip)
//                         .State("Pop", popClip)
//                         .Transition("Closed", "Opened").When("Open")
//                         .Transition("Opened", "Closed").When("Open", false)
//                         .AnyState("Pop").When("Pop")
//                         .Transition("Pop", "Closed").ExitTime()
//                         .Build();
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/animation/AnimationClip.h"

namespace tr {

enum class ParameterType : std::uint8_t {
  Bool,
  // Set by SetTrigger; stays set until a transition it fires consumes it,
  // or ResetTrigger.
  Trigger,
};

class AnimatorController {
 public:
  class Builder;

  struct Parameter {
    std::string name;
    ParameterType type = ParameterType::Bool;
    bool initial = false;
  };
  // A bool condition holds when the parameter equals `value`; a trigger
  // condition holds while the trigger is set.
  struct Condition {
    int parameter = 0;
    bool value = true;
  };
  struct Transition {
    int from = kAnyState;  // a state index or kAnyState
    int to = 0;
    std::vector<Condition> conditions;  // all must hold
    bool hasExitTime = false;
    float exitTime = 1.0f;  // normalised time of the source state (1 = the end of its clip)
    // An any-state transition into the state already playing restarts it
    // only when this is set.
    bool canTransitionToSelf = false;
  };
  struct State {
    std::string name;
    AnimationClipPtr clip;  // may be empty: the state holds the pose and counts time
    float speed = 1.0f;
  };

  static constexpr int kAnyState = -1;

  [[nodiscard]] const std::vector<Parameter>& parameters() const noexcept { return parameters_; }
  [[nodiscard]] const std::vector<State>& states() const noexcept { return states_; }
  // Any-state transitions first, then the others, each in declaration order:
  // the order in which they are tried.
  [[nodiscard]] const std::vector<Transition>& transitions() const noexcept { return transitions_; }
  [[nodiscard]] int defaultState() const noexcept { return defaultState_; }

  // Index, or -1.
  [[nodiscard]] int FindParameter(std::string_view name) const noexcept;
  [[nodiscard]] int FindState(std::string_view name) const noexcept;

 private:
  std::vector<Parameter> parameters_;
  std::vector<State> states_;
  std::vector<Transition> transitions_;
  int defaultState_ = 0;
};

using ControllerPtr = std::shared_ptr<const AnimatorController>;

class AnimatorController::Builder {
 public:
  Builder& Bool(std::string name, bool initial = false);
  Builder& Trigger(std::string name);
  // speed multiplies the clip's playback rate. [>= 0]
  Builder& State(std::string name, AnimationClipPtr clip, float speed = 1.0f);
  // The state an animator starts in; the first state unless set.
  Builder& DefaultState(std::string name);

  // Starts a transition; When, ExitTime and ToSelf apply to the last one.
  Builder& Transition(std::string from, std::string to);
  Builder& AnyState(std::string to);
  Builder& When(std::string parameter, bool value = true);
  // Fires no earlier than the source state's normalised time `normalized`.
  Builder& ExitTime(float normalized = 1.0f);
  Builder& ToSelf(bool allowed = true);

  // Names are resolved here; a transition naming an unknown state or
  // parameter is dropped with a log line, and one with neither a condition
  // nor an exit time gets an exit time of 1 (it would fire every frame).
  [[nodiscard]] ControllerPtr Build();

 private:
  struct PendingTransition {
    std::string from;  // empty: any state
    std::string to;
    std::vector<std::pair<std::string, bool>> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;
    bool toSelf = false;
  };
  AnimatorController controller_;
  std::string defaultName_;
  std::vector<PendingTransition> pending_;
};

}  // namespace tr
