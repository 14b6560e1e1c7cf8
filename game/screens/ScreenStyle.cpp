/*
 * Builds the pages' interface pieces in layers: Element or Fill creates and places an object, the
 * image and label builders put one component on it, and Card, PillButton and RoundButton stack
 * those pieces under a root. Pieces are created back to front, shadow first, because later
 * siblings draw over earlier ones. The image builders other than Cover turn pointer hits off, and
 * the button builders turn them back on for the face alone, so a press lands there and not on an
 * icon or label in front.
 */
#include "game/screens/ScreenStyle.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/services/Settings.h"

using tr::GameObject;
using tr::Image;
using tr::RectTransform;

namespace {

constexpr glm::vec4 kGloss = Colors::RGBA(255, 255, 255, 56);

// Pressed: a little darker, so the face reads as pushed in under the finger.
void PressedLook(tr::Button& button) {
  button.colors.pressed = glm::vec4(0.82f, 0.82f, 0.86f, 1.0f);
  button.pressedScale = 0.93f;
}

}  // namespace

// Both anchors go to the same point, which makes the size delta the element's actual size. The
// RectTransform must already come with the object from CreateUIObject.
GameObject& ScreenStyle::Element(const std::string& name, tr::Transform& parent, const ScreenLayout& at) {
  GameObject& obj = tr::CreateUIObject(name, &parent);
  RectTransform& rect = *obj.GetComponent<RectTransform>();
  rect.SetAnchors(at.anchor, at.anchor);
  rect.SetPivot(at.pivot);
  rect.SetSizeDelta(at.size);
  rect.SetAnchoredPosition(at.position);
  return obj;
}

GameObject& ScreenStyle::Fill(const std::string& name, tr::Transform& parent) {
  GameObject& obj = tr::CreateUIObject(name, &parent);
  obj.GetComponent<RectTransform>()->Stretch();
  return obj;
}

Image& ScreenStyle::Cover(const std::string& name, tr::Transform& parent, const glm::vec4& color) {
  Image& image = Fill(name, parent).AddComponent<Image>();
  image.color = color;
  return image;
}

Image& ScreenStyle::Rounded(const std::string& name, tr::Transform& parent, const ScreenLayout& at, float radius,
                            const glm::vec4& color) {
  Image& image = Element(name, parent, at).AddComponent<Image>();
  image.sprite = tr::Sprite::RoundedRect(radius);
  image.type = tr::ImageType::Sliced;
  image.color = color;
  image.raycastTarget = false;
  return image;
}

// The image is larger than the panel by the softness on each side, leaving room for the blur: a
// 400 x 200 panel with softness 34 gets a 468 x 268 image.
Image& ScreenStyle::Shadow(tr::Transform& parent, glm::vec2 size, float radius, float softness, glm::vec2 offset) {
  Image& image = Element("Shadow", parent, ScreenLayout::Centre(offset, size + glm::vec2(2.0f * softness)))
                     .AddComponent<Image>();
  image.sprite = tr::Sprite::Shadow(radius, softness);
  image.type = tr::ImageType::Sliced;
  image.color = SHADOW;
  image.raycastTarget = false;
  return image;
}

GameObject& ScreenStyle::Card(const std::string& name, tr::Transform& parent, const ScreenLayout& at, float radius,
                              const glm::vec4& color, const glm::vec4& edge, float edgeWidth) {
  GameObject& root = Element(name, parent, at);
  Shadow(root.transform(), at.size, radius, 34.0f, {0.0f, -16.0f});
  // The edge is a whole larger panel behind the face, seen where it sticks out. Its radius grows
  // by the same width to keep the corners concentric: radius 40 with an edge of 6 gives 46, on a
  // panel 12 units wider and taller.
  if (edgeWidth > 0.0f)
    Rounded("Edge", root.transform(), ScreenLayout::Centre({0.0f, 0.0f}, at.size + glm::vec2(2.0f * edgeWidth)),
            radius + edgeWidth, edge);
  Rounded("Face", root.transform(), ScreenLayout::Centre({0.0f, 0.0f}, at.size), radius, color);
  return root;
}

