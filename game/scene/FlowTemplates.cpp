/*
 * Builds the page canvas, the dialog and the scene curtain, each as a root object whose component
 * gets pointers to the parts it controls. Every builder keeps a scene build open while it works,
 * so component hooks run only after the wiring. The page canvas and the dialog are made on each
 * call, but the navigation object is reused if one is alive. Sort orders, not the order of the
 * calls, decide which canvas lies on top.
 */
#include "game/scene/FlowTemplates.h"

#include <glm/vec2.hpp>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/game_flow/Navigation.h"
#include "game/game_flow/PopUp.h"
#include "game/game_flow/UI.h"
#include "game/screens/ScreenStyle.h"
#include "game/utilities/Colors.h"

using tr::GameObject;
using tr::Image;
using S = ScreenStyle;
using L = ScreenLayout;

namespace {

// A null parent makes the canvas a root object of the scene, as the page canvas needs; the other
// callers hang theirs under the root that carries their component.
GameObject& MakeCanvas(const char* name, int order, tr::Transform* parent) {
  GameObject& obj = tr::CreateUIObject(name, parent);
  obj.AddComponent<tr::Canvas>().sortingOrder = order;
  obj.AddComponent<tr::CanvasScaler>();
  return obj;
}

// Holds the components' hooks back until the builder has wired their
// fields, also when a builder runs outside a scene build.
class BuildScope {
 public:
  BuildScope() { tr::Scene::Current().BeginBuild(); }
  // The destructor ends the build on every way out of a builder, after the return expression has
  // been evaluated.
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

  // Without a valid menu template the canvas is still built, but no page is placed and
  // currentActivePage stays as UI initialised it.
  if (templates.menu.valid()) {
    GameObject& menu = tr::Instantiate(templates.menu, &root.transform());
    tr::EnsureRectTransform(menu).Stretch();
    ui.currentActivePage = &menu;
  }
  // Made after the menu so it is drawn above it; the manager keeps it last.
  Image& panel = S::Cover("LoadingPanel", root.transform(), Colors::Alpha(S::NIGHT, 0));
  panel.gameObject().SetActive(false);
  ui.iLoadingPanel = &panel;
  return ui;
}

Navigation& FlowTemplates::BuildNavigation() {
  // The test comes before the scope opens, so a reload returns the surviving object without
  // starting a build or adding a second curtain.
  if (Navigation::Instance) return *Navigation::Instance;
  const BuildScope scope;
  GameObject& root = tr::CreateGameObject("Navigation");
  GameObject& canvas = MakeCanvas("CurtainCanvas", CURTAIN_CANVAS_ORDER, &root.transform());
  // Starts at alpha 0, so the curtain hides nothing until its alpha is raised.
  Image& curtain = S::Cover("Curtain", canvas.transform(), Colors::Alpha(S::NIGHT, 0));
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
  Image& panel = S::Cover("Panel", canvas, S::DIM);

  constexpr glm::vec2 kBox{880.0f, 640.0f};
  constexpr float kRadius = 64.0f;
  GameObject& box = S::Card("PopUpBox", canvas, L::Centre({0.0f, 40.0f}, kBox), kRadius, S::CARD, S::INK, 10.0f);
  // The game's trolley in a badge on the top edge.
  GameObject& badge = S::Element("Badge", box.transform(), L::Centre({0.0f, kBox.y * 0.5f + 10.0f}, {170.0f, 170.0f}));
  // The rim is made first and the smaller disc covers its middle, leaving an edge 13 units wide.
  S::Disc("Rim", badge.transform(), L::Centre({0.0f, 0.0f}, glm::vec2(170.0f)), S::INK);
  S::Disc("Disc", badge.transform(), L::Centre({0.0f, 0.0f}, glm::vec2(144.0f)), S::ORANGE);
  S::Icon("Icon", badge.transform(), L::Centre({0.0f, 0.0f}, glm::vec2(96.0f)), tr::SpriteShape::Cart, S::WHITE);
  tr::Text& message =
      S::Label("Details", box.transform(), L::Centre({0.0f, 80.0f}, {760.0f, 300.0f}), "", 62.0f, S::INK);
  message.horizontalOverflow = tr::HorizontalWrapMode::Wrap;
  message.lineSpacing = 1.1f;
  // Centres at -205 and 205 with a width of 350 span -380 to -30 and 30 to 380. That leaves 60
  // between the buttons and 60 to each side of the 880 wide box.
  const ScreenButton yes = S::PillButton("Submit", box.transform(), L::Centre({-205.0f, -195.0f}, {350.0f, 150.0f}),
                                         S::GREEN, S::GREEN_LIP, "YES");
  const ScreenButton no = S::PillButton("Cancel", box.transform(), L::Centre({205.0f, -195.0f}, {350.0f, 150.0f}),
                                        S::RED, S::RED_LIP, "NO");

  // Open writes the labels; a closed dialog shows none.
  yes.label->text.clear();
  no.label->text.clear();

  // The second box: a card with a radial timer; no flow of the dialog shows it.
  GameObject& revive = S::Element("RevivePopUp", canvas, L::Centre({0.0f, 40.0f}, {720.0f, 720.0f}));
  S::Rounded("Card", revive.transform(), L::Centre({0.0f, 0.0f}, {720.0f, 720.0f}), kRadius, S::CARD);
  Image& sliceImage = S::Element("ReviveSliceImage", revive.transform(), L::Centre({0.0f, 0.0f}, {420.0f, 420.0f}))
                          .AddComponent<Image>();
  sliceImage.sprite = tr::Sprite::Ring(0.22f);
  sliceImage.type = tr::ImageType::Filled;
  sliceImage.fillOrigin = tr::FillOrigin::Top;
  sliceImage.color = S::GREEN;
  revive.SetActive(false);

  PopUp& popUp = root.AddComponent<PopUp>();
  popUp.canvas = canvasObj.GetComponent<tr::Canvas>();
  popUp.panel = &panel;
  popUp.popUpBox = &box;
  popUp.revivePopUp = &revive;
  popUp.reviveSliceImage = &sliceImage;
  // The dialog gets each button's root and its label separately, so it can handle the whole button
  // apart from its text.
  popUp.submit = yes.root;
  popUp.cancel = no.root;
  popUp.submitTextValue = yes.label;
  popUp.cancelTextValue = no.label;
  popUp.details = &message;
  // The handlers capture this reference by value and test it on each click, since they must not
  // use a dialog that is gone.
  tr::Ref<PopUp> self(popUp);
  yes.button->onClick.Add([self] {
    if (self) self->Submit();
  });
  no.button->onClick.Add([self] {
    if (self) self->Cancel();
  });
  return popUp;
}

// The returned references are dropped; later code finds the page manager, dialog and navigation by
// other means, such as their Instance members.
void FlowTemplates::BuildFlow(const PageTemplates& templates) {
  BuildPageCanvas(templates);
  BuildDialog();
  BuildNavigation();
}
