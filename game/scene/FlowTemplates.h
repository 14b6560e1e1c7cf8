#pragma once
// Builders of the store scene's flow objects: the page canvas with the page
// manager, the curtain with scene navigation, and the dialog. Call them
// while the scene is built; every object is made in the current scene.
//
// Canvas sort orders: pages 0, dialog 20, curtain 100, so the dialog lies
// above every page and the curtain above everything.
#include "engine/core/Scene.h"

class UI;
class Navigation;
class PopUp;

struct PageTemplates {
  tr::Template menu, gamePlay, gameOver, purchase;
};

struct FlowTemplates {
  static constexpr int PAGE_CANVAS_ORDER = 0;
  static constexpr int DIALOG_CANVAS_ORDER = 20;
  static constexpr int CURTAIN_CANVAS_ORDER = 100;

  // "UICanvas": the page canvas carrying UI, the four templates (also as
  // `pages`), the menu page placed on screen as the current page, and the
  // inactive "LoadingPanel" drawn above the pages.
  static UI& BuildPageCanvas(const PageTemplates& templates);
  // "Navigation": the object that survives scene loads, with the inactive
  // "CurtainCanvas" and its "Curtain" image. After a reload the surviving
  // one is returned and nothing is built.
  static Navigation& BuildNavigation();
  // "PopUp" with its inactive "DialogCanvas": the dimmed background, the
  // rounded box with the message and the "Submit" and "Cancel" buttons, and
  // the hidden second box.
  static PopUp& BuildDialog();
  // All three.
  static void BuildFlow(const PageTemplates& templates);
};
