#include "engine/render/TextMesh.h"

#include "engine/render/Registry.h"

namespace tr {

struct TextMeshSlot {
  static std::size_t& Of(TextMesh& t) { return t.slot_; }
};

namespace {
using Reg = detail::Registry<TextMesh>;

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
      laidOutAtlas_ == atlas)
    return layout_;
  TextLayoutOptions options;
  options.pixelSize = kRasterSize;
  options.lineSpacing = lineSpacing;
  options.align = Column(anchor) == 0 ? TextAlign::Left : Column(anchor) == 1 ? TextAlign::Center : TextAlign::Right;
  font.Layout(text, options, layout_);
  laidOutText_ = text;
  laidOutSpacing_ = lineSpacing;
  laidOutAnchor_ = anchor;
  // Laying out may add glyphs to the atlas: remember its version after.
  laidOutAtlas_ = font.atlasGeneration();
  laidOut_ = true;
  return layout_;
}

glm::vec2 TextMesh::anchorOffset() const {
  const float fx = static_cast<float>(Column(anchor)) * 0.5f;
  const float fy = static_cast<float>(Row(anchor)) * 0.5f;
  return {layout_.width * fx, layout_.height * fy};
}

}  // namespace tr
