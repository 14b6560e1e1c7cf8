/*
 * Makes templates for the match's display objects: name tag, score row, joystick, crown and
 * leaderboard. The Make functions only pair a name with a build function; that function receives a
 * root object, adds children to it and points the fields of a view component at them. Tag and
 * crown are built from world-space meshes and text, the other three from UI rectangles. Joystick
 * and crown leave their root inactive, so they must be switched on before they show, while the
 * leaderboard hides just the player's own line.
 */
#include "game/scene/MatchTemplates.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/match/CrownView.h"
#include "game/match/IOLeaderboardService.h"
#include "game/match/PlayerController.h"
#include "game/match/PlayerNameView.h"
#include "game/match/PlayerScoreInfoView.h"
#include "game/match/PlayerView.h"
#include "game/match/VirtualJoystick.h"
#include "game/utilities/CMath.h"

// --- MakeNameTagTemplate ------------------------------------------------------------

namespace {

void BuildNameTag(tr::GameObject& root) {
  tr::GameObject& label = tr::CreateGameObject("Name", &root.transform());
  label.transform().SetLocalPosition(glm::vec3(0.0f, 2.1f, 0.0f));
  auto& text = label.AddComponent<tr::TextMesh>();
  text.characterSize = 0.3f;
  // A long name gets smaller rather than spreading over its neighbours.
  text.maxWidth = 2.4f;
  // The shrinking stops here, at about half the normal size, to keep the name readable.
  text.minCharacterSize = 0.16f;
  // Dark on the light floor most tags are seen against.
  text.color = glm::vec4(0.1f, 0.12f, 0.28f, 1.0f);
  // Anchored by its lower edge, so the text's bottom stays 2.1 above the root however much a long
  // name shrinks.
  text.anchor = tr::TextAnchor::LowerCenter;
  text.faceCamera = true;
  root.AddComponent<PlayerNameView>().playerName = &text;
}

}  // namespace

tr::Template MakeNameTagTemplate() { return tr::Template{"PlayerName", BuildNameTag}; }

// --- MakePlayerScoreRowTemplate ------------------------------------------------------------

namespace {

// `left` and `right` are insets from the parent's edges, both given as positive numbers. In the
// 900-wide row, the score's 170 and 34 make a label from x = 170 to 866.
tr::Text& Label(tr::Transform& parent, const char* name, float left, float right, tr::TextAnchor alignment) {
  tr::GameObject& obj = tr::CreateUIObject(name, &parent);
  tr::RectTransform& rect = *obj.GetComponent<tr::RectTransform>();
  // Comes before the offsets, which are measured from the stretched anchors. The right one is
  // negated because an offset inwards from the right edge is negative.
  rect.Stretch();
  rect.SetOffsetMin(glm::vec2(left, 0.0f));
  rect.SetOffsetMax(glm::vec2(-right, 0.0f));
  auto& text = obj.AddComponent<tr::Text>();
  text.fontSize = 44.0f;
  // The text is fitted between 26 and 44 units. One still too long at 26 runs on past its box
  // instead of wrapping to a second line.
  text.bestFit = true;
  text.minFontSize = 26.0f;
  text.alignment = alignment;
  text.horizontalOverflow = tr::HorizontalWrapMode::Overflow;
  text.color = glm::vec4(1.0f);
  text.effect = tr::TextEffect::Shadow;
  text.effectColor = glm::vec4(0.0f, 0.0f, 0.0f, 0.45f);
  text.raycastTarget = false;
  return text;
}

void BuildScoreRow(tr::GameObject& rowObject) {
  tr::RectTransform& rect = tr::EnsureRectTransform(rowObject);
  // Anchor and pivot are both at the top centre, so a row's position is the place of its top edge,
  // counted from the top of its parent.
  rect.SetAnchors(glm::vec2(0.5f, 1.0f), glm::vec2(0.5f, 1.0f));
  rect.SetPivot(glm::vec2(0.5f, 1.0f));
  rect.SetSizeDelta(glm::vec2(900.0f, 96.0f));
  auto& background = rowObject.AddComponent<tr::Image>();
  background.sprite = tr::Sprite::RoundedRect(30.0f);
  // Slicing keeps the 30-unit corners round while the middle stretches to 900 by 96.
  background.type = tr::ImageType::Sliced;
  background.color = glm::vec4(0.0f, 0.0f, 0.0f, 0.45f);
  background.raycastTarget = false;
  auto& row = rowObject.AddComponent<PlayerScoreInfoView>();
  row.bg = &background;
  row.root = &rowObject.transform();
  // This label spans almost the whole row, but the score starts at 170, so the index has 136 units
  // before it would run into the score.
  row.index = &Label(rowObject.transform(), "Index", 34.0f, 0.0f, tr::TextAnchor::MiddleLeft);
  row.score = &Label(rowObject.transform(), "Score", 170.0f, 34.0f, tr::TextAnchor::MiddleLeft);
}

}  // namespace

