/*
 * Drives one dialog through opening, shown and closing with routines and flags: shown_ holds from
 * Open until the canvas goes off, closing_ from the first Close until then or until a new Open.
 * The buttons end in Close, which stores the callback in pendingClose_ and starts StartToClose;
 * that routine resets the state and only then runs the callback. Open may come in any phase: it
 * stops the running animations, and when it cuts a closing short it runs the stored callback
 * itself. Awake has to store the buttons' places before the first Open lays them out.
 */
#include "game/game_flow/PopUp.h"

#include <utility>

#include <glm/vec3.hpp>

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/services/SoundManager.h"
#include "game/game_flow/ModalBox.h"
#include "game/utilities/Actions.h"
#include "game/utilities/InstanceRegistry.h"

using modal_box::BoxScale;
using modal_box::kDimAlpha;
using modal_box::kStepSeconds;

void PopUp::Awake() {
  if (!RegisterInstance(Instance, *this)) return;
  if (canvas) canvas->gameObject().SetActive(false);
  // Read once, before LayOutButtons moves a button; read later, a centred position could be taken
  // for the scene's own.
  if (submit)
    if (auto* rect = submit->GetComponent<tr::RectTransform>()) submitX_ = rect->anchoredPosition().x;
  if (cancel)
    if (auto* rect = cancel->GetComponent<tr::RectTransform>()) cancelX_ = rect->anchoredPosition().x;
}

void PopUp::LayOutButtons(bool showSubmit, bool showCancel) {
  const float middle = (submitX_ + cancelX_) * 0.5f;
  auto place = [](const tr::Ref<tr::GameObject>& button, float x) {
    if (!button) return;
    if (auto* rect = button->GetComponent<tr::RectTransform>())
      rect->SetAnchoredPosition({x, rect->anchoredPosition().y});
  };
  // With stored places of -120 and 120 a lone button goes to 0; with both shown each returns to
  // its stored x, which undoes an earlier centring.
  place(submit, showSubmit && !showCancel ? middle : submitX_);
  place(cancel, showCancel && !showSubmit ? middle : cancelX_);
}

void PopUp::PlaySound(bool buttonSound) const {
  if (!SoundManager::Instance) return;
  SoundManager& sound = *SoundManager::Instance;
  sound.PlaySound(buttonSound ? sound.button : sound.popUp);
}

void PopUp::StopAnimations() {
  for (tr::RoutineId* id : {&opening_, &settling_, &panelFade_, &closingRoutine_}) {
    StopRoutine(*id);
    *id = 0;
  }
}

void PopUp::Open(const std::string& /*title*/, const std::string& details, const std::string& submitTextValue,
                 const std::string& cancelTextValue, bool cancelAnimation, std::function<void(bool)> isSubmitClicked,
                 std::function<void(bool)> isCancelClicked) {
  StopAnimations();
  if (closing_) {
    // The closing dialog was answered; its answer is not lost to the new one.
    closing_ = false;
    // closing_ is cleared and the callback moved out before it runs, so an answer that itself
    // calls Open or Close does not run it a second time.
    std::function<void(bool)> answered = std::move(pendingClose_);
    pendingClose_ = nullptr;
    if (answered) answered(true);
    StopAnimations();  // in case the answer opened a dialog of its own
  }
  shown_ = true;

  if (revivePopUp) revivePopUp->SetActive(false);
  if (popUpBox) popUpBox->SetActive(true);
  PlaySound(false);

  this->isSubmitClicked = std::move(isSubmitClicked);
  this->isCancelClicked = std::move(isCancelClicked);
  this->cancelAnimation = cancelAnimation;
  if (this->details) this->details->text = details;

  if (submit) submit->SetActive(false);
  if (cancel) cancel->SetActive(false);
  if (!submitTextValue.empty()) {
    if (this->submitTextValue) this->submitTextValue->text = submitTextValue;
    if (submit) submit->SetActive(true);
  }
  if (!cancelTextValue.empty()) {
    if (this->cancelTextValue) this->cancelTextValue->text = cancelTextValue;
    if (cancel) cancel->SetActive(true);
  }
  LayOutButtons(!submitTextValue.empty(), !cancelTextValue.empty());

  if (cancelAnimation)
    OpenWithoutAnimation();
  else
    opening_ = StartRoutine(StartToOpen());
}

void PopUp::OpenWithoutAnimation() {
  if (canvas) canvas->gameObject().SetActive(true);
  if (panel) panel->color.a = kDimAlpha;
  if (popUpBox) popUpBox->transform().SetLocalScale(BoxScale(1.0f));
  isOpen = true;
}

tr::Routine PopUp::StartToOpen() {
  if (canvas) canvas->gameObject().SetActive(true);
  // Runs beside the zoom instead of before it, so the background and the box share the same step.
  if (panel) panelFade_ = StartRoutine(Actions::FadeTo(*panel, kDimAlpha, kStepSeconds));
  if (popUpBox) {
    popUpBox->transform().SetLocalScale(BoxScale(0.0f));
    tr::Routine zoomIn = Actions::ZoomTo(*popUpBox, BoxScale(1.1f), kStepSeconds);
    co_await zoomIn;
    // Started but not awaited: isOpen turns true with the box at 1.1, while it still settles to 1.
    if (popUpBox) settling_ = StartRoutine(Actions::ZoomTo(*popUpBox, BoxScale(1.0f), kStepSeconds));
  }
  isOpen = true;
}

void PopUp::Submit() {
  if (!shown_ || closing_) return;
  PlaySound(true);
  if (!cancelAnimation) {
    Close(isSubmitClicked);
    return;
  }
  // Closing first lets the callback open a dialog of its own.
  std::function<void(bool)> answer = isSubmitClicked;
  // Nothing is left pending, so an Open from within the answer cancels this closing without an
  // older callback to run.
  Close(nullptr);
  if (answer) answer(true);
}

void PopUp::Cancel() {
  if (!shown_ || closing_) return;
  PlaySound(true);
  Close(isCancelClicked);
}

void PopUp::Close(std::function<void(bool)> isClicked) {
  if (!shown_) {
    if (isClicked) isClicked(true);
    return;
  }
  if (closing_) {
    modal_box::JoinClose(pendingClose_, std::move(isClicked));
    return;
  }
  // A zoom-in still running would go on setting the box's scale against the zoom-out.
  StopAnimations();
  closing_ = true;
  pendingClose_ = std::move(isClicked);
  closingRoutine_ = StartRoutine(StartToClose());
}

tr::Routine PopUp::StartToClose() {
  if (panel) panelFade_ = StartRoutine(Actions::FadeTo(*panel, 0.0f, kStepSeconds));
  tr::Routine zoomOut = modal_box::ZoomOut(popUpBox);
  co_await zoomOut;
  if (canvas) canvas->gameObject().SetActive(false);
  // The state is cleared before the answer runs, because the answer may call Open; clearing it
  // afterwards would wipe the new dialog's flags and callbacks.
  isOpen = false;
  closing_ = false;
  shown_ = false;
  isSubmitClicked = nullptr;
  isCancelClicked = nullptr;
  std::function<void(bool)> answered = std::move(pendingClose_);
  pendingClose_ = nullptr;
  if (answered) answered(true);
}

void PopUp::FadePanel(float alpha) {
  if (!panel) return;
  if (alpha == 1.0f) panel->color.a = 0.0f;
  StopRoutine(panelFade_);
  panelFade_ = StartRoutine(Actions::FadeTo(*panel, alpha, kStepSeconds));
}
