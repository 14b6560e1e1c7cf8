#pragma once
// A test world with the UI system after the input system, a
// 540 x 960 surface (canvas scale 0.5 against the 1080 x 1920 reference)
// and helpers to build elements and drive the pointer.
#include <gtest/gtest.h>

#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "tests/support/TestWorld.h"

namespace tr::test {

class UiTest : public ::testing::Test {
 protected:
  UiTest() { Screen::Reset(); }
  ~UiTest() override { Screen::Reset(); }

  static Canvas& MakeCanvas(const char* name = "Canvas", int sortingOrder = 0) {
    GameObject& obj = CreateUIObject(name);
    Canvas& c = obj.AddComponent<Canvas>();
    c.sortingOrder = sortingOrder;
    obj.AddComponent<CanvasScaler>();
    return c;
  }

  // An element anchored at `anchor` of its parent, its pivot at the centre.
  static RectTransform& MakeRect(Transform& parent, const char* name, glm::vec2 anchor, glm::vec2 position,
                                 glm::vec2 size) {
    RectTransform& rt = *CreateUIObject(name, &parent).GetComponent<RectTransform>();
    rt.SetAnchors(anchor, anchor);
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(position);
    return rt;
  }

  static Image& MakeImage(Transform& parent, const char* name, glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    return MakeRect(parent, name, anchor, position, size).gameObject().AddComponent<Image>();
  }

  // Pointer helpers: each pushes the event and runs one frame.
  void Press(glm::vec2 p) {
    Input::PushPointerDown(p);
    world.Frame();
  }
  void Move(glm::vec2 p) {
    Input::PushPointerMove(p);
    world.Frame();
  }
  void Release(glm::vec2 p) {
    Input::PushPointerUp(p);
    world.Frame();
  }
  void Tap(glm::vec2 p) {
    Press(p);
    Release(p);
  }

  TestWorld world{{.ui = true}};
  UISystem& ui = *world.systems().ui();
};

}  // namespace tr::test
