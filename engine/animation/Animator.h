#pragma once
// Animator: plays the states of an AnimatorController on its object and the
// object's children. Each frame (step 6, with the scaled frame time) it
// first takes at most one transition whose conditions hold, then advances
// the current state's clip, writes its curves and fires the events the clip
// passed, each exactly once per pass, also when one long frame passes
// several.
//
// Curve targets are looked up by path when a state is entered; a child
// added or renamed later is found at the next entry. The animator keeps its
// state while disabled and goes on from there when enabled again.
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace tr {

class GameObject;
class HasAlpha;

class Animator final : public Component {
 public:
  Animator() = default;
  explicit Animator(ControllerPtr controller);

  // Replaces the controller: parameters take their initial values and the
  // default state starts over.
  void SetController(ControllerPtr controller);
  [[nodiscard]] const ControllerPtr& controller() const noexcept { return controller_; }

  // Unknown names and type mismatches are logged (once per name) and ignored.
  void SetBool(std::string_view name, bool value);
  [[nodiscard]] bool GetBool(std::string_view name) const;
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);

  // Enters `state` now, at `normalizedTime` of its clip, without a
  // transition. Its curves are written at the next step.
  void Play(std::string_view state, float normalizedTime = 0.0f);

  // Empty before the first state is entered.
  [[nodiscard]] const std::string& currentStateName() const;
  [[nodiscard]] bool IsInState(std::string_view state) const;
  // Seconds into the current state / the clip length; keeps counting past 1
  // on looping clips, stays at 1 at the end of the others. A state without a
  // clip (or with an empty one) reads 1.
  [[nodiscard]] float normalizedTime() const;

  // Multiplies every state's speed. [>= 0]
  float speed = 1.0f;
  // Advance with real time, unaffected by Time::timeScale (pause menus).
  bool unscaledTime = false;
  // The curves move only what is looked at (a bob, a breath): a run that
  // draws nothing (Screen::drawn) leaves them unwritten, while time,
  // transitions and events go on.
  bool poseOnlyShows = false;

  // Advances every live animator; called by the AnimationSystem.
  static void StepAll(float deltaTime, float unscaledDeltaTime);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Binding {
    const AnimationCurve* curve;
    Ref<GameObject> target;
    int alphaBegin;  // range in alphaTargets_
    int alphaEnd;
  };
  struct AlphaTarget {
    Ref<Component> component;
    HasAlpha* alpha;
  };

  void Step(float dt);
  void Enter(int state, double time);
  void Bind();
  [[nodiscard]] GameObject* Resolve(std::string_view path) const;
  void TakeTransition();
  [[nodiscard]] bool Holds(const AnimatorController::Transition& t) const;
  void ApplyPose(float clipTime);
  void FireEvents(double from, double to);
  // Index of the parameter, or -1 (logged). `type` is checked unless anyType.
  [[nodiscard]] int Parameter(std::string_view name, ParameterType type, bool anyType = false) const;
  void Warn(std::string_view name, const char* what) const;

  ControllerPtr controller_;
  std::vector<bool> values_;  // by parameter index
  int state_ = -1;
  double time_ = 0.0;         // seconds into the current state
  bool reachedEnd_ = false;   // non-looping clip: its end event has fired
  unsigned entrySerial_ = 0;  // bumped at every state entry, so events can tell
  bool missingWarned_ = false;
  std::vector<Binding> bindings_;
  std::vector<AlphaTarget> alphaTargets_;
  mutable std::vector<std::string> warned_;
};

}  // namespace tr
