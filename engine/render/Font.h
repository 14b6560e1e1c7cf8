#pragma once
// Font: glyphs rasterised with FreeType into one shared atlas texture, at
// the pixel size each text asks for (so text is crisp at every size), and
// UTF-8 text layout. The atlas changes by rectangles (the device uploads
// only those). The default face is DejaVu Sans Bold, located through
// fontconfig. Used by the screen canvas's Text and the world-space TextMesh.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Texture.h"

namespace tr {

// One laid-out glyph: a quad in layout space (pixels at the requested size,
// origin at the top left of the text block, +y down) and its atlas UVs.
struct GlyphQuad {
  float x0, y0, x1, y1;
  float u0, v0, u1, v1;
  std::uint32_t codepoint;
  int line;  // 0-based line of the block
};

// Reads the code point at `pos` and moves `pos` past it. A malformed or
// truncated sequence, an overlong form, a surrogate or a value past
// U+10FFFF yields U+FFFD and skips one byte. `pos` must be < utf8.size().
[[nodiscard]] char32_t NextCodePoint(std::string_view utf8, std::size_t& pos) noexcept;
// Appends the UTF-8 form of a code point (U+FFFD for invalid ones).
void AppendUtf8(std::string& out, char32_t codePoint);

enum class TextAlign : std::uint8_t { Left, Center, Right };

struct TextLayoutOptions {
  float pixelSize = 32.0f;   // em size in pixels
  float maxWidth = 0.0f;     // > 0: wrap at word boundaries within this width
  float lineSpacing = 1.0f;  // multiple of the font's line height
  TextAlign align = TextAlign::Left;
  float maxHeight = 0.0f;    // > 0: lines that would end below this are left out
  // With maxWidth > 0: lines are not wrapped; a line wider than maxWidth is
  // cut at a character and ends in an ellipsis ("\u2026") that fits.
  bool ellipsis = false;
};

struct TextLayout {
  std::vector<GlyphQuad> glyphs;  // visible glyphs only (no spaces or newlines)
  float width = 0.0f;             // widest line
  float height = 0.0f;            // lines * line height
  int lineCount = 0;
  // Characters (code points, including spaces) the layout shows. Line
  // breaks of the text do not count; the space a wrap breaks at does.
  int characterCount = 0;
  // Pen position after the last shown character (x) and the top of its
  // line (y), for a text caret.
  float caretX = 0.0f;
  float caretY = 0.0f;
  // Font::atlasGeneration() when the UVs were computed.
  std::uint32_t atlasGeneration = 0;
};

class Font {
 public:
  // The default face. Logs one clear line and falls back to an empty face
  // (no glyphs, text measures 0, the atlas still takes images) if no font
  // can be found.
  static Font& Default();
  // Loads a face from a file; nullptr (with a log line) when it fails.
  static std::unique_ptr<Font> Load(const std::string& path);
  ~Font();

  // Lays out UTF-8 text. Malformed UTF-8 bytes are shown as U+FFFD.
  // `out` is cleared first and reuses its capacity. The pixel size is
  // rounded to whole pixels (at least 1). Quads sit on whole pixels. Each
  // line is aligned within maxWidth when wrapping, else within the widest
  // line. A glyph seen for the first time is rasterised into the atlas.
  void Layout(std::string_view utf8, const TextLayoutOptions& options, TextLayout& out);
  // The largest whole pixel size from style.pixelSize down to minPixelSize
  // at which the text fits boxWidth x boxHeight pixels (a side <= 0 does not
  // limit), wrapped within boxWidth when `wrap`. On one line the width
  // shrinks in step with the size, so the first guess is nearly always the
  // answer; wrapped text is measured by halving. Returns minPixelSize when
  // even that does not fit (the caller then cuts the text, see
  // TextLayoutOptions::ellipsis). `scratch` is clobbered.
  [[nodiscard]] float FitPixelSize(std::string_view utf8, const TextLayoutOptions& style, float minPixelSize,
                                   float boxWidth, float boxHeight, bool wrap, TextLayout& scratch);
  [[nodiscard]] float LineHeight(float pixelSize) const;

  // The first layout at a pixel size also rasterises the digits and what
  // amounts and times print ("$,.:+-%xK") at that size, so a counter or a
  // timer finds its next glyphs in the atlas; other glyphs come with the
  // first text that uses them.
  [[nodiscard]] float Ascender(float pixelSize) const;

  // Alpha holds glyph coverage, rgb is white. Grows (and MarkChanged) as
  // new glyphs or sizes are used. Growing changes its width and height but
  // keeps the same Texture object, so the device must re-create the GPU
  // image when the size changed, not only re-upload it.
  [[nodiscard]] const Texture& atlas() const;
  // Bumped whenever the atlas grows or is rebuilt: every UV computed before
  // is stale then and layouts must be redone.
  [[nodiscard]] std::uint32_t atlasGeneration() const noexcept;

  // Room in the atlas for a caller's coverage image, so canvas shapes share
  // one texture (and so draw calls) with text. A region keeps its texels
  // while the atlas grows; only a rebuild (atlasEpoch() moves on) loses it,
  // and the caller then adds the image again.
  struct AtlasRegion {
    int x = 0, y = 0, width = 0, height = 0;  // atlas texels
    std::uint32_t epoch = 0;
  };
  // `alpha`: width * height coverage bytes, top row first. False when the
  // image cannot fit even an empty atlas of the largest size.
  bool AddImage(int width, int height, const std::uint8_t* alpha, AtlasRegion& out);
  // Bumped when the atlas is rebuilt and every region and glyph is lost.
  [[nodiscard]] std::uint32_t atlasEpoch() const noexcept;
  [[nodiscard]] bool valid() const noexcept;

  struct Impl;

 private:
  explicit Font(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace tr