tr::Template MakePlayerScoreRowTemplate() { return tr::Template{"PlayerScoreInfo", BuildScoreRow}; }

// --- MakeJoystickTemplate ------------------------------------------------------------

namespace {

// The touch area: the lower part of the screen, full width, up to just
// under the how-to-play hint (so its close button stays free).
constexpr float kJoystickAreaHeight = 530.0f;

void BuildJoystick(tr::GameObject& root) {
  tr::RectTransform& area = tr::EnsureRectTransform(root);
  // The anchors span the parent's bottom edge, so a width of 0 in the size below adds nothing to
  // the parent's width, and only the height is a real size.
  area.SetAnchors(glm::vec2(0.0f, 0.0f), glm::vec2(1.0f, 0.0f));
  area.SetPivot(glm::vec2(0.5f, 0.0f));
  area.SetSizeDelta(glm::vec2(0.0f, kJoystickAreaHeight));
  area.SetAnchoredPosition(glm::vec2(0.0f));
  auto& touch = root.AddComponent<tr::Image>();
  touch.color = glm::vec4(0.0f);  // takes presses, draws nothing

  tr::GameObject& ringObj = tr::CreateUIObject("Ring", &root.transform());
  tr::RectTransform& ring = *ringObj.GetComponent<tr::RectTransform>();
  ring.SetAnchors(glm::vec2(0.5f, 0.0f), glm::vec2(0.5f, 0.0f));
  ring.SetPivot(glm::vec2(0.5f));
  ring.SetSizeDelta(glm::vec2(360.0f));
  // With a diameter of 360 the resting ring covers 150 to 510 units above the bottom, inside the
  // 530-unit touch area.
  ring.SetAnchoredPosition(glm::vec2(0.0f, 330.0f));
  auto& bg = ringObj.AddComponent<tr::Image>();
  bg.sprite = tr::Sprite::Ring(0.12f);
  bg.color = glm::vec4(1.0f, 1.0f, 1.0f, 0.55f);

  // A soft disc inside the ring shows its whole area is live.
  tr::GameObject& fill = tr::CreateUIObject("Area", &ringObj.transform());
  tr::RectTransform& fillRect = *fill.GetComponent<tr::RectTransform>();
  fillRect.Stretch();
  auto& disc = fill.AddComponent<tr::Image>();
  disc.sprite = tr::Sprite::Circle();
  disc.color = glm::vec4(0.0f, 0.0f, 0.0f, 0.18f);
  disc.raycastTarget = false;

  tr::GameObject& handle = tr::CreateUIObject("Handle", &ringObj.transform());
  tr::RectTransform& handleRect = *handle.GetComponent<tr::RectTransform>();
  handleRect.SetAnchors(glm::vec2(0.5f), glm::vec2(0.5f));
  handleRect.SetSizeDelta(glm::vec2(150.0f));
  handleRect.SetAnchoredPosition(glm::vec2(0.0f));
  auto& knob = handle.AddComponent<tr::Image>();
  knob.sprite = tr::Sprite::Circle();
  knob.color = glm::vec4(1.0f, 1.0f, 1.0f, 0.9f);
  // The disc and the knob are decoration and take no presses, so they do not come between a finger
  // and what lies under them.
  knob.raycastTarget = false;

  // Sits on the same object as the transparent image that takes the presses, and is added once the
  // ring and knob it refers to exist.
  auto& joystick = root.AddComponent<VirtualJoystick>();
  joystick.bgImg = &bg;
  joystick.jsImg = &knob;
  joystick.jstick = &root.transform();
  joystick.floating = true;
  root.SetActive(false);
}

}  // namespace

tr::Template MakeJoystickTemplate() { return tr::Template{"Joystick", BuildJoystick}; }

