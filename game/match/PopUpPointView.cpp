/*
 * Runs one showing of a pooled price text. Switching the object on restores the text's alpha and
 * plays the sound; LateUpdate then shifts the pop-up sideways to keep the text on screen, and
 * Deactivate or Fade ends the showing. The alpha saved in Awake is what OnEnable and Refresh go
 * back to, so it has to be read before any fade.
 */
#include "game/match/PopUpPointView.h"

#include <utility>

#include "engine/animation/Animator.h"
#include "engine/animation/Tween.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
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

void PopUpPointView::LateUpdate() {
  // Keeping the text on screen means nothing where no frame is drawn.
  if (!tr::Screen::drawn) return;
  const tr::Ref<tr::Camera> cam = tr::Camera::main();
  if (!text || !cam || text->text.empty()) return;
  const tr::TextLayout& layout = text->layout();
  tr::Transform& self = transform();
  // The text's length in the world, along the camera's right.
  const float halfWidth =
      layout.width * text->shownCharacterSize() / tr::TextMesh::kRasterSize * self.lossyScale().x * 0.5f;
  if (halfWidth <= 0.0f) return;
  // Measured from where the pop-up was put (its local x and z at 0), so the
  // shift never adds up from frame to frame.
  const glm::vec3 local = self.localPosition();
  const tr::Transform* parent = self.parent();
  const glm::vec3 base = parent != nullptr ? parent->TransformPoint({0.0f, local.y, 0.0f}) : glm::vec3(0.0f, local.y, 0.0f);
  glm::vec3 right = cam->transform().right();
  const glm::vec3 mid = cam->WorldToScreenPoint(base);
  // At or behind the camera the projection gives no usable screen place, so the pop-up stays where
  // it is.
  if (mid.z <= 0.0f) return;
  glm::vec3 a = cam->WorldToScreenPoint(base - right * halfWidth);
  glm::vec3 b = cam->WorldToScreenPoint(base + right * halfWidth);
  // When the camera's right runs leftwards on screen, both ends and the axis are flipped, so a
  // positive shift still means rightwards.
  if (b.x < a.x) std::swap(a, b), right = -right;
  const float pixels = b.x - a.x;
  if (pixels <= 1e-3f) return;
  const auto screen = static_cast<float>(tr::Screen::width);
  const float margin = screen * screenMargin;
  float shift = 0.0f;  // pixels to the right
  // On a 1000 pixel screen with margin 0.03, 30 pixels stay free at each side: a text over 940
  // pixels is centred, and one starting at -10 is shifted by 40.
  if (pixels > screen - 2.0f * margin)
    shift = screen * 0.5f - mid.x;  // wider than the room: centred
  else if (a.x < margin)
    shift = margin - a.x;
  else if (b.x > screen - margin)
    shift = screen - margin - b.x;
  // The text covers 2 * halfWidth world units in `pixels` pixels, which gives the scale: 2 units
  // over 200 pixels turn a shift of 40 into 0.4 units.
  const glm::vec3 world = base + right * (shift * 2.0f * halfWidth / pixels);
  const glm::vec3 moved = parent != nullptr ? parent->InverseTransformPoint(world) : world;
  self.SetLocalPosition({moved.x, local.y, moved.z});
}

void PopUpPointView::SetText(std::string_view value) {
  if (text) text->text.assign(value);
}

std::string_view PopUpPointView::GetText() const { return text ? std::string_view(text->text) : std::string_view(); }

void PopUpPointView::Deactivate() { gameObject().SetActive(false); }

void PopUpPointView::Refresh() {
  // Switching off and on goes through OnEnable and so plays the sound again; replaying the
  // animation state below does not.
  if (!animator || showState.empty()) {
    gameObject().SetActive(false);
    gameObject().SetActive(true);
    return;
  }
  if (text) text->SetAlpha(textAlpha_);
  animator->Play(showState, refreshAt);
}

// The tween runs beside the routine, so the 0.1 s wait matches its length. The whole ending takes
// 1.1 s, or 1 s without a text.
tr::Routine PopUpPointView::Fade() {
  co_await tr::WaitForSeconds{0.5f};
  if (text) {
    tr::Tween::Fade(*text, 0.0f, 0.1f);
    co_await tr::WaitForSeconds{0.1f};
  }
  co_await tr::WaitForSeconds{0.5f};
  Deactivate();
}
