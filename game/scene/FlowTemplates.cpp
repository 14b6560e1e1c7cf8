#include "game/scene/FlowTemplates.h"

#include <tuple>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/game_flow/Navigation.h"
#include "game/game_flow/UI.h"
#include "game/game_flow/PopUp.h"
#include "game/utilities/Colors.h"

using tr::GameObject;
using tr::Image;
using tr::RectTransform;
using tr::Sprite;

namespace {

// The flow's palette.
constexpr glm::vec4 kNight = Colors::RGB(28, 33, 68);         // curtain and loading panel
constexpr glm::vec4 kDim = Colors::RGBA(10, 12, 30, 0);       // dialog background; faded to 0.7
constexpr glm::vec4 kCard = Colors::RGB(255, 251, 243);       // dialog box
constexpr glm::vec4 kCardEdge = Colors::RGB(42, 50, 92);      // box outline
constexpr glm::vec4 kInk = Colors::RGB(42, 50, 92);           // message text
constexpr glm::vec4 kShadow = Colors::RGBA(0, 0, 0, 110);
constexpr glm::vec4 kYes = Colors::RGB(88, 200, 92);
constexpr glm::vec4 kYesLip = Colors::RGB(46, 140, 58);
constexpr glm::vec4 kNo = Colors::RGB(244, 92, 80);
constexpr glm::vec4 kNoLip = Colors::RGB(176, 48, 46);
constexpr glm::vec4 kBadge = Colors::RGB(255, 172, 40);

GameObject& MakeCanvas(const char* name, int order, tr::Transform* parent) {
  GameObject& obj = tr::CreateUIObject(name, parent);
  obj.AddComponent<tr::Canvas>().sortingOrder = order;
  obj.AddComponent<tr::CanvasScaler>();
  return obj;
}

Image& FullScreenImage(const char* name, tr::Transform& parent, glm::vec4 color) {
  GameObject& obj = tr::CreateUIObject(name, &parent);
  obj.GetComponent<RectTransform>()->Stretch();
  Image& image = obj.AddComponent<Image>();
  image.color = color;
  return image;
}

// An element of `size` centred at `position` from its parent's centre.
RectTransform& Place(GameObject& obj, glm::vec2 position, glm::vec2 size) {
  RectTransform& rect = *obj.GetComponent<RectTransform>();
  rect.SetSizeDelta(size);
  rect.SetAnchoredPosition(position);
  return rect;
}

Image& Rounded(const char* name, tr::Transform& parent, glm::vec2 position, glm::vec2 size, float radius,
               glm::vec4 color) {
  GameObject& obj = tr::CreateUIObject(name, &parent);
  Place(obj, position, size);
  Image& image = obj.AddComponent<Image>();
  image.sprite = Sprite::RoundedRect(radius);
  image.type = tr::ImageType::Sliced;
  image.color = color;
  return image;
}

Image& SoftShadow(tr::Transform& parent, glm::vec2 position, glm::vec2 size, float radius, float softness) {
  GameObject& obj = tr::CreateUIObject("Shadow", &parent);
  Place(obj, position, size + glm::vec2(2.0f * softness));
  Image& image = obj.AddComponent<Image>();
  image.sprite = Sprite::Shadow(radius, softness);
  image.type = tr::ImageType::Sliced;
  image.color = kShadow;
  image.raycastTarget = false;
  return image;
}

tr::Text& Label(const char* name, tr::Transform& parent, glm::vec2 position, glm::vec2 size, float fontSize,
                glm::vec4 color) {
  GameObject& obj = tr::CreateUIObject(name, &parent);
  Place(obj, position, size);
  tr::Text& text = obj.AddComponent<tr::Text>();
  text.fontSize = fontSize;
  text.color = color;
  text.alignment = tr::TextAnchor::MiddleCenter;
  text.raycastTarget = false;
  return text;
}

// A chunky rounded button: a darker lip under a raised face, a white label
// with a soft outline in the lip's colour.
struct DialogButton {
  GameObject* root;
  tr::Text* label;
};
DialogButton MakeButton(const char* name, tr::Transform& parent, glm::vec2 position, glm::vec4 face,
                        glm::vec4 lip) {
  constexpr glm::vec2 kSize{350.0f, 150.0f};
  constexpr float kRadius = 48.0f;
  constexpr float kLipDepth = 14.0f;
  GameObject& root = tr::CreateUIObject(name, &parent);
  Place(root, position, kSize + glm::vec2(0.0f, kLipDepth));
  Rounded("Lip", root.transform(), {0.0f, -kLipDepth * 0.5f}, kSize, kRadius, lip).raycastTarget = false;
  Image& top = Rounded("Face", root.transform(), {0.0f, kLipDepth * 0.5f}, kSize, kRadius, face);
  // A gloss band across the upper half of the face.
  Rounded("Gloss", top.transform(), {0.0f, 30.0f}, {kSize.x - 40.0f, 50.0f}, 25.0f, Colors::RGBA(255, 255, 255, 60))
      .raycastTarget = false;
  tr::Text& text = Label("Label", top.transform(), {0.0f, 0.0f}, kSize, 64.0f, Colors::RGB(255, 255, 255));
  text.effect = tr::TextEffect::Outline;
  text.effectColor = glm::vec4(glm::vec3(lip), 1.0f);
  text.effectDistance = {3.0f, -3.0f};
  tr::Button& button = root.AddComponent<tr::Button>();
  button.targetGraphic = &top;
  return {&root, &text};
}

// Holds the components' hooks back until the builder has wired their
// fields, also when a builder runs outside a scene build.
class BuildScope {
 public:
  BuildScope() { tr::Scene::Current().BeginBuild(); }
  ~BuildScope() { tr::Scene::Current().EndBuild(); }
  BuildScope(const BuildScope&) = delete;
  BuildScope& operator=(const BuildScope&) = delete;
};

}  // namespace

