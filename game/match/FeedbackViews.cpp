#include "game/match/FeedbackViews.h"

#include <algorithm>

#include <glm/common.hpp>

#include "engine/animation/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Image.h"

float RingAngle::ForFill(float t) noexcept {
  const float c = std::clamp(t, 0.0f, 1.0f);
  return EMPTY + (FULL - EMPTY) * c;
}

namespace {
glm::vec4 Blend(const glm::vec4& a, const glm::vec4& b, float t) { return glm::mix(a, b, std::clamp(t, 0.0f, 1.0f)); }
}  // namespace

// --- PerfectCircle -----------------------------------------------------------

void PerfectCircle::OnEnable() {
  if (ps) ps->Play();
  if (!sprite) return;
  sprite->transform().SetLocalScale(glm::vec3(1.0f));
  sprite->color.a = 1.0f;
  fade_.Kill();
  fade_ = tr::Tween::Fade(*sprite, 0.0f, FADE_SECONDS).SetLink(*this).OnComplete([this] {
    gameObject().SetActive(false);
  });
}

void PerfectCircle::OnDisable() {
  // Switched off early (its pool took it back): the old fade must not end
  // the next showing.
  fade_.Kill();
}

void PerfectCircle::Update() {
  if (!sprite) return;
  tr::Transform& t = sprite->transform();
  t.SetLocalScale(t.localScale() + glm::vec3(tr::Time::deltaTime * scaleSpeed));
}

// --- BindCircleForImage ------------------------------------------------------

Scrollbar* BindCircleForImage::scrollbar() const { return GetComponent<Scrollbar>(); }

void BindCircleForImage::Start() {
  if (!CircleImage) return;
  CircleImage->type = tr::ImageType::Filled;
  CircleImage->fillMethod = tr::FillMethod::Radial360;
  CircleImage->fillOrigin = tr::FillOrigin::Bottom;
}

void BindCircleForImage::Update() {
  const Scrollbar* bar = scrollbar();
  if (bar == nullptr || !CircleImage) return;
  const float value = std::clamp(bar->value, 0.0f, 1.0f);
  CircleImage->fillAmount = std::max(value, MIN_FILL);
  current = Blend(start, end, value);
  CircleImage->color = current;
}

// --- BindCircleForShader -----------------------------------------------------

void BindCircleForShader::Update() {
  if (!CircleMaterial) return;
  CircleMaterial->SetFloat("_Angle", RingAngle::ForFill(fillAmount));
  CircleMaterial->SetColor("_Color", Blend(start, end, fillAmount));
}

// --- pop-ups -----------------------------------------------------------------

void PointPopUpView::Awake() {
  OnMessage("Disable", [this] { Disable(); });
}

void PointPopUpView::Disable() { gameObject().SetActive(false); }

void EmojiPopUpView::Awake() {
  OnMessage("Disable", [this] { Disable(); });
}

void EmojiPopUpView::OnEnable() {
  if (r) r->sprite = sprite;
}

void EmojiPopUpView::Disable() { gameObject().SetActive(false); }

// --- CelebrationParticleSystem -----------------------------------------------

void CelebrationParticleSystem::Awake() {
  OnMessage("Disable", [this] { Disable(); });
}

tr::ParticleSystem* CelebrationParticleSystem::GetInactiveParticle() const {
  for (const auto& burst : particleSystems)
    if (burst && !burst->gameObject().activeSelf()) return burst.get();
  return nullptr;
}

void CelebrationParticleSystem::PlayParticle() {
  tr::ParticleSystem* burst = GetInactiveParticle();
  if (burst == nullptr) return;
  burst->gameObject().SetActive(true);
  const float x = tr::Random::Range(minRandomXRange, maxRandomXRange);
  const float y = tr::Random::Range(minRandomYRange, maxRandomYRange);
  burst->transform().SetLocalPosition(glm::vec3(x, y, 0.0f));
  burst->Play();
}

void CelebrationParticleSystem::Disable() { isDisable = true; }

void CelebrationParticleSystem::Update() {
  for (const auto& burst : particleSystems)
    if (burst && burst->gameObject().activeSelf() && burst->isStopped()) burst->gameObject().SetActive(false);

  if (time > 1.0f && !isDisable) {
    PlayParticle();
    time = 0.0f;
  } else if (maxWaitForNextParticle > 0.0f) {
    time += tr::Time::deltaTime / maxWaitForNextParticle;
  } else {
    // No wait at all: a burst is due every other frame.
    time = 2.0f;
  }

  const bool anyOn = std::any_of(particleSystems.begin(), particleSystems.end(),
                                 [](const tr::Ref<tr::ParticleSystem>& b) { return b && b->gameObject().activeSelf(); });
  if (isDisable && !anyOn) gameObject().SetActive(false);
}

// --- ParticleEffect(s) -------------------------------------------------------

void ParticleEffect::OnEnable() {
  if (!ps) ps = GetComponent<tr::ParticleSystem>();
  // The system plays on awake only once; a copy switched on again (from a
  // pool) plays anew. Playing now also keeps the first Update, which runs
  // before particles are stepped, from finding it stopped.
  if (ps && ps->playOnAwake) ps->Play();
}

void ParticleEffect::Update() {
  if (ps && ps->isStopped()) gameObject().SetActive(false);
}

void ParticleEffects::OnEnable() {
  for (const auto& p : ps)
    if (p) p->Play();
}

void ParticleEffects::Update() {
  isToDisable = std::all_of(ps.begin(), ps.end(), [](const tr::Ref<tr::ParticleSystem>& p) {
    return !p || p->isStopped();
  });
  if (isToDisable) gameObject().SetActive(false);
}
