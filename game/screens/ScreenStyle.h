#pragma once
// The look shared by every page: the palette, the type sizes, and builders
// for the pieces the pages are made of (rounded panels with soft shadows,
// labels, icons, chunky buttons with a darker lip under a raised face).
// Sizes and positions are canvas units of the 1080 x 1920 reference canvas.
// The builders only make objects; they wire no behaviour beyond the
// Button's own pressed look.
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/render/TextAnchor.h"
#include "engine/ui/Sprite.h"
#include "game/utilities/Colors.h"

namespace tr {
class Button;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace tr

// Where an element sits in its parent: a point anchor (fractions of the
// parent's rectangle), the element's pivot, the pivot's offset from the
// anchor, and the element's size.
struct ScreenLayout {
  glm::vec2 anchor{0.5f};
  glm::vec2 pivot{0.5f};
  glm::vec2 position{0.0f};
  glm::vec2 size{100.0f};

  // Centred on the parent's centre, offset by `position`.
  static ScreenLayout Centre(glm::vec2 position, glm::vec2 size) { return {{0.5f, 0.5f}, {0.5f, 0.5f}, position, size}; }
  // Hanging from the parent's top edge: `top` units below it, centred.
  static ScreenLayout Top(float top, glm::vec2 size) { return {{0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -top}, size}; }
};

// A button as the builders make it.
struct ScreenButton {
  tr::GameObject* root = nullptr;  // carries the Button; named after its action
  tr::Button* button = nullptr;
  tr::Image* face = nullptr;   // the raised face, the Button's target graphic
  tr::Image* icon = nullptr;   // nullptr when built without one
  tr::Text* label = nullptr;   // nullptr when built without one
};

struct ScreenStyle {
  // --- palette ---
  static constexpr glm::vec4 INK = Colors::RGB(42, 50, 92);         // text on light cards, outlines
  static constexpr glm::vec4 NIGHT = Colors::RGB(28, 33, 68);       // backdrops
  static constexpr glm::vec4 CARD = Colors::RGB(255, 251, 243);     // light cards
  static constexpr glm::vec4 WHITE = Colors::RGB(255, 255, 255);
  static constexpr glm::vec4 SHADOW = Colors::RGBA(0, 0, 0, 90);
  static constexpr glm::vec4 GLASS = Colors::RGBA(20, 24, 56, 150);  // translucent panels over the store
  static constexpr glm::vec4 GREEN = Colors::RGB(88, 200, 92);
  static constexpr glm::vec4 GREEN_LIP = Colors::RGB(46, 140, 58);
  static constexpr glm::vec4 ORANGE = Colors::RGB(255, 160, 40);
  static constexpr glm::vec4 ORANGE_LIP = Colors::RGB(206, 104, 18);
  static constexpr glm::vec4 BLUE = Colors::RGB(64, 156, 255);
  static constexpr glm::vec4 BLUE_LIP = Colors::RGB(34, 94, 196);
  static constexpr glm::vec4 PURPLE = Colors::RGB(160, 104, 236);
  static constexpr glm::vec4 PURPLE_LIP = Colors::RGB(104, 60, 176);
  static constexpr glm::vec4 RED = Colors::RGB(244, 92, 80);
  static constexpr glm::vec4 RED_LIP = Colors::RGB(176, 48, 46);
  static constexpr glm::vec4 GOLD = Colors::RGB(255, 204, 51);
  static constexpr glm::vec4 GOLD_DARK = Colors::RGB(196, 128, 14);
  // Rows of the rankings: the local player's, and everybody else's.
  static constexpr glm::vec4 SELF_ROW = Colors::RGBA(64, 156, 255, 235);
  static constexpr glm::vec4 OTHER_ROW = Colors::RGBA(20, 24, 56, 150);
  // The dimming behind a dialog, at alpha 0: the dialog fades it in.
  static constexpr glm::vec4 DIM = Colors::RGBA(10, 12, 30, 0);

