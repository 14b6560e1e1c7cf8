#pragma once
// The pooled price pop-up ("$57.3" on a pick, "PURCHASED $12.5" at a
// checkout). The borrower fills the text, then activates the object; the
// pop-up plays its sound when switched on and goes back to its pool by
// switching itself off: its animation calls Deactivate (or the named
// message "Deactivate") at its end, or Fade (message "Fade") as the
// alternative ending.
//
// After every update the pop-up keeps its whole text on screen: it moves
// sideways (along the camera's right) until both ends of the text are at
// least `screenMargin` of the screen's width inside its edges.
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace tr {
class Animator;
class AudioSource;
class TextMesh;
}  // namespace tr

class PopUpPointView : public tr::Component {
 public:
  tr::Ref<tr::TextMesh> text;
  // Played through the sound manager when switched on (silent with sound off).
  tr::Ref<tr::AudioSource> sound;
  // Part of the screen's width kept free at each side.
  float screenMargin = 0.03f;
  // The showing's animation: Refresh plays `showState` again from
  // `refreshAt` (normalised time, where its pop-in is over). Optional.
  tr::Ref<tr::Animator> animator;
  std::string showState;
  float refreshAt = 0.0f;

  // Writes `value` into `text` (nothing without one).
  void SetText(std::string_view value);
  // What `text` shows; empty without one. Valid until the text changes.
  [[nodiscard]] std::string_view GetText() const;
  // Switches the object off.
  void Deactivate();
  // Shows the pop-up again at full size, its rise and fade starting over
  // (after its text changed); without an animator, switched off and on.
  void Refresh();
  // Waits 0.5 s, fades the text to alpha 0 over 0.1 s, waits 0.5 s and
  // switches the object off. Start it on this component.
  tr::Routine Fade();

 protected:
  void Awake() override;
  void OnEnable() override;
  void LateUpdate() override;

 private:
  // The text's alpha when the pop-up woke: each showing starts from it, so
  // a copy that faded out last time is readable again.
  float textAlpha_ = 1.0f;
};
