#pragma once
// The pop-up of rewards and coin offers, on a canvas of its own above the
// dialog: the message box (a text, or a character, and one button) that
// confirms a reward, and the coin panel that offers coins for a rewarded
// video (its watch-video button shows only while a video is available).
//
// Phases: closed (canvas inactive), opening (the box zooms 0 -> 1.1 in
// 0.2 s; IsOpen false), open (IsOpen true while the box settles to 1),
// closing (the box 1.1 then 0, 0.2 s each, the background fading out;
// IsOpen true until the canvas goes off). An open during an animation
// stops it and starts from the new box.
//
// Every close calls the stored callback with true after its animation
// (about 0.4 s), whichever button closed it; a message box's callback runs
// once at most, so the coin panel opened later does not run it again.
// The C key opens the coin panel.
//
// The component must not sit on the canvas's object (the canvas is
// switched off while closed, and the animations run on this component).
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"

namespace tr {
class Canvas;
class Image;
class Text;
}  // namespace tr

class IncentivePopUp : public tr::Component {
 public:
  static constexpr const char* COIN_KEY = "C";

  // Registered when it wakes unless a live one is.
  static inline tr::Ref<IncentivePopUp> Instance;

  // Scene data.
  tr::Ref<tr::Canvas> canvas;  // its object is inactive while the pop-up is closed
  tr::Ref<tr::Image> panel;    // the dimming background; only its alpha is animated
  tr::Ref<tr::GameObject> popUpBox;
  tr::Ref<tr::GameObject> coinPopUpBox;
  tr::Ref<tr::Text> buttonTextValue;
  tr::Ref<tr::GameObject> characterHolder;
  tr::Ref<tr::GameObject> watchAd;
  tr::Ref<tr::Text> details;
  // A character shown in the pop-up; destroyed when the pop-up closes.
  tr::Ref<tr::GameObject> showedCharacter;
  // A character picture; hidden whenever the message box opens.
  tr::Ref<tr::Image> characterImage;

  // Opens the message box with `details` and, unless empty, the button
  // label; isToActiveCharacterHolder shows the character area instead of
  // the text. Plays the pop-up sound.
  void Open(const std::string& details, const std::string& buttonTextValue, bool isToActiveCharacterHolder,
            std::function<void(bool)> isButtonClicked);
  // Opens the coin panel.
  void OpenCoinPopUp();
  // The message box's button: close, then the callback.
  void ButtonAction();
  // The close buttons: the coin panel's with isCoinPopUp true.
  void Cancel(bool isCoinPopUp);
  // Closes the message box, then isClicked(true) if given.
  void Close(std::function<void(bool)> isClicked);
  // The closing routine: fades the background, zooms the box (the coin
  // panel when isCoinPopUp) out, switches the canvas off, then calls
  // isClicked(true) if given and removes the shown character.
  void StartToClose(std::function<void(bool)> isClicked, bool isCoinPopUp);
  [[nodiscard]] bool IsOpen() const noexcept { return isOpen; }
  // True from an open until the canvas goes off.
  [[nodiscard]] bool IsShown() const noexcept { return shown_; }
  [[nodiscard]] bool IsCoinPanelOpen() const noexcept;
  [[nodiscard]] bool IsWatchAdVisible() const noexcept;
  // Fades the background to `alpha` in 0.2 s; at exactly 1 it first jumps
  // to 0.
  void FadePanel(float alpha);
  // Shows the character area and hides the message text.
  void ActiveCharacterHolder();
  // Puts a copy of `character` into the character area as showedCharacter
  // (replacing one shown before).
  void ShowCharacter(const tr::Template& character);

 protected:
  void Awake() override;
  void Update() override;

 private:
  tr::Routine StartToOpen(bool isCoinPopUp);
  tr::Routine Closing(bool isCoinPopUp);
  void StopAnimations();
  void FinishPendingClose();

  bool isOpen = false;
  bool shown_ = false;
  std::function<void(bool)> isSubmitClicked;
  bool closingNow_ = false;
  std::function<void(bool)> pendingClose_;
  tr::RoutineId opening_ = 0, settling_ = 0, panelFade_ = 0, closing_ = 0;
};