  // --- type sizes (em, canvas units; the face is bold) ---
  static constexpr float TITLE_SIZE = 168.0f;
  static constexpr float HEADING_SIZE = 84.0f;
  static constexpr float BUTTON_SIZE = 76.0f;
  static constexpr float LABEL_SIZE = 56.0f;
  static constexpr float BODY_SIZE = 44.0f;
  static constexpr float CAPTION_SIZE = 34.0f;

  // --- builders ---
  // A new canvas element under `parent`, placed by `at`.
  static tr::GameObject& Element(const std::string& name, tr::Transform& parent, const ScreenLayout& at);
  // A new element covering its parent.
  static tr::GameObject& Fill(const std::string& name, tr::Transform& parent);
  // An image of `color` covering its parent. A pointer target, so nothing
  // under it takes touches (curtains, loading panels, dialog backgrounds).
  static tr::Image& Cover(const std::string& name, tr::Transform& parent, const glm::vec4& color);
  // A rounded rectangle (nine-sliced, so it stays crisp at any size). Not
  // a pointer target.
  static tr::Image& Rounded(const std::string& name, tr::Transform& parent, const ScreenLayout& at, float radius,
                            const glm::vec4& color);
  // A rounded card with a soft shadow under it and an edge of `edge`
  // colour `edgeWidth` wide around it (no edge when edgeWidth is 0). The
  // card's object is returned; its content goes under it.
  static tr::GameObject& Card(const std::string& name, tr::Transform& parent, const ScreenLayout& at, float radius,
                              const glm::vec4& color, const glm::vec4& edge = INK, float edgeWidth = 0.0f);
  // A soft shadow `softness` wide around a `size` panel centred at `offset`
  // from the parent's centre.
  static tr::Image& Shadow(tr::Transform& parent, glm::vec2 size, float radius, float softness, glm::vec2 offset);
  // A text element placed by `at` (single line, no wrapping), bold face.
  static tr::Text& Label(const std::string& name, tr::Transform& parent, const ScreenLayout& at,
                         const std::string& text, float size, const glm::vec4& color,
                         tr::TextAnchor alignment = tr::TextAnchor::MiddleCenter);
  // A white label with a thick outline in `outline` (titles and buttons).
  static tr::Text& OutlinedLabel(const std::string& name, tr::Transform& parent, const ScreenLayout& at,
                                 const std::string& text, float size, const glm::vec4& outline);
  // A filled circle, `at.size.x` across. Not a pointer target.
  static tr::Image& Disc(const std::string& name, tr::Transform& parent, const ScreenLayout& at,
                         const glm::vec4& color);
  // An icon (a drawn shape) of `size` units square.
  static tr::Image& Icon(const std::string& name, tr::Transform& parent, const ScreenLayout& at, tr::SpriteShape shape,
                         const glm::vec4& color);

  // A wide rounded button: the face over a darker lip, a gloss band, an
  // optional icon left of the label. `at.size` is the face's size.
  static ScreenButton PillButton(const std::string& name, tr::Transform& parent, const ScreenLayout& at,
                                 const glm::vec4& face, const glm::vec4& lip, const std::string& label,
                                 tr::SpriteShape icon = tr::SpriteShape::Rect);
  // A round button with an icon; with a caption, the caption sits under
  // it. `at.size.x` is the face's diameter.
  static ScreenButton RoundButton(const std::string& name, tr::Transform& parent, const ScreenLayout& at,
                                  const glm::vec4& face, const glm::vec4& lip, tr::SpriteShape icon,
                                  const std::string& caption = "");

  // Depth of a button's lip under its face, canvas units.
  static constexpr float LIP_DEPTH = 14.0f;
};

// The three web addresses the buttons open: the game's page in the app
// store (Rate), the maker's social-network page (Like) and the maker's
// developer page (More). They come from the build settings.
struct ScreenLinks {
  [[nodiscard]] static const std::string& StorePage();
  [[nodiscard]] static const std::string& SocialPage();
  [[nodiscard]] static const std::string& DeveloperPage();
};