// --- MakeCrownTemplate ------------------------------------------------------------

namespace {

constexpr float kHeight = 2.7f;  // above the target: over a shopper's head
// The points and jewels are placed from the band's radius and height as well, so the crown keeps
// together when these change.
constexpr float kBandRadius = 0.42f;
constexpr float kBandHeight = 0.26f;
constexpr int kPoints = 5;

// The meshes are one unit in size, so `scale` is the part's size in the parent's units: the band's
// 2 * 0.42 makes it 0.84 across.
tr::GameObject& Part(tr::Transform& parent, const char* name, const tr::MeshPtr& mesh, const tr::MaterialPtr& material,
                     const glm::vec3& position, const glm::vec3& scale) {
  tr::GameObject& part = tr::CreateGameObject(name, &parent);
  part.transform().SetLocalPosition(position);
  part.transform().SetLocalScale(scale);
  part.AddComponent<tr::MeshRenderer>(mesh, material);
  return part;
}

void BuildCrown(tr::GameObject& root) {
  root.AddComponent<CrownView>();
  // Height and size are kept on this child, so the root can be placed right at the target without
  // losing them. The 0.75 scale shrinks all the parts, so the band ends up 0.63 wide.
  tr::GameObject& visual = tr::CreateGameObject("Visual", &root.transform());
  visual.transform().SetLocalPosition(glm::vec3(0.0f, kHeight, 0.0f));
  visual.transform().SetLocalScale(glm::vec3(0.75f));
  tr::Transform& v = visual.transform();

  const tr::MaterialPtr gold = tr::Material::Create("Lit", glm::vec4(1.0f, 0.78f, 0.12f, 1.0f));
  const tr::MaterialPtr ruby = tr::Material::Create("Lit", glm::vec4(0.85f, 0.08f, 0.2f, 1.0f));
  const tr::MaterialPtr pearl = tr::Material::Create("Lit", glm::vec4(1.0f, 0.97f, 0.88f, 1.0f));

  Part(v, "Band", tr::Mesh::Cylinder(), gold, glm::vec3(0.0f),
       glm::vec3(2.0f * kBandRadius, kBandHeight, 2.0f * kBandRadius));
  for (int i = 0; i < kPoints; ++i) {
    // Five points, 72 degrees apart, starting at +z. The factor 0.92 sets them slightly inside the
    // band's outer edge.
    const float a = glm::two_pi<float>() * static_cast<float>(i) / kPoints;
    const glm::vec3 rim(std::sin(a) * kBandRadius * 0.92f, 0.0f, std::cos(a) * kBandRadius * 0.92f);
    // The band's top is at 0.13. The cone is 0.32 high and centred at 0.13 + 0.16 = 0.29, so it
    // stands exactly on the band and ends at 0.45. The pearl, centred at 0.47 with a radius of
    // 0.045, hides that sharp end.
    Part(v, "Point", tr::Mesh::Cone(), gold, rim + glm::vec3(0.0f, kBandHeight * 0.5f + 0.16f, 0.0f),
         glm::vec3(0.24f, 0.32f, 0.24f));
    Part(v, "Tip", tr::Mesh::Sphere(), pearl, rim + glm::vec3(0.0f, kBandHeight * 0.5f + 0.34f, 0.0f),
         glm::vec3(0.09f));
  }
  // Jewels on the band, facing every way the camera may look from.
  for (int i = 0; i < 3; ++i) {
    // The half step puts the jewels at 60, 180 and 300 degrees, so none is straight below a point.
    // They are centred on the band's surface, so half of each sphere stands out.
    const float a = glm::two_pi<float>() * (static_cast<float>(i) + 0.5f) / 3.0f;
    const glm::vec3 face(std::sin(a) * kBandRadius, 0.0f, std::cos(a) * kBandRadius);
    Part(v, "Jewel", tr::Mesh::Sphere(), ruby, face, glm::vec3(0.13f));
  }
  root.SetActive(false);
}

}  // namespace

tr::Template MakeCrownTemplate() { return tr::Template{"Crown", BuildCrown}; }

// --- MakeLeaderboardBoard ------------------------------------------------------------

