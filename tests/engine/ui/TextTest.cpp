// Font layout (UTF-8, wrapping, alignment, kerning, pixel sizes) and the
// canvas Text built on it.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Font.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

namespace tr::test {
namespace {

class TextTest : public UiTest {
 protected:
  void SetUp() override {
    if (!Font::Default().valid()) GTEST_SKIP() << "no font face on this machine";
  }
  static TextLayout Lay(std::string_view s, float px, float maxWidth = 0.0f, TextAlign align = TextAlign::Left) {
    TextLayoutOptions o;
    o.pixelSize = px;
    o.maxWidth = maxWidth;
    o.align = align;
    TextLayout l;
    Font::Default().Layout(s, o, l);
    return l;
  }
  Text& MakeText(const char* s, glm::vec2 size, float fontSize = 40.0f) {
    Canvas& canvas = MakeCanvas();
    Text& t = MakeRect(canvas.transform(), "text", {0.5f, 0.5f}, {0, 0}, size).gameObject().AddComponent<Text>(s);
    t.fontSize = fontSize;
    return t;
  }
};

TEST(Utf8, MalformedBytesBecomeReplacementCharacters) {
  struct Case {
    const char* bytes;
    std::u32string expected;
  };
  const Case cases[] = {
      {"a\xC3\xA9z", U"a\u00E9z"},
      {"\xE2\x82\xAC", U"\u20AC"},
      {"\xF0\x9F\x9B\x92", U"\U0001F6D2"},
      {"\xFF" "a", U"\uFFFDa"},
      {"\xC3", U"\uFFFD"},                  // truncated
      {"\xC0\xAF", U"\uFFFD\uFFFD"},        // overlong
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // surrogate
      {"\xE2\x82" "a", U"\uFFFD\uFFFDa"},  // cut short by an ASCII byte
  };
  for (const Case& c : cases) {
    std::string_view s(c.bytes);
    std::u32string got;
    for (std::size_t pos = 0; pos < s.size();) got.push_back(NextCodePoint(s, pos));
    EXPECT_EQ(got, c.expected) << c.bytes;
    std::string back;
    for (char32_t cp : c.expected) AppendUtf8(back, cp);
    std::u32string again;
    for (std::size_t pos = 0; pos < back.size();) again.push_back(NextCodePoint(back, pos));
    EXPECT_EQ(again, c.expected);
  }
}

TEST_F(TextTest, CharacterCountCountsShownCharactersIncludingWrapSpaces) {
  struct Case {
    const char* text;
    float maxWidth;
    int characters;
    int lines;  // -1: more than two
  };
  const Case cases[] = {
      {"", 0, 0, 0},
      {"Hello", 0, 5, 1},
      {"Hello world", 0, 11, 1},
      {"two\nlines", 0, 8, 2},
      {"crlf\r\nend", 0, 7, 2},
      {"ends with break\n", 0, 15, 2},
      {"one two three four", 80, 18, 4},  // a word per line, the breaking spaces still count
      {"\xFFok", 0, 3, 1},
      {"supercalifragilistic", 60, 20, -1},  // one long word is cut between letters
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const TextLayout l = Lay(c.text, 24.0f, c.maxWidth);
    EXPECT_EQ(l.characterCount, c.characters);
    if (c.lines >= 0) {
      EXPECT_EQ(l.lineCount, c.lines);
    } else {
      EXPECT_GT(l.lineCount, 2);
    }
    const float limit = c.maxWidth > 0 ? c.maxWidth + 1.0f : 1e9f;
    for (const GlyphQuad& q : l.glyphs) EXPECT_LE(q.x1, limit);
  }
  EXPECT_EQ(Lay("\xFFok", 24.0f).glyphs.front().codepoint, 0xFFFDu);
}

TEST_F(TextTest, LinesLeftOutByHeightAreNotCounted) {
  TextLayoutOptions o;
  o.pixelSize = 24.0f;
  o.maxWidth = 80.0f;
  o.maxHeight = Font::Default().LineHeight(24.0f) * 2.0f;
  TextLayout l;
  Font::Default().Layout("one two three four", o, l);
  EXPECT_EQ(l.lineCount, 2);
  EXPECT_EQ(l.characterCount, 8);  // "one " and "two "
  for (const GlyphQuad& q : l.glyphs) EXPECT_LT(q.line, 2);
}

TEST_F(TextTest, GlyphsSitOnWholePixelsAtTheirExactSize) {
  const TextLayout small = Lay("H", 24.0f);
  const TextLayout large = Lay("H", 48.0f);
  ASSERT_EQ(small.glyphs.size(), 1u);
  const GlyphQuad& s = small.glyphs[0];
  const GlyphQuad& b = large.glyphs[0];
  for (float v : {s.x0, s.y0, s.x1, s.y1, b.x0, b.y0, b.x1, b.y1}) EXPECT_EQ(v, std::round(v));
  // Rasterised at each size, not scaled: the cap height doubles within a pixel.
  EXPECT_NEAR(b.y1 - b.y0, 2.0f * (s.y1 - s.y0), 1.5f);
  // DejaVu Sans Bold caps are about 0.73 em tall.
  EXPECT_NEAR(s.y1 - s.y0, 0.73f * 24.0f, 1.5f);
  // The quad spans as many atlas texels as pixels.
  const Texture& atlas = Font::Default().atlas();
  EXPECT_NEAR((s.u1 - s.u0) * static_cast<float>(atlas.width()), s.x1 - s.x0, 1e-3f);
  EXPECT_NEAR((s.v1 - s.v0) * static_cast<float>(atlas.height()), s.y1 - s.y0, 1e-3f);
  // Fractional sizes round to whole pixels.
  EXPECT_EQ(Lay("H", 24.4f).glyphs[0].y0, s.y0);
}

TEST_F(TextTest, KerningTightensPairsThatHaveIt) {
  const float pair = Lay("AV", 48.0f).width;
  const float apart = Lay("A", 48.0f).width + Lay("V", 48.0f).width;
  EXPECT_LT(pair, apart - 1.0f);
}

TEST_F(TextTest, LinesAlignWithinTheWrapWidth) {
  const float width = 300.0f;
  const TextLayout left = Lay("Hi\nHello there", 24.0f, width, TextAlign::Left);
  const TextLayout right = Lay("Hi\nHello there", 24.0f, width, TextAlign::Right);
  const TextLayout centre = Lay("Hi\nHello there", 24.0f, width, TextAlign::Center);
  ASSERT_EQ(left.glyphs.size(), right.glyphs.size());
  EXPECT_EQ(left.glyphs.front().x0, left.glyphs[2].x0);  // both lines start at the left
  float lastRight = 0.0f;
  for (const GlyphQuad& q : right.glyphs)
    if (q.line == 0) lastRight = std::max(lastRight, q.x1);
  EXPECT_NEAR(lastRight, width, 3.0f);
  const float shift = centre.glyphs.front().x0 - left.glyphs.front().x0;
  EXPECT_NEAR(shift, (right.glyphs.front().x0 - left.glyphs.front().x0) * 0.5f, 1.0f);
}

TEST_F(TextTest, LayingOutKnownGlyphsLeavesTheAtlasAlone) {
  (void)Lay("Cached text", 30.0f);
  const std::uint64_t version = Font::Default().atlas().version();
  const std::uint32_t generation = Font::Default().atlasGeneration();
  const TextLayout l = Lay("Cached text", 30.0f);
  EXPECT_EQ(Font::Default().atlas().version(), version);
  EXPECT_EQ(l.atlasGeneration, generation);
  // A size no layout has used yet in this process makes new glyphs.
  static float unusedSize = 150.0f;
  unusedSize += 1.0f;
  (void)Lay("Cached text", unusedSize);
  EXPECT_GT(Font::Default().atlas().version(), version);
}

// A counter's next digits are in the atlas already: the first text at a
// size brings the digits and what amounts and times print.
TEST_F(TextTest, TheFirstTextAtASizeBringsTheDigitsAlong) {
  (void)Lay("Score", 41.0f);
  const std::uint64_t version = Font::Default().atlas().version();
  (void)Lay("$1,234,567.89 +0:59 -10% x2 4K", 41.0f);
  EXPECT_EQ(Font::Default().atlas().version(), version);
  (void)Lay("Zebra", 41.0f);  // letters come with their texts
  EXPECT_GT(Font::Default().atlas().version(), version);
}

TEST_F(TextTest, MissingFontFileGivesNoFontAndOneLogLine) {
  EXPECT_EQ(Font::Load((world.dataDir() / "missing.ttf").string()), nullptr);
  int lines = 0;
  for (const std::string& l : world.log()) lines += l.find("missing.ttf") != std::string::npos;
  EXPECT_EQ(lines, 1);
}

TEST_F(TextTest, TextCountsItsCurrentLayoutStraightAfterChanges) {
  // 200 canvas units are 100 pixels at this screen size; 40-unit text is 20 px.
  Text& t = MakeText("one two three four", {200, 400});
  const int wrapped = t.lineCount();
  EXPECT_GE(wrapped, 2);
  EXPECT_EQ(t.characterCount(), 18);
  t.text = "short";
  EXPECT_EQ(t.characterCount(), 5);
  EXPECT_EQ(t.lineCount(), 1);
  t.text = "one two three four";
  t.verticalOverflow = VerticalWrapMode::Truncate;
  t.rectTransform().SetSizeDelta({200, 60});  // room for one line of 20 px text
  EXPECT_EQ(t.lineCount(), 1);
  EXPECT_LT(t.characterCount(), 18);
  t.horizontalOverflow = HorizontalWrapMode::Overflow;
  EXPECT_EQ(t.characterCount(), 18);
}

TEST_F(TextTest, TextDrawsCrispGlyphsAlignedInItsRectangle) {
  Text& t = MakeText("Go", {400, 200}, 48.0f);
  t.alignment = TextAnchor::MiddleCenter;
  t.color = {1, 0.5f, 0, 1};
  world.Frame();
  const CanvasDrawList& list = ui.drawList();
  ASSERT_EQ(list.vertices.size(), 8u);
  ASSERT_EQ(list.batches.size(), 1u);
  EXPECT_EQ(list.batches[0].texture, &Font::Default().atlas());
  EXPECT_TRUE(list.batches[0].alphaOnly);
  float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
  for (const CanvasVertex& v : list.vertices) {
    EXPECT_EQ(v.x, std::round(v.x));
    EXPECT_EQ(v.y, std::round(v.y));
    x0 = std::min(x0, v.x), x1 = std::max(x1, v.x), y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
    EXPECT_EQ(v.g, 128);
  }
  // Centred on the rectangle's centre (270, 480) within a few pixels.
  EXPECT_NEAR((x0 + x1) * 0.5f, 270.0f, 3.0f);
  EXPECT_NEAR((y0 + y1) * 0.5f, 480.0f, 4.0f);
  // 48 canvas units at scale 0.5: 24-pixel glyphs, caps about 17.5 px.
  EXPECT_NEAR(y1 - y0, 0.73f * 24.0f, 2.0f);

  t.effect = TextEffect::Outline;
  world.Frame();
  EXPECT_EQ(list.vertices.size(), 8u * 9u);  // eight outline copies under the text
  t.effect = TextEffect::Shadow;
  t.effectColor = {0, 0, 0, 1};
  world.Frame();
  ASSERT_EQ(list.vertices.size(), 16u);
  EXPECT_EQ(list.vertices[0].r, 0);  // the shadow comes first
  EXPECT_EQ(list.vertices[4].x, list.vertices[12].x + 1.0f);  // 2 units right = 1 px
}

TEST_F(TextTest, ScaledTextDrawsScaledWithoutNewSizesEveryFrame) {
  Text& t = MakeText("Zoom", {400, 200}, 60.0f);
  world.Frame();
  const float unscaledWidth = ui.drawList().vertices[13].x - ui.drawList().vertices[0].x;
  std::uint64_t version = 0;
  int newSizes = 0;
  for (int i = 1; i <= 40; ++i) {
    t.transform().SetLocalScale(glm::vec3(0.5f + 0.5f * static_cast<float>(i) / 40.0f));
    version = Font::Default().atlas().version();
    world.Frame();
    newSizes += Font::Default().atlas().version() != version;
  }
  EXPECT_LE(newSizes, 6);  // size steps, not one size per frame
  EXPECT_NEAR(ui.drawList().vertices[13].x - ui.drawList().vertices[0].x, unscaledWidth, 1.0f);
}

TEST_F(TextTest, EllipsisCutsOnlyLinesTooWideAndFitsTheWidth) {
  TextLayoutOptions o;
  o.pixelSize = 20.0f;
  o.ellipsis = true;
  TextLayout full;
  Font::Default().Layout("WWWWWWWWWWWWWWWW", o, full);
  o.maxWidth = full.width * 0.5f;
  TextLayout cut;
  Font::Default().Layout("WWWWWWWWWWWWWWWW", o, cut);
  ASSERT_FALSE(cut.glyphs.empty());
  EXPECT_EQ(cut.glyphs.back().codepoint, 0x2026u);
  EXPECT_EQ(cut.lineCount, 1);  // cut, not wrapped
  EXPECT_LT(cut.characterCount, 16);
  for (const GlyphQuad& q : cut.glyphs) EXPECT_LE(q.x1, o.maxWidth + 0.5f);
  // A text that fits is left whole, and a space before the cut is dropped.
  o.maxWidth = full.width + 1.0f;
  Font::Default().Layout("WWWWWWWWWWWWWWWW", o, cut);
  EXPECT_EQ(cut.characterCount, 16);
  EXPECT_NE(cut.glyphs.back().codepoint, 0x2026u);
  TextLayout word;
  Font::Default().Layout("WWW", o, word);
  o.maxWidth = word.width + 2.0f;
  Font::Default().Layout("WWW WWW", o, cut);
  EXPECT_EQ(cut.characterCount, 3);  // "WW" + the ellipsis; "WWW" alone leaves it no room
}

TEST_F(TextTest, BestFitShrinksToTheBoxThenCutsBelowTheSmallestSize) {
  // 540 px wide surface: 2 canvas units a pixel. Box 300 x 80 units.
  struct Case {
    const char* text;
    float minFontSize;
    bool shrinks;
    bool cut;
  };
  const Case cases[] = {
      {"Go", 20.0f, false, false},
      {"WWWWWWWWWWWWWWWW", 10.0f, true, false},
      {"WWWWWWWWWWWWWWWW", 36.0f, true, true},
  };
  for (const Case& c : cases) {
    Text& t = MakeText(c.text, {300, 80}, 40.0f);
    t.horizontalOverflow = HorizontalWrapMode::Overflow;
    t.alignment = TextAnchor::MiddleCenter;
    t.bestFit = true;
    t.minFontSize = c.minFontSize;
    world.Frame();
    const float shown = t.shownFontSize();
    if (c.shrinks)
      EXPECT_LT(shown, 40.0f) << c.text;
    else
      EXPECT_NEAR(shown, 40.0f, 0.01f) << c.text;
    EXPECT_GE(shown, c.minFontSize - 0.01f) << c.text;
    const CanvasRect b = t.textBounds();
    EXPECT_GE(b.x, -150.0f) << c.text;
    EXPECT_LE(b.xMax(), 150.0f) << c.text;
    EXPECT_GE(b.y, -40.0f) << c.text;
    EXPECT_LE(b.yMax(), 40.0f) << c.text;
    EXPECT_EQ(t.characterCount() < static_cast<int>(std::string_view(c.text).size()), c.cut) << c.text;
    // What is drawn stays in the box too, in screen pixels: centre (270, 480).
    for (const CanvasVertex& v : ui.drawList().vertices) {
      EXPECT_GE(v.x, 270.0f - 75.5f);
      EXPECT_LE(v.x, 270.0f + 75.5f);
    }
    Destroy(t.transform().parent()->gameObject());
    world.Frame();
  }
}

TEST_F(TextTest, WrappedBestFitTakesTheLargestSizeWhoseLinesFitTheHeight) {
  Text& t = MakeText("one two three four five six", {200, 120}, 60.0f);
  t.bestFit = true;
  t.minFontSize = 8.0f;
  world.Frame();
  const float fitted = t.shownFontSize();
  EXPECT_LT(fitted, 60.0f);
  const CanvasRect b = t.textBounds();
  EXPECT_LE(b.yMax() - b.y, 120.0f);
  EXPECT_EQ(t.characterCount(), 27);  // nothing left out
  // One size up would not fit.
  t.bestFit = false;
  t.fontSize = fitted + 2.0f;
  t.verticalOverflow = VerticalWrapMode::Truncate;
  EXPECT_LT(t.characterCount(), 27);
}

TEST_F(TextTest, WorldTextShrinksToItsWidthThenCutsBelowTheSmallestSize) {
  TextMesh& sign = CreateGameObject("Sign").AddComponent<TextMesh>("FROZEN FOOD AND ICE CREAM");
  sign.characterSize = 0.36f;
  const float natural = sign.layout().width * sign.characterSize / TextMesh::kRasterSize;
  ASSERT_GT(natural, 2.0f);
  sign.maxWidth = natural * 0.75f;
  sign.minCharacterSize = 0.18f;
  const TextLayout& shrunk = sign.layout();
  EXPECT_NEAR(sign.shownCharacterSize(), 0.36f * 0.75f, 0.01f);
  EXPECT_LE(shrunk.width * sign.shownCharacterSize() / TextMesh::kRasterSize, sign.maxWidth + 1e-3f);
  EXPECT_EQ(shrunk.characterCount, 25);
  sign.maxWidth = natural * 0.25f;  // would need a size under the smallest
  const TextLayout& cut = sign.layout();
  EXPECT_FLOAT_EQ(sign.shownCharacterSize(), 0.18f);
  EXPECT_LE(cut.width * sign.shownCharacterSize() / TextMesh::kRasterSize, sign.maxWidth + 1e-3f);
  ASSERT_FALSE(cut.glyphs.empty());
  EXPECT_EQ(cut.glyphs.back().codepoint, 0x2026u);
}

}  // namespace
}  // namespace tr::test
