#pragma once
// Graphic: the base of everything a canvas draws (Image, Text). One
// Graphic per object. Colours are straight-alpha RGBA in 0..1.
#include <cstdint>

#include <glm/vec4.hpp>

#include "engine/core/Alpha.h"
#include "engine/core/Component.h"
#include "engine/render/CanvasDrawList.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIMath.h"

namespace tr {

// What a Graphic needs to add its triangles for one frame.
struct CanvasDrawContext {
  CanvasDrawList* list = nullptr;
  Affine2 toScreen;              // local canvas units (pivot at the origin) to pixels
  CanvasRect rect;               // the element's rectangle, local units
  int clip[4] = {0, 0, -1, -1};  // pixels (x, y, width, height); width < 0: none
  float alpha = 1.0f;            // product of the CanvasGroups above
  float pixelsPerUnit = 1.0f;    // screen pixels per local unit (uniform part of toScreen)
  float canvasScale = 1.0f;      // the root canvas's scale factor
};

class Graphic : public Component, public HasAlpha {
 public:
  glm::vec4 color{1.0f};
  // false: the pointer passes through this graphic.
  bool raycastTarget = true;

  [[nodiscard]] float GetAlpha() const override { return color.a; }
  void SetAlpha(float a) override { color.a = a; }

  // A draw-time multiplier on the colour (a button's state tint); the
  // colour itself is left alone so fades and tints combine.
  void SetTint(const glm::vec4& tint) noexcept { tint_ = tint; }
  [[nodiscard]] const glm::vec4& tint() const noexcept { return tint_; }

  [[nodiscard]] RectTransform& rectTransform() { return EnsureRect(); }

  // Called for every graphic of a frame before any Populate, so work that
  // can change shared textures (new glyphs growing the font atlas) is done
  // before texture coordinates are written.
  virtual void Prepare(const CanvasDrawContext& /*ctx*/) {}
  virtual void Populate(CanvasDrawContext& ctx) = 0;

 protected:
  void OnEnable() override;
  void OnDisable() override;

  // Colour times tint times the groups' alpha, as 8-bit straight RGBA.
  void VertexColor(const CanvasDrawContext& ctx, const glm::vec4& base, std::uint8_t (&out)[4]) const noexcept;
  // Adds a local rectangle (x0, y0)-(x1, y1), +y up, with texture
  // coordinates (u0, v0) at its top left and (u1, v1) at its bottom right.
  static void AddRect(CanvasDrawContext& ctx, float x0, float y0, float x1, float y1, float u0, float v0, float u1,
                      float v1, const std::uint8_t (&rgba)[4], const Texture* texture, bool alphaOnly);

 private:
  RectTransform& EnsureRect();
  glm::vec4 tint_{1.0f};
};

}  // namespace tr
