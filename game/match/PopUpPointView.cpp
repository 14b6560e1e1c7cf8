#include "game/match/PopUpPointView.h"

#include "engine/animation/Tween.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/render/TextMesh.h"
#include "game/services/SoundManager.h"

void PopUpPointView::Awake() {
  if (text) textAlpha_ = text->GetAlpha();
  OnMessage("Deactivate", [this] { Deactivate(); });
  OnMessage("Fade", [this] { StartRoutine(Fade()); });
}

void PopUpPointView::OnEnable() {
  if (text) text->SetAlpha(textAlpha_);
  if (SoundManager::Instance && sound) SoundManager::Instance->PlaySound(sound);
}

void PopUpPointView::SetText(std::string_view value) {
  if (text) text->text.assign(value);
}

std::string_view PopUpPointView::GetText() const { return text ? std::string_view(text->text) : std::string_view(); }

void PopUpPointView::Deactivate() { gameObject().SetActive(false); }

tr::Routine PopUpPointView::Fade() {
  co_await tr::WaitForSeconds{0.5f};
  if (text) {
    tr::Tween::Fade(*text, 0.0f, 0.1f);
    co_await tr::WaitForSeconds{0.1f};
  }
  co_await tr::WaitForSeconds{0.5f};
  Deactivate();
}