namespace {

constexpr float kBoardWidth = 560.0f;  // room for the longest names at the smallest size
constexpr float kLineHeight = 66.0f;
constexpr float kLineGap = 10.0f;
constexpr float kSelfGap = 22.0f;  // extra space above the player's own line

// A rounded line at `top` units below the board's top edge, with its text.
tr::Image& MakeLine(tr::Transform& board, const char* name, float top, const glm::vec4& color,
                    tr::Ref<tr::Text>& text) {
  // The line takes the board's full width and hangs from its top edge; `top` is negated because y
  // grows upwards. The label is returned through `text`, which the caller passes as a slot of the
  // board's `scores`.
  tr::GameObject& line = tr::CreateUIObject(name, &board);
  tr::RectTransform& rect = *line.GetComponent<tr::RectTransform>();
  rect.SetAnchors(glm::vec2(0.0f, 1.0f), glm::vec2(1.0f, 1.0f));
  rect.SetPivot(glm::vec2(0.5f, 1.0f));
  rect.SetSizeDelta(glm::vec2(0.0f, kLineHeight));
  rect.SetAnchoredPosition(glm::vec2(0.0f, -top));
  auto& bg = line.AddComponent<tr::Image>();
  // A radius of half the height gives the line fully round ends.
  bg.sprite = tr::Sprite::RoundedRect(kLineHeight * 0.5f);
  bg.type = tr::ImageType::Sliced;
  bg.color = color;
  bg.raycastTarget = false;

  tr::GameObject& label = tr::CreateUIObject("Text", &line.transform());
  tr::RectTransform& labelRect = *label.GetComponent<tr::RectTransform>();
  labelRect.Stretch();
  // The insets keep the text clear of those round ends and leave 560 - 26 - 20 = 514 units for it.
  labelRect.SetOffsetMin(glm::vec2(26.0f, 0.0f));
  labelRect.SetOffsetMax(glm::vec2(-20.0f, 0.0f));
  auto& t = label.AddComponent<tr::Text>();
  t.fontSize = 34.0f;
  t.bestFit = true;
  t.minFontSize = 20.0f;
  t.alignment = tr::TextAnchor::MiddleLeft;
  t.horizontalOverflow = tr::HorizontalWrapMode::Overflow;
  t.color = glm::vec4(1.0f);
  t.effect = tr::TextEffect::Shadow;
  t.effectColor = glm::vec4(0.0f, 0.0f, 0.0f, 0.45f);
  t.raycastTarget = false;
  text = &t;
  return bg;
}

void BuildBoard(tr::GameObject& root) {
  tr::RectTransform& rect = tr::EnsureRectTransform(root);
  rect.SetAnchors(glm::vec2(0.0f, 1.0f), glm::vec2(0.0f, 1.0f));
  rect.SetPivot(glm::vec2(0.0f, 1.0f));
  // Four lines, two gaps and the wider one make 264 + 20 + 22 = 306 units. Space for the player's
  // own line is always counted, even while that line is hidden.
  rect.SetSizeDelta(glm::vec2(kBoardWidth, 4.0f * kLineHeight + 2.0f * kLineGap + kSelfGap));
  // Added before the lines, since they take their colours from the component and fill its
  // `scores`.
  auto& board = root.AddComponent<IOLeaderboardService>();
  static constexpr const char* kNames[] = {"First", "Second", "Third"};
  for (std::size_t i = 0; i < 3; ++i) {
    // Gives tops of 0, 76 and 152. Slots 0 to 2 belong to these three lines; slot 3 is for the
    // player's own.
    const float top = static_cast<float>(i) * (kLineHeight + kLineGap);
    board.leadboardScoreBgs[i] = &MakeLine(root.transform(), kNames[i], top, board.otherColor, board.scores[i]);
  }
  // There is no ordinary gap after the third line, only the wider one: 198 + 20 + 22 = 240. The
  // line then ends at 306, the board's lower edge, so this sum and the height above must change
  // together.
  const float selfTop = 3.0f * kLineHeight + 2.0f * kLineGap + kSelfGap;
  tr::Image& own = MakeLine(root.transform(), "SelfScore", selfTop, board.selfColor, board.scores[3]);
  board.selfScore = &own.gameObject();
  // Only this line starts hidden; the three above stay active.
  own.gameObject().SetActive(false);
}

}  // namespace

tr::Template MakeLeaderboardBoard() { return tr::Template{"LeaderboardBoard", BuildBoard}; }
