#pragma once
// The game's one modal dialog: a message with up to two buttons (submit and
// cancel) over a dimmed background, on a canvas of its own above the pages.
// Callers open it with their texts and two callbacks and learn from which
// callback runs (always with true) which button was pressed.
//
// Phases: closed (canvas inactive), opening (the box zooms 0 -> 1.1 in
// 0.2 s; IsOpen false), open (IsOpen true while the box settles to 1), and
// closing (box 1.1 then 0, 0.2 s each, background fading out; IsOpen keeps
// its value until the canvas goes off). Every callback runs at most once:
// the buttons do nothing while the dialog is closing or closed, and a
// dialog's callbacks are dropped when it closes.
//
// The component must not sit on the canvas's object (the canvas is switched
// off while closed, and the animations run on this component).
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace tr {
class Canvas;
class Image;
class Text;
}  // namespace tr

class PopUp : public tr::Component {
 public:
  // Registered when it wakes unless a live one is.
  static inline tr::Ref<PopUp> Instance;

  // Scene data.
  tr::Ref<tr::Canvas> canvas;  // its object is inactive while the dialog is closed
  tr::Ref<tr::Image> panel;    // the dimming background; only its alpha is animated
  tr::Ref<tr::GameObject> popUpBox;
  // A second box on the same canvas, hidden whenever the dialog opens.
  tr::Ref<tr::GameObject> revivePopUp;
  tr::Ref<tr::Image> reviveSliceImage;
  tr::Ref<tr::GameObject> submit, cancel;
  tr::Ref<tr::Text> submitTextValue, cancelTextValue;
  tr::Ref<tr::Text> details;

  // Shows the dialog with the message `details` (`title` is not shown). An
  // empty label hides its button; with both empty only the back action can
  // close the dialog. `cancelAnimation` shows it at full size at once. Plays
  // the pop-up sound. A dialog on screen is replaced, and its callbacks
  // never run; one that is closing already had its answer, so its pending
  // callback runs first, inside this call.
  void Open(const std::string& title, const std::string& details, const std::string& submitTextValue,
            const std::string& cancelTextValue, bool cancelAnimation, std::function<void(bool)> isSubmitClicked,
            std::function<void(bool)> isCancelClicked);
  // The buttons' handlers. Submit on a dialog opened without animation runs
  // its callback at once (as the closing starts); otherwise each callback
  // runs when the closing has ended.
  void Submit();
  void Cancel();
  // Closes the dialog with the animation, then calls isClicked(true) if
  // given. On a closed dialog it calls isClicked at once; during a closing
  // it runs isClicked when that closing ends.
  void Close(std::function<void(bool)> isClicked);
  [[nodiscard]] bool IsOpen() const noexcept { return isOpen; }
  // Shows the box at full size at once.
  void OpenWithoutAnimation();
  // Fades the background to `alpha` in 0.2 s; at exactly 1 it first jumps
  // to 0.
  void FadePanel(float alpha);

 protected:
  void Awake() override;

 private:
  tr::Routine StartToOpen();
  tr::Routine StartToClose();
  void StopAnimations();
  void PlaySound(bool buttonSound) const;
  // A lone button moves to the middle between the two buttons' places.
  void LayOutButtons(bool showSubmit, bool showCancel);

  bool isOpen = false;
  bool cancelAnimation = false;
  std::function<void(bool)> isSubmitClicked, isCancelClicked;
  // From Open until the end of the closing.
  bool shown_ = false;
  bool closing_ = false;
  std::function<void(bool)> pendingClose_;
  tr::RoutineId opening_ = 0, settling_ = 0, panelFade_ = 0, closingRoutine_ = 0;
  // The buttons' anchored x positions as the scene placed them.
  float submitX_ = 0.0f, cancelX_ = 0.0f;
};