tr::Text& ScreenStyle::Label(const std::string& name, tr::Transform& parent, const ScreenLayout& at,
                             const std::string& text, float size, const glm::vec4& color, tr::TextAnchor alignment) {
  tr::Text& label = Element(name, parent, at).AddComponent<tr::Text>(text);
  label.fontSize = size;
  label.color = color;
  label.alignment = alignment;
  label.horizontalOverflow = tr::HorizontalWrapMode::Overflow;
  label.raycastTarget = false;
  return label;
}

tr::Text& ScreenStyle::OutlinedLabel(const std::string& name, tr::Transform& parent, const ScreenLayout& at,
                                     const std::string& text, float size, const glm::vec4& outline) {
  tr::Text& label = Label(name, parent, at, text, size, WHITE);
  label.effect = tr::TextEffect::Outline;
  // The outline is forced opaque whatever alpha the caller's colour has.
  label.effectColor = glm::vec4(glm::vec3(outline), 1.0f);
  // Thickness follows the type size with a floor of 2 units: size 76 gives 3.42, while 34 would
  // give 1.53 and gets 2.
  const float d = std::max(2.0f, size * 0.045f);
  label.effectDistance = {d, -d};
  return label;
}

Image& ScreenStyle::Disc(const std::string& name, tr::Transform& parent, const ScreenLayout& at,
                         const glm::vec4& color) {
  Image& image = Element(name, parent, at).AddComponent<Image>();
  image.sprite = tr::Sprite::Circle();
  image.color = color;
  image.raycastTarget = false;
  return image;
}

Image& ScreenStyle::Icon(const std::string& name, tr::Transform& parent, const ScreenLayout& at, tr::SpriteShape shape,
                         const glm::vec4& color) {
  Image& image = Element(name, parent, at).AddComponent<Image>();
  image.sprite = tr::Sprite::Icon(shape);
  image.preserveAspect = true;
  image.color = color;
  image.raycastTarget = false;
  return image;
}

ScreenButton ScreenStyle::PillButton(const std::string& name, tr::Transform& parent, const ScreenLayout& at,
                                     const glm::vec4& face, const glm::vec4& lip, const std::string& label,
                                     tr::SpriteShape icon) {
  const glm::vec2 size = at.size;
  // The radius stops growing at 64, which a face taller than about 152 units reaches; a 120 unit
  // face gets 50.4.
  const float radius = std::min(size.y * 0.42f, 64.0f);
  ScreenLayout rootAt = at;
  // The root is taller than the face by the lip. Face and lip shift 7 units up and down, so
  // together they fill it exactly: for a 120 unit face the root is 134, the face spans -53 to 67
  // and the lip -67 to 53, leaving 14 units of lip in view.
  rootAt.size = size + glm::vec2(0.0f, LIP_DEPTH);
  GameObject& root = Element(name, parent, rootAt);
  Shadow(root.transform(), size, radius, 22.0f, {0.0f, -LIP_DEPTH - 6.0f});
  Rounded("Lip", root.transform(), ScreenLayout::Centre({0.0f, -LIP_DEPTH * 0.5f}, size), radius, lip);
  // The face takes the pointer for the whole button.
  Image& top = Rounded("Face", root.transform(), ScreenLayout::Centre({0.0f, LIP_DEPTH * 0.5f}, size), radius, face);
  top.raycastTarget = true;
  Rounded("Gloss", top.transform(), ScreenLayout::Top(10.0f, {size.x - 2.0f * radius * 0.6f, size.y * 0.34f}),
          size.y * 0.17f, kGloss);

  ScreenButton out;
  out.root = &root;
  out.face = &top;
  // Rect, the default, stands for no icon.
  const bool hasIcon = icon != tr::SpriteShape::Rect;
  const float iconSize = size.y * 0.56f;
  const float labelSize = std::min(BUTTON_SIZE, size.y * 0.46f);
  if (!label.empty())
    out.label = &OutlinedLabel("Label", top.transform(), ScreenLayout::Centre({0.0f, 0.0f}, size), label, labelSize,
                               lip);
  if (hasIcon) {
    // Icon and label side by side, centred together on the face.
    const float gap = out.label != nullptr ? 22.0f : 0.0f;
    // The label is built before the icon because its measured width, at the final font size,
    // decides where the icon goes.
    const float textWidth = out.label != nullptr ? out.label->preferredSize().x : 0.0f;
    // Left end of the centred row. With a 56 unit icon, the gap of 22 and text 200 wide the row is
    // 278: left is -139, the icon centres on -111 and the label on 39, ending at 139.
    const float left = -(iconSize + gap + textWidth) * 0.5f;
    out.icon = &Icon("Icon", top.transform(), ScreenLayout::Centre({left + iconSize * 0.5f, 0.0f}, glm::vec2(iconSize)),
                     icon, WHITE);
    if (out.label != nullptr) {
      RectTransform& rect = out.label->rectTransform();
      rect.SetSizeDelta({textWidth + 8.0f, size.y});
      rect.SetAnchoredPosition({left + iconSize + gap + textWidth * 0.5f, 0.0f});
    }
  }
  tr::Button& button = root.AddComponent<tr::Button>();
  button.targetGraphic = &top;
  PressedLook(button);
  out.button = &button;
  return out;
}

