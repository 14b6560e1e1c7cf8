/*
 * Runs a pop-up with two alternative boxes on one canvas, a message box and a coin box, and hands
 * the player's answer to a callback. Opening and closing are routines: shown_ holds from the start
 * of an opening to the end of a closing, while isOpen waits for the zoom-in. Both buttons pass the
 * stored callback to StartToClose, and it is called when Closing ends. An opening that cuts a
 * closing short must first call FinishPendingClose, or that answer would be lost.
 */
#include "game/game_flow/IncentivePopUp.h"

#include <utility>

#include <glm/vec3.hpp>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/services/AdService.h"
#include "game/services/SoundManager.h"
#include "game/game_flow/ModalBox.h"
#include "game/utilities/Actions.h"
#include "game/utilities/InstanceRegistry.h"

using modal_box::BoxScale;
using modal_box::kDimAlpha;
using modal_box::kStepSeconds;

void IncentivePopUp::Awake() {
  // A second pop-up that fails to register leaves its canvas as it is.
  if (!RegisterInstance(Instance, *this)) return;
  if (canvas) {
    canvas->gameObject().SetActive(false);
    canvas->worldCamera = tr::Camera::main();
  }
}

void IncentivePopUp::Update() {
  if (Instance != this || AdService::IsVideoOnScreen()) return;
  if (tr::Input::GetKeyDown(COIN_KEY)) OpenCoinPopUp();
}

// A stopped routine does not run the lines after its co_await, so callers must make up for what
// those would have done. The ids are zeroed so that a later call does not stop a routine twice.
void IncentivePopUp::StopAnimations() {
  for (tr::RoutineId* id : {&opening_, &settling_, &panelFade_, &closing_}) {
    StopRoutine(*id);
    *id = 0;
  }
}

void IncentivePopUp::Open(const std::string& details, const std::string& buttonTextValue,
                          bool isToActiveCharacterHolder, std::function<void(bool)> isButtonClicked) {
  // A closing pop-up was answered; its answer is not lost to the new box.
  FinishPendingClose();
  if (characterImage) characterImage->gameObject().SetActive(false);
  if (canvas) canvas->worldCamera = tr::Camera::main();
  if (SoundManager* sound = SoundManager::Instance.get()) sound->PlaySound(sound->popUp);
  isSubmitClicked = std::move(isButtonClicked);
  if (this->details) {
    this->details->text = details;
    this->details->gameObject().SetActive(true);
  }
  if (characterHolder) characterHolder->SetActive(false);
  if (isToActiveCharacterHolder) ActiveCharacterHolder();
  // An empty text keeps the label the button already has.
  if (!buttonTextValue.empty() && this->buttonTextValue) this->buttonTextValue->text = buttonTextValue;
  // This may cut off Closing before it hides the canvas; StartToOpen switches the canvas on
  // anyway, and the pending answer was given above.
  StopAnimations();
  opening_ = StartRoutine(StartToOpen(false));
}

void IncentivePopUp::OpenCoinPopUp() {
  FinishPendingClose();
  if (canvas) canvas->worldCamera = tr::Camera::main();
  StopAnimations();
  opening_ = StartRoutine(StartToOpen(true));
}

tr::Routine IncentivePopUp::StartToOpen(bool isCoinPopUp) {
  shown_ = true;
  if (canvas) canvas->gameObject().SetActive(true);
  if (panel) panelFade_ = StartRoutine(Actions::FadeTo(*panel, kDimAlpha, kStepSeconds));
  // Both boxes shrink before either is switched on, so the chosen one does not flash up at its old
  // size.
  if (popUpBox) popUpBox->transform().SetLocalScale(BoxScale(0.0f));
  if (coinPopUpBox) coinPopUpBox->transform().SetLocalScale(BoxScale(0.0f));
  if (popUpBox) popUpBox->SetActive(!isCoinPopUp);
  if (coinPopUpBox) coinPopUpBox->SetActive(isCoinPopUp);
  if (isCoinPopUp && watchAd) watchAd->SetActive(AdService::IsVideoAvailable());
  // Held as a Ref and tested again after the wait, because the box may be destroyed during the
  // zoom.
  const tr::Ref<tr::GameObject> box = isCoinPopUp ? coinPopUpBox : popUpBox;
  if (box) {
    tr::Routine zoomIn = Actions::ZoomTo(*box, BoxScale(1.1f), kStepSeconds);
    co_await zoomIn;
    // The box overshoots to 1.1 and settles back to 1.0 in a routine of its own, so isOpen turns
    // true at the peak, before the box has come to rest.
    if (box) settling_ = StartRoutine(Actions::ZoomTo(*box, BoxScale(1.0f), kStepSeconds));
  }
  isOpen = true;
}

