#pragma once
// Canvas: the root of a screen-space UI tree, and the components that act
// on whole subtrees of it (CanvasScaler, CanvasGroup, RectMask).
//
// A root canvas covers the whole drawable surface. Its size in canvas units
// is the surface size divided by the scale factor (its CanvasScaler's, or 1
// without one), its pivot is the centre, and its own Transform and
// RectTransform settings are ignored. With the Transform left at identity,
// Transform::position() of an element is in canvas units from the centre
// of the screen. A Canvas inside another canvas's tree is an ordinary
// element of that tree.
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Alpha.h"
#include "engine/core/Component.h"
#include "engine/ui/UIMath.h"

namespace tr {

class Camera;
class RectTransform;

enum class RenderMode : std::uint8_t {
  ScreenSpaceOverlay,
  // Drawn in screen space over the scene, like an overlay; the camera is
  // kept for code that asks which camera a canvas belongs to.
  ScreenSpaceCamera,
};

class Canvas final : public Component {
 public:
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  Ref<Camera> worldCamera;
  float planeDistance = 100.0f;
  // Canvases with a higher order draw later (on top) and are hit first.
  int sortingOrder = 0;

  // Screen pixels per canvas unit.
  [[nodiscard]] float scaleFactor() const;
  // The canvas size in canvas units.
  [[nodiscard]] glm::vec2 size() const;
  // Canvas units (relative to the centre, +y up) to screen pixels.
  [[nodiscard]] Affine2 rootToScreen() const;
  [[nodiscard]] bool isRootCanvas() const;

  // Enabled canvases, in the order they were enabled.
  [[nodiscard]] static const std::vector<Canvas*>& All() noexcept;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
};

// Scales a canvas so the reference resolution always fits the surface:
// factor = min(width / ref.x, height / ref.y). On a window wider than the
// reference aspect the canvas gets wider in canvas units, and stretched
// anchors use the extra room.
class CanvasScaler final : public Component {
 public:
  static constexpr glm::vec2 kDefaultReference{1080.0f, 1920.0f};
  glm::vec2 referenceResolution = kDefaultReference;

  [[nodiscard]] float scaleFactor() const;
  [[nodiscard]] static float ScaleFactorFor(int screenWidth, int screenHeight,
                                            glm::vec2 reference = kDefaultReference) noexcept;
};

// Multiplies the alpha of everything below it and can make a subtree
// non-interactive or transparent to the pointer.
class CanvasGroup final : public Component, public HasAlpha {
 public:
  float alpha = 1.0f;          // 0..1
  bool interactable = true;    // false: buttons and fields below do not react
  bool blocksRaycasts = true;  // false: the pointer passes through the subtree

  [[nodiscard]] float GetAlpha() const override { return alpha; }
  void SetAlpha(float a) override { alpha = a; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

// Clips the element's children to its rectangle, for drawing and for the
// pointer (an axis-aligned clip; rotated masks clip to their bounding box).
class RectMask final : public Component {
 protected:
  void OnEnable() override;
  void OnDisable() override;
};

// The object's RectTransform, added when missing.
RectTransform& EnsureRectTransform(GameObject& obj);

}  // namespace tr