ScreenButton ScreenStyle::RoundButton(const std::string& name, tr::Transform& parent, const ScreenLayout& at,
                                      const glm::vec4& face, const glm::vec4& lip, tr::SpriteShape icon,
                                      const std::string& caption) {
  // Only the width of `at.size` counts; the height is ignored, so the face is a circle of that
  // diameter.
  const float d = at.size.x;
  ScreenLayout rootAt = at;
  rootAt.size = glm::vec2(d, d + LIP_DEPTH);
  GameObject& root = Element(name, parent, rootAt);
  Shadow(root.transform(), glm::vec2(d), d * 0.5f, 18.0f, {0.0f, -LIP_DEPTH - 6.0f});
  Disc("Lip", root.transform(), ScreenLayout::Centre({0.0f, -LIP_DEPTH * 0.5f}, glm::vec2(d)), lip);
  // The face takes the pointer for the whole button.
  Image& top = Disc("Face", root.transform(), ScreenLayout::Centre({0.0f, LIP_DEPTH * 0.5f}, glm::vec2(d)), face);
  top.raycastTarget = true;
  // A light rim inside the edge gives the disc some depth.
  Image& rim = Element("Rim", top.transform(), ScreenLayout::Centre({0.0f, 0.0f}, glm::vec2(d * 0.9f)))
                   .AddComponent<Image>();
  rim.sprite = tr::Sprite::Ring(0.05f);
  rim.color = kGloss;
  rim.raycastTarget = false;

  ScreenButton out;
  out.root = &root;
  out.face = &top;
  out.icon = &Icon("Icon", top.transform(), ScreenLayout::Centre({0.0f, 0.0f}, glm::vec2(d * 0.54f)), icon, WHITE);
  if (!caption.empty()) {
    // The caption grows with the button between 34 and 44: a diameter of 140 would give 30.8 and
    // gets 34, 180 gives 39.6, and 220 would give 48.4 and gets 44.
    const float captionSize = std::clamp(d * 0.22f, CAPTION_SIZE, BODY_SIZE);
    // Anchored at the root's bottom with the pivot at its own top, the caption hangs 10 units
    // below the lip, outside the root's size; a layout has to leave room for it.
    out.label = &OutlinedLabel("Caption", root.transform(),
                               {{0.5f, 0.0f}, {0.5f, 1.0f}, {0.0f, -10.0f}, {d + 80.0f, captionSize * 1.4f}}, caption,
                               captionSize, INK);
  }
  tr::Button& button = root.AddComponent<tr::Button>();
  button.targetGraphic = &top;
  PressedLook(button);
  out.button = &button;
  return out;
}

// An address may be empty; UIButton then opens nothing.
const std::string& ScreenLinks::StorePage() { return GameSettings::Current().storePageUrl; }
const std::string& ScreenLinks::SocialPage() { return GameSettings::Current().socialPageUrl; }
const std::string& ScreenLinks::DeveloperPage() { return GameSettings::Current().developerPageUrl; }
