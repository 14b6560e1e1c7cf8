/*
 * Keeps the list of enabled canvases and works out the mapping between canvas units and screen
 * pixels. Scale, size and matrix are computed from Screen at each call, so a resized surface needs
 * no notification. Groups and masks attach themselves to their object's RectTransform while
 * enabled, where tree walks can find them.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/ui/RectTransform.h"

namespace tr {
namespace {
std::vector<Canvas*>& Registry() {
  static std::vector<Canvas*> canvases;
  return canvases;
}
}  // namespace

RectTransform& EnsureRectTransform(GameObject& obj) {
  if (auto* rt = obj.GetComponent<RectTransform>()) return *rt;
  return obj.AddComponent<RectTransform>();
}

const std::vector<Canvas*>& Canvas::All() noexcept { return Registry(); }

void Canvas::Awake() { EnsureRectTransform(gameObject()); }

void Canvas::OnEnable() {
  auto& r = Registry();
  if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
}

void Canvas::OnDisable() { std::erase(Registry(), this); }

float Canvas::scaleFactor() const {
  const auto* scaler = GetComponent<CanvasScaler>();
  const float s = scaler != nullptr && scaler->isActiveAndEnabled() ? scaler->scaleFactor() : 1.0f;
  // The floor keeps the divisions in size() finite, for instance when a zero-width surface makes
  // the scaler return 0.
  return s > 1e-6f ? s : 1e-6f;
}

glm::vec2 Canvas::size() const {
  const float s = scaleFactor();
  return {static_cast<float>(Screen::width) / s, static_cast<float>(Screen::height) / s};
}

Affine2 Canvas::rootToScreen() const {
  const float s = scaleFactor();
  // The negative y scale flips +y up into pixel rows counted downwards: at 1080x1920 and scale 1,
  // (100, 200) lands on pixel (640, 760).
  return {s, 0.0f, 0.0f, -s, static_cast<float>(Screen::width) * 0.5f, static_cast<float>(Screen::height) * 0.5f};
}

bool Canvas::isRootCanvas() const {
  // Starts at the parent so a canvas does not find itself; a disabled canvas above still counts.
  for (const Transform* t = transform().parent(); t != nullptr; t = t->parent())
    if (t->gameObject().GetComponent<Canvas>() != nullptr) return false;
  return true;
}

float CanvasScaler::ScaleFactorFor(int screenWidth, int screenHeight, glm::vec2 reference) noexcept {
  if (reference.x <= 0.0f || reference.y <= 0.0f) return 1.0f;
  // A 1920x1080 surface with the default reference gives min(1.78, 0.5625) = 0.5625, so the canvas
  // is about 3413x1920 units.
  return std::min(static_cast<float>(screenWidth) / reference.x, static_cast<float>(screenHeight) / reference.y);
}

float CanvasScaler::scaleFactor() const { return ScaleFactorFor(Screen::width, Screen::height, referenceResolution); }

void CanvasGroup::OnEnable() { EnsureRectTransform(gameObject()).Register(this); }
void CanvasGroup::OnDisable() {
  if (auto* rt = GetComponent<RectTransform>()) rt->Unregister(this);
}

void RectMask::OnEnable() { EnsureRectTransform(gameObject()).Register(this); }
void RectMask::OnDisable() {
  if (auto* rt = GetComponent<RectTransform>()) rt->Unregister(this);
}

}  // namespace tr
