#include "engine/render/Font.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <unordered_map>
#include <utility>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include "engine/core/Log.h"

namespace tr {

char32_t NextCodePoint(std::string_view s, std::size_t& pos) noexcept {
  constexpr char32_t kBad = 0xFFFD;
  const auto b0 = static_cast<unsigned char>(s[pos]);
  if (b0 < 0x80) {
    ++pos;
    return b0;
  }
  int extra;
  char32_t cp;
  char32_t minimum;
  if ((b0 & 0xE0) == 0xC0) {
    extra = 1, cp = b0 & 0x1F, minimum = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2, cp = b0 & 0x0F, minimum = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3, cp = b0 & 0x07, minimum = 0x10000;
  } else {
    ++pos;
    return kBad;
  }
  if (pos + static_cast<std::size_t>(extra) >= s.size()) {
    ++pos;
    return kBad;
  }
  for (int i = 1; i <= extra; ++i) {
    const auto b = static_cast<unsigned char>(s[pos + static_cast<std::size_t>(i)]);
    if ((b & 0xC0) != 0x80) {
      ++pos;
      return kBad;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++pos;
    return kBad;
  }
  pos += static_cast<std::size_t>(extra) + 1;
  return cp;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

namespace {

constexpr int kInitialAtlas = 2048;
constexpr int kMaxAtlas = 4096;
constexpr int kPad = 1;  // transparent texels around every glyph, against bleeding under linear filtering

struct Glyph {
  std::uint32_t index = 0;  // glyph index in the face, for kerning
  int left = 0, top = 0;    // bitmap offset from the pen, pixels (+top is up)
  int width = 0, height = 0;
  int advance = 0;          // whole pixels
  int atlasX = 0, atlasY = 0;
};

struct Shelf {
  int y, height, x;
};

// What counters, timers and amounts print: the glyphs that keep changing
// while a text stays up.
constexpr std::u32string_view kSizeGlyphs = U"0123456789$,.:+-%xK";

// One decoded code point during layout.
struct Item {
  char32_t cp;
  const Glyph* glyph;
  int x;  // pen position within its line before this character, pixels
};

struct Line {
  std::size_t begin;
  std::size_t drawEnd;   // items [begin, drawEnd) are drawn
  std::size_t countEnd;  // items [begin, countEnd) count as shown characters
  std::size_t next;      // first item of the next line
  int width;             // pixels, trailing spaces left out
  bool hardBreak;        // ended by a line break character
  int penEnd = 0;        // pen after the line's last counted character
  int ellipsisX = -1;    // >= 0: the line was cut and an ellipsis follows at this pen position
};

}  // namespace

struct Font::Impl {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  bool hasKerning = false;
  float unitsPerEm = 1.0f;
  float lineHeightEm = 0.0f;  // line height / em
  float ascenderEm = 0.0f;

  Texture atlas{1, 1, Texture::Format::Coverage};
  std::uint32_t generation = 1;
  std::uint32_t epoch = 0;
  std::vector<Shelf> shelves;
  int nextShelfY = 0;
  int setPixelSize = 0;
  std::unordered_map<std::uint64_t, Glyph> glyphs;
  std::vector<int> readySizes;  // kSizeGlyphs are in the atlas at these sizes

  std::vector<Item> items;
  std::vector<Line> lines;

  ~Impl() {
    if (face != nullptr) FT_Done_Face(face);
    if (library != nullptr) FT_Done_FreeType(library);
  }

  [[nodiscard]] bool valid() const noexcept {
    return face != nullptr;
  }

  void ResetAtlas(int width, int height) {
    Replace(Texture(width, height, Texture::Format::Coverage));
    shelves.clear();
    nextShelfY = 0;
    glyphs.clear();
    readySizes.clear();
    ++epoch;
  }

  // Copies a coverage image into room found for it, with padding around.
  // Sets `reset` when the atlas had to be rebuilt to make room.
  bool Place(int w, int h, const std::uint8_t* alpha, std::size_t pitch, int& outX, int& outY, bool& reset) {
    int ax = 0, ay = 0;
    if (!Allocate(w + 2 * kPad, h + 2 * kPad, ax, ay)) {
      ResetAtlas(kMaxAtlas, kMaxAtlas);
      reset = true;
      if (!Allocate(w + 2 * kPad, h + 2 * kPad, ax, ay)) return false;
    }
    outX = ax + kPad;
    outY = ay + kPad;
    std::uint8_t* px0 = atlas.pixels().data();
    const auto row = static_cast<std::size_t>(atlas.width());
    for (int y = 0; y < h; ++y)
      std::memcpy(px0 + static_cast<std::size_t>(outY + y) * row + static_cast<std::size_t>(outX),
                  alpha + static_cast<std::size_t>(y) * pitch, static_cast<std::size_t>(w));
    atlas.MarkChanged(ax, ay, w + 2 * kPad, h + 2 * kPad);
    return true;
  }

  // Takes new pixels while keeping the Texture object: the assignment
  // keeps the device's handle, and the version moves on so the device
  // uploads again (at the new size).
  void Replace(Texture&& fresh) {
    const std::uint64_t oldVersion = atlas.version();
    atlas = std::move(fresh);
    atlas.filter = Texture::Filter::Linear;
    atlas.mipmaps = false;
    atlas.streaming = true;
    while (atlas.version() <= oldVersion) atlas.MarkChanged();
    ++generation;
  }

  bool Grow() {
    int w = atlas.width(), h = atlas.height();
    if (h < w)
      h *= 2;
    else if (w < kMaxAtlas)
      w *= 2;
    else
      return false;
    if (h > kMaxAtlas) return false;
    Texture bigger(w, h, Texture::Format::Coverage);
    std::uint8_t* dst = bigger.pixels().data();
    const auto oldRow = static_cast<std::size_t>(atlas.width());
    const auto newRow = static_cast<std::size_t>(w);
    for (int y = 0; y < atlas.height(); ++y)
      std::memcpy(dst + static_cast<std::size_t>(y) * newRow, atlas.pixels().data() + static_cast<std::size_t>(y) * oldRow,
                  oldRow);
    Replace(std::move(bigger));
    Log::Line("Font: the glyph atlas grows to {}x{}", w, h);
    return true;
  }

  // Finds room for a w x h bitmap (padding included by the caller).
  // Returns false only when the atlas is full at its largest size.
  bool Allocate(int w, int h, int& outX, int& outY) {
    for (Shelf& s : shelves) {
      if (h <= s.height && h * 5 >= s.height * 4 - 8 && s.x + w <= atlas.width()) {
        outX = s.x;
        outY = s.y;
        s.x += w;
        return true;
      }
    }
    while (nextShelfY + h > atlas.height() || w > atlas.width())
      if (!Grow()) return false;
    shelves.push_back({nextShelfY, h, w});
    outX = 0;
    outY = nextShelfY;
    nextShelfY += h;
    return true;
  }

  // The glyph of `cp` at `px` pixels, rasterised on first use. Sets
  // `reset` when the atlas had to be rebuilt (every earlier glyph pointer
  // is then invalid).
  static std::uint64_t Key(char32_t cp, int px) {
    return (static_cast<std::uint64_t>(px) << 21) | static_cast<std::uint64_t>(cp);
  }

  const Glyph* Get(char32_t cp, int px, bool& reset) {
    if (auto it = glyphs.find(Key(cp, px)); it != glyphs.end()) return &it->second;
    if (PrepareSize(px, reset))
      if (auto it = glyphs.find(Key(cp, px)); it != glyphs.end()) return &it->second;
    return Rasterise(cp, px, reset);
  }

  // kSizeGlyphs at `px`, on the size's first use: one atlas change instead
  // of a new digit now and then while a counter runs. False when the size
  // was ready already.
  bool PrepareSize(int px, bool& reset) {
    if (std::find(readySizes.begin(), readySizes.end(), px) != readySizes.end()) return false;
    readySizes.push_back(px);
    for (char32_t c : kSizeGlyphs)
      if (glyphs.find(Key(c, px)) == glyphs.end()) Rasterise(c, px, reset);
    // A rebuilt atlas forgets every size; this one is back in it.
    if (std::find(readySizes.begin(), readySizes.end(), px) == readySizes.end()) readySizes.push_back(px);
    return true;
  }

  const Glyph* Rasterise(char32_t cp, int px, bool& reset) {
    const std::uint64_t key = Key(cp, px);
    Glyph g;
    if (face != nullptr) {
      if (setPixelSize != px) {
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(px));
        setPixelSize = px;
      }
      g.index = FT_Get_Char_Index(face, cp);
      if (g.index == 0 && cp != 0xFFFD) g.index = FT_Get_Char_Index(face, 0xFFFD);
      if (FT_Load_Glyph(face, g.index, FT_LOAD_DEFAULT) == 0 && FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.width = static_cast<int>(bm.width);
        g.height = static_cast<int>(bm.rows);
        g.advance = static_cast<int>(std::lround(static_cast<double>(slot->advance.x) / 64.0));
        if (g.width > 0 && g.height > 0 &&
            !Place(g.width, g.height, bm.buffer, static_cast<std::size_t>(bm.pitch), g.atlasX, g.atlasY, reset))
          g.width = g.height = 0;
      }
    }
    return &glyphs.emplace(key, g).first->second;
  }

  [[nodiscard]] int Kerning(const Glyph* a, const Glyph* b, int px) const {
    if (!hasKerning || a == nullptr || b == nullptr) return 0;
    FT_Vector k{0, 0};
    if (FT_Get_Kerning(face, a->index, b->index, FT_KERNING_UNSCALED, &k) != 0 || k.x == 0) return 0;
    return static_cast<int>(std::lround(static_cast<double>(k.x) * px / unitsPerEm));
  }
};

namespace {

int RoundSize(float pixelSize) { return std::max(1, static_cast<int>(std::lround(pixelSize))); }

bool IsBreakSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

std::unique_ptr<Font::Impl> OpenFace(const std::string& path) {
  auto impl = std::make_unique<Font::Impl>();
  if (FT_Init_FreeType(&impl->library) != 0) {
    impl->library = nullptr;
    return nullptr;
  }
  if (FT_New_Face(impl->library, path.c_str(), 0, &impl->face) != 0) {
    impl->face = nullptr;
    return nullptr;
  }
  FT_Select_Charmap(impl->face, FT_ENCODING_UNICODE);
  const FT_Face f = impl->face;
  impl->unitsPerEm = f->units_per_EM > 0 ? static_cast<float>(f->units_per_EM) : 1.0f;
  impl->hasKerning = FT_HAS_KERNING(f);
  impl->lineHeightEm = static_cast<float>(f->height) / impl->unitsPerEm;
  impl->ascenderEm = static_cast<float>(f->ascender) / impl->unitsPerEm;
  impl->ResetAtlas(kInitialAtlas, kInitialAtlas);
  return impl;
}

// The file fontconfig picks for the pattern, or "" when it only offers a
// substitute of another family.
std::string MatchFont(const char* pattern, const char* family) {
  std::string result;
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (config == nullptr) return result;
  FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
  if (pat != nullptr) {
    FcConfigSubstitute(config, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(config, pat, &res)) {
      FcChar8* file = nullptr;
      FcChar8* fam = nullptr;
      if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
          FcPatternGetString(match, FC_FAMILY, 0, &fam) == FcResultMatch &&
          std::strcmp(reinterpret_cast<const char*>(fam), family) == 0)
        result = reinterpret_cast<const char*>(file);
      FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
  }
  FcConfigDestroy(config);
  return result;
}

}  // namespace

Font::Font(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Font::~Font() = default;

Font& Font::Default() {
  static Font* font = [] {
    std::unique_ptr<Impl> impl;
    constexpr const char* kFallback = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    const std::string matched = MatchFont("DejaVu Sans:style=Bold", "DejaVu Sans");
    if (!matched.empty()) impl = OpenFace(matched);
    if (!impl && std::filesystem::exists(kFallback)) impl = OpenFace(kFallback);
    if (!impl) Log::Line("Font: DejaVu Sans Bold not found (install fonts-dejavu-core); text is not drawn");
    if (!impl) {
      impl = std::make_unique<Impl>();
      impl->ResetAtlas(kInitialAtlas, kInitialAtlas);  // canvas shapes still use it
    }
    return new Font(std::move(impl));  // lives for the whole process
  }();
  return *font;
}

std::unique_ptr<Font> Font::Load(const std::string& path) {
  if (auto impl = OpenFace(path)) return std::unique_ptr<Font>(new Font(std::move(impl)));
  Log::Line("Font: cannot load \"{}\"", path);
  return nullptr;
}

const Texture& Font::atlas() const { return impl_->atlas; }
std::uint32_t Font::atlasEpoch() const noexcept { return impl_->epoch; }

bool Font::AddImage(int width, int height, const std::uint8_t* alpha, AtlasRegion& out) {
  if (width <= 0 || height <= 0 || alpha == nullptr) return false;
  bool reset = false;
  int x = 0, y = 0;
  if (!impl_->Place(width, height, alpha, static_cast<std::size_t>(width), x, y, reset)) return false;
  out = {x, y, width, height, impl_->epoch};
  return true;
}
std::uint32_t Font::atlasGeneration() const noexcept { return impl_->generation; }
bool Font::valid() const noexcept { return impl_->valid(); }

float Font::LineHeight(float pixelSize) const {
  return std::ceil(impl_->lineHeightEm * static_cast<float>(RoundSize(pixelSize)));
}

float Font::Ascender(float pixelSize) const {
  return std::round(impl_->ascenderEm * static_cast<float>(RoundSize(pixelSize)));
}

void Font::Layout(std::string_view utf8, const TextLayoutOptions& options, TextLayout& out) {
  Impl& im = *impl_;
  const int px = RoundSize(options.pixelSize);
  const float lineStep = LineHeight(options.pixelSize) * options.lineSpacing;
  const float ascender = Ascender(options.pixelSize);
  const bool cut = options.ellipsis && options.maxWidth > 0.0f;
  const bool wrap = options.maxWidth > 0.0f && !cut;
  const int maxWidth = options.maxWidth > 0.0f ? static_cast<int>(std::floor(options.maxWidth + 0.01f)) : 0;
  const Glyph* ellipsis = nullptr;

  // Pass 1: decode and fetch glyphs. A rebuilt atlas invalidates the
  // glyphs fetched before it, so the pass is run again once.
  for (int attempt = 0; attempt < 2; ++attempt) {
    bool reset = false;
    im.items.clear();
    for (std::size_t pos = 0; pos < utf8.size();) {
      const char32_t cp = NextCodePoint(utf8, pos);
      const Glyph* g = (cp == U'\n' || cp == U'\r') ? nullptr : im.Get(cp, px, reset);
      im.items.push_back({cp, g, 0});
    }
    if (cut) ellipsis = im.Get(U'\u2026', px, reset);
    if (!reset) break;
  }

  // Pass 2: break into lines. Every line's pen starts at 0.
  im.lines.clear();
  const std::size_t n = im.items.size();
  for (std::size_t begin = 0; begin < n;) {
    int pen = 0;
    const Glyph* prev = nullptr;
    std::size_t lastSpace = n;  // none yet
    int widthAtSpace = 0;
    int contentWidth = 0;  // pen after the last non-space character
    Line line{begin, n, n, n, 0, false, 0};
    for (std::size_t i = begin; i < n; ++i) {
      Item& it = im.items[i];
      if (it.cp == U'\n' || it.cp == U'\r') {
        std::size_t next = i + 1;
        if (it.cp == U'\r' && next < n && im.items[next].cp == U'\n') ++next;  // "\r\n" is one break
        line = {begin, i, i, next, contentWidth, true, pen};
        break;
      }
      const int x = pen + im.Kerning(prev, it.glyph, px);
      const int advance = it.glyph != nullptr ? it.glyph->advance : 0;
      if (IsBreakSpace(it.cp)) {
        if (contentWidth > 0) {
          lastSpace = i;
          widthAtSpace = contentWidth;
        }
      } else if (wrap && i > begin) {
        const int right = x + std::max(advance, it.glyph != nullptr ? it.glyph->left + it.glyph->width : 0);
        if (right > maxWidth) {
          // Break at the last space (it is counted but not drawn), or
          // inside a word too long for a line of its own.
          if (lastSpace != n)
            line = {begin, lastSpace, lastSpace + 1, lastSpace + 1, widthAtSpace, false, widthAtSpace};
          else
            line = {begin, i, i, i, contentWidth, false, pen};
          break;
        }
      }
      it.x = x;
      pen = x + advance;
      if (!IsBreakSpace(it.cp)) contentWidth = pen;
      prev = it.glyph;
      if (i + 1 == n) line = {begin, n, n, n, contentWidth, false, pen};
    }
    im.lines.push_back(line);
    // Text ending in a line break has an empty last line.
    if (line.hardBreak && line.next == n) im.lines.push_back({n, n, n, n, 0, false, 0});
    begin = line.next;
  }

  // Lines too wide for maxWidth keep the characters that leave room for
  // the ellipsis after them (trailing spaces dropped).
  if (cut && ellipsis != nullptr) {
    const int tail = std::max(ellipsis->advance, ellipsis->left + ellipsis->width);
    for (Line& line : im.lines) {
      if (line.width <= maxWidth) continue;
      std::size_t end = line.begin;
      int width = 0;
      for (std::size_t i = line.begin; i < line.drawEnd; ++i) {
        const Item& it = im.items[i];
        const int right = it.x + (it.glyph != nullptr ? it.glyph->advance : 0);
        if (right + tail > maxWidth) break;
        end = i + 1;
        if (!IsBreakSpace(it.cp)) width = right;
      }
      while (end > line.begin && IsBreakSpace(im.items[end - 1].cp)) --end;
      line.drawEnd = end;
      line.countEnd = end;
      line.ellipsisX = width;
      line.width = width + ellipsis->advance;
      line.penEnd = line.width;
    }
  }

  out.glyphs.clear();
  out.atlasGeneration = im.generation;
  out.characterCount = 0;

  std::size_t shown = im.lines.size();
  if (options.maxHeight > 0.0f) {
    shown = 0;
    while (shown < im.lines.size() && static_cast<float>(shown + 1) * lineStep <= options.maxHeight + 0.01f) ++shown;
  }
  int widest = 0;
  for (std::size_t l = 0; l < shown; ++l) widest = std::max(widest, im.lines[l].width);
  const float alignWidth = wrap ? static_cast<float>(maxWidth) : static_cast<float>(widest);
  auto alignOffset = [&](int lineWidth) {
    if (options.align == TextAlign::Center) return std::floor((alignWidth - static_cast<float>(lineWidth)) * 0.5f);
    if (options.align == TextAlign::Right) return alignWidth - static_cast<float>(lineWidth);
    return 0.0f;
  };
  out.caretX = alignOffset(0);
  out.caretY = 0.0f;

  for (std::size_t l = 0; l < shown; ++l) {
    const Line& line = im.lines[l];
    const float offset = alignOffset(line.width);
    const float top = std::round(static_cast<float>(l) * lineStep);
    const float baseline = top + ascender;
    out.caretX = offset + static_cast<float>(line.penEnd);
    out.caretY = top;
    // A glyph's quad with its pen position on this line; atlas pixels for
    // now, normalised below once the atlas size is final.
    const auto placeGlyph = [&](const Glyph& g, int penX, std::uint32_t codepoint) {
      GlyphQuad q;
      q.x0 = offset + static_cast<float>(penX + g.left);
      q.y0 = baseline - static_cast<float>(g.top);
      q.x1 = q.x0 + static_cast<float>(g.width);
      q.y1 = q.y0 + static_cast<float>(g.height);
      q.u0 = static_cast<float>(g.atlasX);
      q.v0 = static_cast<float>(g.atlasY);
      q.u1 = static_cast<float>(g.atlasX + g.width);
      q.v1 = static_cast<float>(g.atlasY + g.height);
      q.codepoint = codepoint;
      q.line = static_cast<int>(l);
      return q;
    };
    for (std::size_t i = line.begin; i < line.drawEnd; ++i) {
      const Item& it = im.items[i];
      const Glyph* g = it.glyph;
      if (g == nullptr || g->width == 0 || g->height == 0) continue;
      out.glyphs.push_back(placeGlyph(*g, it.x, static_cast<std::uint32_t>(it.cp)));
    }
    out.characterCount += static_cast<int>(line.countEnd - line.begin);
    if (line.ellipsisX >= 0 && ellipsis->width > 0 && ellipsis->height > 0) {
      out.glyphs.push_back(placeGlyph(*ellipsis, line.ellipsisX, 0x2026));
      ++out.characterCount;
    }
  }
  out.lineCount = static_cast<int>(shown);
  out.width = static_cast<float>(widest);
  out.height = static_cast<float>(shown) * lineStep;

  const float invW = 1.0f / static_cast<float>(im.atlas.width());
  const float invH = 1.0f / static_cast<float>(im.atlas.height());
  for (GlyphQuad& q : out.glyphs) {
    q.u0 *= invW;
    q.u1 *= invW;
    q.v0 *= invH;
    q.v1 *= invH;
  }
}

float Font::FitPixelSize(std::string_view utf8, const TextLayoutOptions& style, float minPixelSize, float boxWidth,
                          float boxHeight, bool wrap, TextLayout& scratch) {
  const int largest = RoundSize(style.pixelSize);
  const int smallest = std::min(RoundSize(minPixelSize), largest);
  TextLayoutOptions o = style;
  o.ellipsis = false;
  o.maxHeight = 0.0f;
  o.maxWidth = wrap && boxWidth > 0.0f ? boxWidth : 0.0f;
  auto fits = [&](int px) {
    o.pixelSize = static_cast<float>(px);
    Layout(utf8, o, scratch);
    return (boxWidth <= 0.0f || scratch.width <= boxWidth + 0.01f) &&
           (boxHeight <= 0.0f || scratch.height <= boxHeight + 0.01f);
  };
  if (fits(largest)) return static_cast<float>(largest);
  if (wrap) {
    int lo = smallest, hi = largest - 1;  // the answer is in [lo, hi]; lo is taken when nothing fits
    while (lo < hi) {
      const int mid = (lo + hi + 1) / 2;
      if (fits(mid))
        lo = mid;
      else
        hi = mid - 1;
    }
    return static_cast<float>(lo);
  }
  float scale = 1.0f;
  if (boxWidth > 0.0f && scratch.width > boxWidth) scale = std::min(scale, boxWidth / scratch.width);
  if (boxHeight > 0.0f && scratch.height > boxHeight) scale = std::min(scale, boxHeight / scratch.height);
  int px = std::clamp(static_cast<int>(std::floor(static_cast<float>(largest) * scale)), smallest, largest - 1);
  while (px > smallest && !fits(px)) --px;
  return static_cast<float>(px);
}

}  // namespace tr