void IncentivePopUp::ButtonAction() {
  if (!shown_) return;
  // The exchange empties the member, so a second press during the closing cannot deliver the same
  // callback twice.
  StartToClose(std::exchange(isSubmitClicked, nullptr), false);
}

void IncentivePopUp::Cancel(bool isCoinPopUp) {
  if (!shown_) return;
  StartToClose(std::exchange(isSubmitClicked, nullptr), isCoinPopUp);
}

// Does not test shown_, unlike the two buttons, so the callback is answered even when nothing was
// on screen. A callback stored by Open is left where it is.
void IncentivePopUp::Close(std::function<void(bool)> isClicked) { StartToClose(std::move(isClicked), false); }

void IncentivePopUp::StartToClose(std::function<void(bool)> isClicked, bool isCoinPopUp) {
  if (closingNow_) {
    // One closing at a time; its end answers every caller.
    modal_box::JoinClose(pendingClose_, std::move(isClicked));
    return;
  }
  // Stops a zoom-in that is still running, which would otherwise work against the zoom-out on the
  // same box.
  StopAnimations();
  closingNow_ = true;
  pendingClose_ = std::move(isClicked);
  closing_ = StartRoutine(Closing(isCoinPopUp));
}

void IncentivePopUp::FinishPendingClose() {
  if (!closingNow_) return;
  closingNow_ = false;
  // The flag is cleared and the callback moved out before the call, so the callback may itself
  // open the pop-up or start another closing.
  if (std::function<void(bool)> answered = std::exchange(pendingClose_, nullptr)) answered(true);
}

tr::Routine IncentivePopUp::Closing(bool isCoinPopUp) {
  if (panel) panelFade_ = StartRoutine(Actions::FadeTo(*panel, 0.0f, kStepSeconds));
  const tr::Ref<tr::GameObject> box = isCoinPopUp ? coinPopUpBox : popUpBox;
  tr::Routine zoomOut = modal_box::ZoomOut(box);
  co_await zoomOut;
  if (canvas) canvas->gameObject().SetActive(false);
  isOpen = false;
  shown_ = false;
  if (showedCharacter) tr::Destroy(*showedCharacter);
  // Comes last, so an answer that opens the pop-up again does not have its canvas hidden or its
  // flags cleared by this routine.
  FinishPendingClose();
}

bool IncentivePopUp::IsCoinPanelOpen() const noexcept {
  // Closing switches off the canvas and not the box, so the box's own flag can stay on; shown_
  // tells the two cases apart.
  return shown_ && coinPopUpBox && coinPopUpBox->activeSelf();
}

bool IncentivePopUp::IsWatchAdVisible() const noexcept { return IsCoinPanelOpen() && watchAd && watchAd->activeSelf(); }

void IncentivePopUp::FadePanel(float alpha) {
  if (!panel) return;
  // A fade to full opacity starts from transparent; other targets start from the current alpha.
  if (alpha == 1.0f) panel->color.a = 0.0f;
  StopRoutine(panelFade_);
  panelFade_ = StartRoutine(Actions::FadeTo(*panel, alpha, kStepSeconds));
}

void IncentivePopUp::ActiveCharacterHolder() {
  if (characterHolder) characterHolder->SetActive(true);
  if (details) details->gameObject().SetActive(false);
}

void IncentivePopUp::ShowCharacter(const tr::Template& character) {
  // An invalid template leaves the character already shown in place; otherwise the old one goes
  // first, so the holder does not collect them.
  if (!characterHolder || !character.valid()) return;
  if (showedCharacter) tr::Destroy(*showedCharacter);
  showedCharacter = &tr::Instantiate(character, &characterHolder->transform());
}
