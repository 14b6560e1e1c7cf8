#pragma once
// Font: glyphs rasterised with FreeType into one shared atlas texture, at
// the pixel size each text asks for (so text is crisp at every size), and
// UTF-8 text layout. The default face is DejaVu Sans Bold, located through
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

enum class TextAlign : std::uint8_t { Left, Center, Right };

struct TextLayoutOptions {
  float pixelSize = 32.0f;   // em size in pixels
  float maxWidth = 0.0f;     // > 0: wrap at word boundaries within this width
  float lineSpacing = 1.0f;  // multiple of the font's line height
  TextAlign align = TextAlign::Left;
};

struct TextLayout {
  std::vector<GlyphQuad> glyphs;  // visible glyphs only (no spaces or newlines)
  float width = 0.0f;             // widest line
  float height = 0.0f;            // lines * line height
  int lineCount = 0;
  // Characters (code points, including spaces) the layout shows.
  int characterCount = 0;
};

class Font {
 public:
  // The default face. Logs one clear line and falls back to an empty face
  // (no glyphs, text measures 0) if no font can be found.
  static Font& Default();
  // Loads a face from a file; nullptr (with a log line) when it fails.
  static std::unique_ptr<Font> Load(const std::string& path);
  ~Font();

  // Lays out UTF-8 text. Malformed UTF-8 bytes are shown as U+FFFD.
  // `out` is cleared first and reuses its capacity.
  void Layout(std::string_view utf8, const TextLayoutOptions& options, TextLayout& out);
  [[nodiscard]] float LineHeight(float pixelSize) const;
  [[nodiscard]] float Ascender(float pixelSize) const;

  // Alpha holds glyph coverage, rgb is white. Grows (and MarkChanged) as
  // new glyphs or sizes are used.
  [[nodiscard]] const Texture& atlas() const;
  [[nodiscard]] bool valid() const noexcept;

  struct Impl;

 private:
  explicit Font(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace tr