UI& FlowTemplates::BuildPageCanvas(const PageTemplates& templates) {
  const BuildScope scope;
  GameObject& root = MakeCanvas("UICanvas", PAGE_CANVAS_ORDER, nullptr);
  UI& ui = root.AddComponent<UI>();
  ui.UICanvas = root.GetComponent<tr::Canvas>();
  ui.menuPrefab = templates.menu;
  ui.gamePlayPrefab = templates.gamePlay;
  ui.gameOverPrefab = templates.gameOver;
  ui.purchasePrefab = templates.purchase;
  ui.pages = {templates.menu, templates.gamePlay, templates.gameOver, templates.purchase};

  if (templates.menu.valid()) {
    GameObject& menu = tr::Instantiate(templates.menu, &root.transform());
    tr::EnsureRectTransform(menu).Stretch();
    ui.currentActivePage = &menu;
  }
  // Made after the menu so it is drawn above it; the manager keeps it last.
  Image& panel = FullScreenImage("LoadingPanel", root.transform(), Colors::Alpha(kNight, 0));
  panel.gameObject().SetActive(false);
  ui.iLoadingPanel = &panel;
  return ui;
}

Navigation& FlowTemplates::BuildNavigation() {
  if (Navigation::Instance) return *Navigation::Instance;
  const BuildScope scope;
  GameObject& root = tr::CreateGameObject("Navigation");
  GameObject& canvas = MakeCanvas("CurtainCanvas", CURTAIN_CANVAS_ORDER, &root.transform());
  Image& curtain = FullScreenImage("Curtain", canvas.transform(), Colors::Alpha(kNight, 0));
  Navigation& navigation = root.AddComponent<Navigation>();
  navigation.canvas = canvas.GetComponent<tr::Canvas>();
  navigation.panel = &curtain;
  return navigation;
}

