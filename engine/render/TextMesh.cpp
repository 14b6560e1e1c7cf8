/*
 * Lays out a TextMesh's string in font pixels on demand and keeps the result until one of its
 * inputs changes. layout() does the work and also settles the size the text is shown at, so it
 * must run before anchorOffset() or shownCharacterSize() is read.
 */
#include "engine/render/TextMesh.h"

#include <algorithm>

#include "engine/render/Registry.h"

namespace tr {

struct TextMeshSlot {
  static std::size_t& Of(TextMesh& t) { return t.slot_; }
};

namespace {
using Reg = detail::Registry<TextMesh>;

// Column and Row rely on TextAnchor listing its values row by row: LowerCenter is 7, so column 1
// and row 2.
int Column(TextAnchor a) { return static_cast<int>(a) % 3; }
int Row(TextAnchor a) { return static_cast<int>(a) / 3; }
}  // namespace

TextMesh::TextMesh() { Reg::Add(this, slot_); }
TextMesh::TextMesh(std::string t) : text(std::move(t)) { Reg::Add(this, slot_); }
TextMesh::~TextMesh() { Reg::Remove(slot_, TextMeshSlot::Of); }
const std::vector<TextMesh*>& TextMesh::All() { return Reg::items(); }

const TextLayout& TextMesh::layout() {
  Font& font = Font::Default();
  const std::uint64_t atlas = font.atlasGeneration();
  if (laidOut_ && laidOutText_ == text && laidOutSpacing_ == lineSpacing && laidOutAnchor_ == anchor &&
      laidOutAtlas_ == atlas && laidOutSize_ == characterSize && laidOutMaxWidth_ == maxWidth &&
      laidOutMinSize_ == minCharacterSize)
    return layout_;
  TextLayoutOptions options;
  options.pixelSize = kRasterSize;
  options.lineSpacing = lineSpacing;
  options.align = Column(anchor) == 0 ? TextAlign::Left : Column(anchor) == 1 ? TextAlign::Center : TextAlign::Right;
  font.Layout(text, options, layout_);
  shownSize_ = characterSize;
  // The glyphs are scaled geometry, so shrinking to fit is a smaller scale;
  // only below the smallest size is the text laid out again, cut to fit.
  if (maxWidth > 0.0f && characterSize > 0.0f && layout_.width > 0.0f) {
    const float width = layout_.width * characterSize / kRasterSize;
    if (width > maxWidth) {
      shownSize_ = std::max(characterSize * maxWidth / width, std::min(minCharacterSize, characterSize));
      // The 0.1% slack keeps float rounding from cutting a text that was just shrunk to fit
      // exactly.
      if (layout_.width * shownSize_ / kRasterSize > maxWidth * 1.001f) {
        options.maxWidth = maxWidth * kRasterSize / shownSize_;
        options.ellipsis = true;
        font.Layout(text, options, layout_);
      }
    }
  }
  laidOutSize_ = characterSize;
  laidOutMaxWidth_ = maxWidth;
  laidOutMinSize_ = minCharacterSize;
  laidOutText_ = text;
  laidOutSpacing_ = lineSpacing;
  laidOutAnchor_ = anchor;
  // Laying out may add glyphs to the atlas: remember its version after.
  laidOutAtlas_ = font.atlasGeneration();
  laidOut_ = true;
  return layout_;
}

// Combines the current anchor with the last layout's size; LowerCenter gives half the width and
// the full height.
glm::vec2 TextMesh::anchorOffset() const {
  const float fx = static_cast<float>(Column(anchor)) * 0.5f;
  const float fy = static_cast<float>(Row(anchor)) * 0.5f;
  return {layout_.width * fx, layout_.height * fy};
}

}  // namespace tr
