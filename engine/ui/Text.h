#pragma once
// Text: a canvas graphic that draws UTF-8 text in its rectangle. Glyphs are
// rasterised at the pixel size the text has on screen, so text is crisp at
// every size; the layout is cached and redone only when the text, the size
// on screen, the rectangle or the style changes.
#include <cstdint>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/render/Font.h"
#include "engine/render/TextAnchor.h"
#include "engine/ui/Graphic.h"

namespace tr {

enum class HorizontalWrapMode : std::uint8_t { Wrap, Overflow };
// Truncate leaves out the lines that do not fit the rectangle's height.
enum class VerticalWrapMode : std::uint8_t { Truncate, Overflow };
enum class TextEffect : std::uint8_t { None, Outline, Shadow };

class Text : public Graphic {
 public:
  std::string text;
  float fontSize = 40.0f;  // em size, canvas units
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Overflow;
  float lineSpacing = 1.0f;
  // Best fit: fontSize is the largest size; the text is drawn at the
  // largest size down to minFontSize at which it fits the rectangle (its
  // width on one line with Overflow, its height when wrapped). Below
  // minFontSize a line that is still too wide is cut with an ellipsis.
  bool bestFit = false;
  float minFontSize = 20.0f;  // canvas units
  // Outline: the text drawn around itself in effectColor, effectDistance
  // away; Shadow: one copy offset by effectDistance (canvas units, +y up).
  TextEffect effect = TextEffect::None;
  glm::vec4 effectColor{0.0f, 0.0f, 0.0f, 0.5f};
  glm::vec2 effectDistance{2.0f, -2.0f};
  Font* font = nullptr;  // nullptr: Font::Default()

  Text() = default;
  explicit Text(std::string initial) : text(std::move(initial)) {}

  // Characters of the current layout (see TextLayout::characterCount); laid
  // out on demand, so it is right straight after `text` changes.
  [[nodiscard]] int characterCount();
  [[nodiscard]] int lineCount();
  // Size of the text without wrapping, canvas units.
  [[nodiscard]] glm::vec2 preferredSize();
  // The font size the text is drawn at: fontSize, or with bestFit the size
  // that fits the rectangle. Canvas units.
  [[nodiscard]] float shownFontSize();
  // The drawn block's bounds in the element's local canvas units (the
  // rectangle's pivot at 0, +y up): what the glyphs cover, for checks that
  // the text stays inside its box. Empty text gives a zero rectangle.
  [[nodiscard]] CanvasRect textBounds();

  // A caret after the last character (InputField); width in canvas units.
  void SetCaret(bool visible, float width = 3.0f) noexcept {
    caretVisible_ = visible;
    caretWidth_ = width;
  }

  void Prepare(const CanvasDrawContext& ctx) override;
  void Populate(CanvasDrawContext& ctx) override;

 private:
  [[nodiscard]] Font& face() const { return font != nullptr ? *font : Font::Default(); }
  // Lays out for the given rectangle and screen scale unless the cached
  // layout already fits them.
  const TextLayout& LayoutFor(const CanvasRect& rect, float pixelsPerUnit, float canvasScale);
  // fontSize, or the best-fit size for the rectangle measured at the
  // canvas's own scale (so a zoom tween keeps the size it fitted at).
  float FittedSize(const CanvasRect& rect, float canvasScale);
  // Where the block's top left sits in local units for the laid-out layout.
  [[nodiscard]] glm::vec2 BlockOrigin(const CanvasRect& rect, const TextLayout& layout) const;
  const TextLayout& LayoutNow();
  // Adds the glyph quads, moved by offsetUnits. One to one: `origin` is
  // the block's top left in whole screen pixels; otherwise glyphs go
  // through the element's map from (left, top) in local units.
  void EmitGlyphs(CanvasDrawContext& ctx, const TextLayout& layout, glm::vec2 origin, float left, float top,
                  glm::vec2 offsetUnits, bool oneToOne, const std::uint8_t (&rgba)[4]);

  TextLayout layout_;
  // What layout_ was made for.
  std::string laidText_;
  Font* laidFont_ = nullptr;
  float laidPixelSize_ = -1.0f;
  float laidWidth_ = -1.0f;
  float laidHeight_ = -1.0f;
  float laidSpacing_ = -1.0f;
  TextAnchor laidAlign_ = TextAnchor::UpperLeft;
  std::uint32_t laidGeneration_ = 0;
  float laidUnitsPerPixel_ = 1.0f;  // canvas units per layout pixel
  bool laidEllipsis_ = false;
  // What the best-fit size was measured for.
  std::string fitText_;
  Font* fitFont_ = nullptr;
  float fitKey_[6] = {-1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f};  // width, height, scale, size, min, spacing
  bool fitWrap_ = false;
  float fitSize_ = 0.0f;
  CanvasRect laidRect_{};
  bool caretVisible_ = false;
  float caretWidth_ = 3.0f;
};

}  // namespace tr