PopUp& FlowTemplates::BuildDialog() {
  const BuildScope scope;
  GameObject& root = tr::CreateGameObject("PopUp");
  GameObject& canvasObj = MakeCanvas("DialogCanvas", DIALOG_CANVAS_ORDER, &root.transform());
  tr::Transform& canvas = canvasObj.transform();
  // The dimmed background takes every touch, so the pages below stay still.
  Image& panel = FullScreenImage("Panel", canvas, kDim);

  constexpr glm::vec2 kBox{880.0f, 640.0f};
  constexpr float kRadius = 64.0f;
  GameObject& box = tr::CreateUIObject("PopUpBox", &canvas);
  Place(box, {0.0f, 40.0f}, kBox);
  SoftShadow(box.transform(), {0.0f, -18.0f}, kBox, kRadius, 36.0f);
  Rounded("Edge", box.transform(), {0.0f, 0.0f}, kBox + glm::vec2(20.0f), kRadius + 10.0f, kCardEdge);
  Rounded("Card", box.transform(), {0.0f, 0.0f}, kBox, kRadius, kCard);
  // The game's trolley in a badge on the top edge.
  GameObject& badge = tr::CreateUIObject("Badge", &box.transform());
  Place(badge, {0.0f, kBox.y * 0.5f + 10.0f}, {170.0f, 170.0f});
  for (auto [name, size, color, sprite] :
       {std::tuple{"Rim", 170.0f, kCardEdge, Sprite::Circle()}, std::tuple{"Disc", 144.0f, kBadge, Sprite::Circle()},
        std::tuple{"Icon", 96.0f, Colors::RGB(255, 255, 255), Sprite::Icon(tr::SpriteShape::Cart)}}) {
    GameObject& part = tr::CreateUIObject(name, &badge.transform());
    Place(part, {0.0f, 0.0f}, {size, size});
    Image& image = part.AddComponent<Image>();
    image.sprite = sprite;
    image.preserveAspect = true;
    image.color = color;
    image.raycastTarget = false;
  }
  tr::Text& message = Label("Details", box.transform(), {0.0f, 80.0f}, {760.0f, 300.0f}, 62.0f, kInk);
  message.horizontalOverflow = tr::HorizontalWrapMode::Wrap;
  message.lineSpacing = 1.1f;
  const DialogButton yes = MakeButton("Submit", box.transform(), {-205.0f, -195.0f}, kYes, kYesLip);
  const DialogButton no = MakeButton("Cancel", box.transform(), {205.0f, -195.0f}, kNo, kNoLip);

  // The second box: a card with a radial timer; no flow of the dialog shows it.
  GameObject& revive = tr::CreateUIObject("RevivePopUp", &canvas);
  Place(revive, {0.0f, 40.0f}, {720.0f, 720.0f});
  Rounded("Card", revive.transform(), {0.0f, 0.0f}, {720.0f, 720.0f}, kRadius, kCard);
  GameObject& slice = tr::CreateUIObject("ReviveSliceImage", &revive.transform());
  Place(slice, {0.0f, 0.0f}, {420.0f, 420.0f});
  Image& sliceImage = slice.AddComponent<Image>();
  sliceImage.sprite = Sprite::Ring(0.22f);
  sliceImage.type = tr::ImageType::Filled;
  sliceImage.fillOrigin = tr::FillOrigin::Top;
  sliceImage.color = kYes;
  revive.SetActive(false);

  PopUp& popUp = root.AddComponent<PopUp>();
  popUp.canvas = canvasObj.GetComponent<tr::Canvas>();
  popUp.panel = &panel;
  popUp.popUpBox = &box;
  popUp.revivePopUp = &revive;
  popUp.reviveSliceImage = &sliceImage;
  popUp.submit = yes.root;
  popUp.cancel = no.root;
  popUp.submitTextValue = yes.label;
  popUp.cancelTextValue = no.label;
  popUp.details = &message;
  tr::Ref<PopUp> self(popUp);
  yes.root->GetComponent<tr::Button>()->onClick.Add([self] {
    if (self) self->Submit();
  });
  no.root->GetComponent<tr::Button>()->onClick.Add([self] {
    if (self) self->Cancel();
  });
  return popUp;
}

void FlowTemplates::BuildFlow(const PageTemplates& templates) {
  BuildPageCanvas(templates);
  BuildDialog();
  BuildNavigation();
}
