/*
 * Two kinds of feedback work here. The rings turn a 0..1 value into a fill and a colour, clamping
 * it on the way, so callers may overshoot. The particle group starts its systems when enabled and
 * polls them each frame until it can switch its own object off.
 */
#include "game/match/FeedbackViews.h"

#include <algorithm>

#include "engine/animation/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"

float RingAngle::ForFill(float t) noexcept {
  const float c = std::clamp(t, 0.0f, 1.0f);
  // A quarter fill gives -3.14 + 6.28 * 0.25 = -1.57.
  return EMPTY + (FULL - EMPTY) * c;
}

namespace {
// Exactly `a` when both ends are one colour.
glm::vec4 Blend(const glm::vec4& a, const glm::vec4& b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }
}  // namespace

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
  // The colour takes the value without the minimum fill, so at 0 the sliver shows exactly `start`.
  current = Blend(start, end, value);
  CircleImage->color = current;
}

// --- BindCircleForShader -----------------------------------------------------

void BindCircleForShader::Apply() {
  if (!circle) return;
  tr::Material& material = circle->material();
  material.SetFloat("_Angle", RingAngle::ForFill(fillAmount));
  material.SetColor("_Color", Blend(start, end, fillAmount));
}

// --- ParticleEffects ---------------------------------------------------------

void ParticleEffects::OnEnable() {
  // Runs at every switch-on, so an object that Update switched off plays again when reused.
  for (const auto& p : ps)
    if (p) p->Play();
}

void ParticleEffects::Update() {
  // Empty references count as stopped, and so does an empty list, which switches the object off at
  // its first update.
  isToDisable = std::all_of(ps.begin(), ps.end(), [](const tr::Ref<tr::ParticleSystem>& p) {
    return !p || p->isStopped();
  });
  if (isToDisable) gameObject().SetActive(false);
}
