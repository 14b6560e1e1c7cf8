#pragma once
// SpriteRenderer: a flat, double-sided quad in the object's x-y plane,
// readable from a camera looking along the object's +z (or always facing
// the camera), coloured and optionally textured, alpha blended.
#include <cstddef>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Alpha.h"
#include "engine/core/Component.h"
#include "engine/render/Bounds.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"

namespace tr {

class SpriteRenderer : public Component, public HasAlpha {
 public:
  SpriteRenderer();
  ~SpriteRenderer() override;

  TexturePtr sprite;             // nullptr = plain colour
  glm::vec4 color{1.0f};         // sRGB, straight alpha
  glm::vec2 size{1.0f, 1.0f};    // world units before the transform's scale
  glm::vec2 pivot{0.5f, 0.5f};   // 0..1 of the quad, from its bottom left
  bool faceCamera = false;

  // The material the quad draws with ("Sprite" shader); its "_MainTex" is
  // set from `sprite` each frame.
  [[nodiscard]] Material& material() noexcept { return *material_; }
  [[nodiscard]] const Material& material() const noexcept { return *material_; }

  [[nodiscard]] float GetAlpha() const override { return color.a; }
  void SetAlpha(float alpha) override { color.a = alpha; }

  [[nodiscard]] static const std::vector<SpriteRenderer*>& All();

 private:
  friend struct SpriteRendererSlot;
  MaterialPtr material_;
  std::size_t slot_ = 0;
};

}  // namespace tr
