#pragma once
// TextMesh: world-space text in the object's x-y plane (readable from a
// camera looking along the object's +z), or always facing the camera.
// Uses Font::Default(); lines are aligned to match the anchor's column.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Alpha.h"
#include "engine/core/Component.h"
#include "engine/render/Bounds.h"
#include "engine/render/Font.h"
#include "engine/render/TextAnchor.h"

namespace tr {

class TextMesh : public Component, public HasAlpha {
 public:
  TextMesh();
  explicit TextMesh(std::string text);
  ~TextMesh() override;

  std::string text;                // UTF-8
  float characterSize = 0.5f;      // world units per em, before the transform's scale
  float lineSpacing = 1.0f;        // multiple of the font's line height
  glm::vec4 color{1.0f};           // sRGB, straight alpha
  TextAnchor anchor = TextAnchor::MiddleCenter;
  bool faceCamera = false;
  // > 0: the widest line may take this many world units (before the
  // transform's scale). A wider text is drawn smaller to fit, down to
  // minCharacterSize, and below that its lines are cut with an ellipsis.
  float maxWidth = 0.0f;
  float minCharacterSize = 0.0f;

  [[nodiscard]] float GetAlpha() const override { return color.a; }
  void SetAlpha(float alpha) override { color.a = alpha; }

  // Glyph size the text is rasterised at, pixels per em.
  static constexpr float kRasterSize = 64.0f;

  // The layout of the current text (laid out again when the text, the
  // spacing or the font's atlas changed). Local units: pixels at kRasterSize.
  const TextLayout& layout();
  // Where the anchor sits in layout pixels.
  [[nodiscard]] glm::vec2 anchorOffset() const;
  // World units per em the current layout is drawn at: characterSize, or
  // less when the text was shrunk to fit maxWidth. Valid after layout().
  [[nodiscard]] float shownCharacterSize() const noexcept { return shownSize_; }

  [[nodiscard]] static const std::vector<TextMesh*>& All();

 private:
  friend struct TextMeshSlot;
  TextLayout layout_;
  std::string laidOutText_;
  float laidOutSpacing_ = -1.0f;
  float laidOutSize_ = -1.0f;
  float laidOutMaxWidth_ = -1.0f;
  float laidOutMinSize_ = -1.0f;
  float shownSize_ = 0.5f;
  TextAnchor laidOutAnchor_ = TextAnchor::MiddleCenter;
  std::uint64_t laidOutAtlas_ = 0;
  bool laidOut_ = false;
  std::size_t slot_ = 0;
};

}  // namespace tr
