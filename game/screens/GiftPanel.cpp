/*
 * Moves a gift panel's box into place, switches the coin group and redraws a particle burst with
 * canvas images. The coin group is shared through the score manager: the balance that was enabled
 * last registers itself there, and ShowRubyParent acts on it. The burst is copied afresh in each
 * LateUpdate from the particle renderer's list.
 */
#include "game/screens/GiftPanel.h"

#include <algorithm>

#include <glm/vec3.hpp>

#include "engine/animation/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/match/ScoreManager.h"
#include "game/utilities/Actions.h"

const char* GiftPhaseName(GiftPhase phase) noexcept {
  switch (phase) {
    case GiftPhase::Closed: return "closed";
    case GiftPhase::Arriving: return "arriving";
    case GiftPhase::Waiting: return "waiting";
    case GiftPhase::Opening: return "opening";
    case GiftPhase::Opened: return "opened";
  }
  // Reached only by a value outside the enum; with no default case, compilers can warn when a new
  // phase has no name.
  return "closed";
}

tr::Routine ArriveAndSettle(tr::Component& owner, tr::Ref<tr::GameObject> target, glm::vec3 squash) {
  if (!target) co_return;
  // The glide runs as a routine of its own, so the squash starts 0.03 s before it ends. In all
  // this takes about 0.37 s, and the target is tested again after each wait because it may be gone
  // by then.
  owner.StartRoutine(Actions::Move(*target, glm::vec3(0.0f), 0.2f));
  co_await tr::WaitForSeconds{0.17f};
  if (!target) co_return;
  tr::Routine squashing = Actions::ZoomTo(*target, squash, 0.1f);
  co_await squashing;
  if (!target) co_return;
  tr::Routine settling = Actions::ZoomTo(*target, {1.0f, 1.0f, 0.0f}, 0.1f);
  co_await settling;
}

void ShowRubyParent(bool show) {
  ScoreManager* score = ScoreManager::Instance.get();
  if (score != nullptr && score->rubyParent) score->rubyParent->SetActive(show);
}

void UIRubyParent::OnEnable() {
  // Nothing clears this on disable, so a group that was hidden can still be found and shown again.
  if (ScoreManager* score = ScoreManager::Instance.get()) score->rubyParent = &gameObject();
}

void UIParticleImages::Start() {
  if (!system) return;
  renderer_ = system->GetComponent<tr::ParticleRenderer>();
  // Only the drawing is switched off; the renderer's particle list is still read below.
  if (renderer_) renderer_->SetEnabled(false);
}

void UIParticleImages::LateUpdate() {
  const tr::ParticleRenderer* r = renderer_.get();
  const std::size_t live = r != nullptr ? r->particles.size() : 0;
  for (std::size_t i = 0; i < images.size(); ++i) {
    tr::Image* image = images[i].get();
    if (image == nullptr) continue;
    // With 10 images and 4 live particles, images 0 to 3 show and the rest hide. Particles beyond
    // the last image are not drawn.
    const bool shown = i < live;
    if (image->gameObject().activeSelf() != shown) image->gameObject().SetActive(shown);
    if (!shown) continue;
    const tr::Particle& p = r->particles[i];
    // World position to this object's space; depth is then dropped to keep the image in the canvas
    // plane.
    const glm::vec3 local = transform().InverseTransformPoint(p.position);
    image->transform().SetLocalPosition({local.x, local.y, 0.0f});
    image->rectTransform().SetSizeDelta({p.size, p.size});
    image->color = tints.empty() ? p.color : p.color * tints[i % tints.size()];
  }
}
