/*
 * Sets up a shopper's trolley, floor ring and character model, then serves as the place other code
 * goes to for the ring and the running animation. Start attaches the ring driver before it calls
 * UpdateCircle, which can only draw through ring_. Code that changes trollyFill has to call
 * UpdateCircle for the ring to follow.
 */
#include "game/match/PlayerView.h"

#include <glm/vec3.hpp>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/storage/Preferences.h"
#include "game/match/FeedbackViews.h"
#include "game/match/PlayerController.h"

namespace {
// A trolley holds 100 products (101 with the development key).
constexpr std::size_t kTrolleyCapacity = 101;
}  // namespace

void PlayerView::Awake() {
  // Picks and checkouts then never allocate in the middle of a match.
  pickedItems.reserve(kTrolleyCapacity);
}

void PlayerView::Start() {
  if (circleHpRing) {
    tr::GameObject& ring = circleHpRing->gameObject();
    ring_ = ring.GetComponent<BindCircleForShader>();
    if (!ring_) ring_ = ring.AddComponent<BindCircleForShader>();
    ring_->circle = circleHpRing;
    ring_->start = ring_->end = glm::vec4(glm::vec3(circleColor), 1.0f);
  }
  PlayerController::ResetTrolly(*this);
  UpdateCircle();

  if (!self) {
    for (auto& c : characters)
      if (c) c->SetActive(false);
    if (!characters.empty()) {
      // The result indexes the list directly, so with three characters the range (0, 3) has to
      // yield 0, 1 or 2.
      auto& chosen = characters[static_cast<std::size_t>(tr::Random::Range(0, static_cast<int>(characters.size())))];
      if (chosen) chosen->SetActive(true);
    }
    return;
  }
  // The stored id is matched against object names, so renaming a model also changes which id
  // selects it.
  std::string id = tr::Preferences::GetString(SKIN_PREFAB_KEY);
  if (id.empty()) id = DEFAULT_CHARACTER;
  for (auto& c : characters)
    if (c) c->SetActive(c->name() == id);
}

void PlayerView::Update() {
  // Development key: one more unit and a visible slot, without a product.
  if (tr::Input::GetKeyDown("T"))
    if (auto controller = PlayerController::Current()) controller->AddToTrolly(*this);
}

void PlayerView::UpdateCircle() {
  // The cast comes before the division, or 45 units would give 0 instead of 0.45.
  fillAmount = static_cast<float>(trollyFill) / 100.0f;
  if (!ring_) return;
  ring_->fillAmount = fillAmount;
  ring_->Apply();
}

void PlayerView::StartRunningAnimation() {
  if (anim) anim->SetBool("run", true);
}

void PlayerView::StopRunningAnimation() {
  if (anim) anim->SetBool("run", false);
}
