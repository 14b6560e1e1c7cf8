// Layout of canvas elements: anchors, pivot, offsets, the Transform as the
// pivot's offset, scale and rotation about the pivot, and window resizes.
// The surface is 540 x 960, so one canvas unit is half a pixel.
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "tests/engine/ui/UiFixture.h"

namespace tr::test {
namespace {

void ExpectRect(const PixelRect& r, float x, float y, float w, float h) {
  EXPECT_NEAR(r.x, x, 1e-3f);
  EXPECT_NEAR(r.y, y, 1e-3f);
  EXPECT_NEAR(r.w, w, 1e-3f);
  EXPECT_NEAR(r.h, h, 1e-3f);
}

struct LayoutCase {
  const char* name;
  glm::vec2 anchorMin, anchorMax, pivot;
  glm::vec2 sizeDelta, anchored;  // used when !offsets
  bool offsets;
  glm::vec2 offsetMin, offsetMax;  // used when offsets
  PixelRect expected;
};

using RectTransformTest = UiTest;

TEST_F(RectTransformTest, AnchorsPivotAndOffsetsPlaceTheRectangle) {
  const LayoutCase cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {0, 0}, false, {}, {}, {220, 455, 100, 50}},
      {"top left corner", {0, 1}, {0, 1}, {0, 1}, {200, 100}, {20, -40}, false, {}, {}, {10, 20, 100, 50}},
      {"bottom right corner", {1, 0}, {1, 0}, {1, 0}, {100, 60}, {-10, 30}, false, {}, {}, {485, 915, 50, 30}},
      {"off-centre pivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.25f, 0.75f}, {200, 100}, {0, 0}, false, {}, {},
       {245, 467.5f, 100, 50}},
      {"stretched by offsets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {}, true, {10, 20}, {-30, -40}, {5, 20, 520, 930}},
      {"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {-100, 150}, {0, -50}, false, {}, {}, {25, 25, 490, 75}},
  };
  Canvas& canvas = MakeCanvas();
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    RectTransform& rt = *CreateUIObject(c.name, &canvas.transform()).GetComponent<RectTransform>();
    rt.SetAnchors(c.anchorMin, c.anchorMax);
    rt.SetPivot(c.pivot);
    if (c.offsets) {
      rt.SetOffsetMin(c.offsetMin);
      rt.SetOffsetMax(c.offsetMax);
      EXPECT_NEAR(rt.offsetMin().x, c.offsetMin.x, 1e-3f);
      EXPECT_NEAR(rt.offsetMax().y, c.offsetMax.y, 1e-3f);
    } else {
      rt.SetSizeDelta(c.sizeDelta);
      rt.SetAnchoredPosition(c.anchored);
    }
    ExpectRect(rt.screenRect(), c.expected.x, c.expected.y, c.expected.w, c.expected.h);
    // rect() is in canvas units: twice the pixels here.
    EXPECT_NEAR(rt.rect().width, c.expected.w * 2.0f, 1e-3f);
    EXPECT_NEAR(rt.rect().height, c.expected.h * 2.0f, 1e-3f);
    EXPECT_NEAR(rt.rect().x, -c.pivot.x * rt.rect().width, 1e-3f);
  }
}

TEST_F(RectTransformTest, ChildRectFollowsParentRectAndPivot) {
  Canvas& canvas = MakeCanvas();
  RectTransform& parent = MakeRect(canvas.transform(), "parent", {0.5f, 0.5f}, {0, 0}, {400, 200});
  parent.SetPivot({0, 0});
  parent.SetAnchoredPosition({0, 0});
  RectTransform& child = MakeRect(parent.transform(), "child", {1, 1}, {0, 0}, {50, 50});
  // The parent spans canvas (0,0)-(400,200); the child centres on its top right.
  ExpectRect(child.screenRect(), 457.5f, 367.5f, 25, 25);
  RectTransform& filler = *CreateUIObject("filler", &parent.transform()).GetComponent<RectTransform>();
  filler.Stretch();
  ExpectRect(filler.screenRect(), 270, 380, 200, 100);
}

TEST_F(RectTransformTest, LocalPositionIsThePivotOffsetAndDrivesAnchoredPosition) {
  Canvas& canvas = MakeCanvas();
  RectTransform& rt = MakeRect(canvas.transform(), "panel", {0, 1}, {100, -100}, {200, 100});
  // Anchor reference: the parent's top left, (-540, 960) from its centre.
  EXPECT_NEAR(rt.transform().localPosition().x, -440.0f, 1e-3f);
  EXPECT_NEAR(rt.transform().localPosition().y, 860.0f, 1e-3f);
  // Game code slides panels by tweening localPosition.
  rt.transform().SetLocalPosition({-20.0f, 860.0f, 0.0f});
  EXPECT_NEAR(rt.anchoredPosition().x, 520.0f, 1e-3f);
  ExpectRect(rt.screenRect(), 210, 25, 100, 50);
  rt.transform().SetLocalPosition({600.0f, 860.0f, 0.0f});
  ExpectRect(rt.screenRect(), 520, 25, 100, 50);
  // And setting the anchored position writes the Transform.
  rt.SetAnchoredPosition({0, 0});
  EXPECT_NEAR(rt.transform().localPosition().x, -540.0f, 1e-3f);
  EXPECT_NEAR(rt.transform().localPosition().y, 960.0f, 1e-3f);
}

TEST_F(RectTransformTest, AnchorAndPivotChangesKeepAnchoredPositionAndSize) {
  Canvas& canvas = MakeCanvas();
  RectTransform& rt = MakeRect(canvas.transform(), "panel", {0.5f, 0.5f}, {40, 30}, {200, 100});
  rt.SetAnchors({1, 0}, {1, 0});
  EXPECT_NEAR(rt.anchoredPosition().x, 40.0f, 1e-3f);
  EXPECT_NEAR(rt.anchoredPosition().y, 30.0f, 1e-3f);
  EXPECT_NEAR(rt.sizeDelta().x, 200.0f, 1e-3f);
  // The bottom right corner is now the pivot, at the anchor plus (40, 30).
  rt.SetPivot({1, 0});
  ExpectRect(rt.screenRect(), 460, 895, 100, 50);
}

TEST_F(RectTransformTest, ResizeToLandscapeKeepsAnchoredPositionAndWidensStretchedAnchors) {
  Canvas& canvas = MakeCanvas();
  RectTransform& corner = MakeRect(canvas.transform(), "corner", {0, 1}, {20, -40}, {200, 100});
  corner.SetPivot({0, 1});
  corner.SetAnchoredPosition({20, -40});
  RectTransform& bar = *CreateUIObject("bar", &canvas.transform()).GetComponent<RectTransform>();
  bar.SetAnchors({0, 1}, {1, 1});
  bar.SetPivot({0.5f, 1});
  bar.SetSizeDelta({0, 100});
  bar.SetAnchoredPosition({0, 0});
  world.Frame();

  Screen::width = 1920;
  Screen::height = 1080;
  world.Frame();
  const float s = 1080.0f / 1920.0f;  // the reference height fits
  EXPECT_NEAR(canvas.scaleFactor(), s, 1e-6f);
  EXPECT_NEAR(canvas.size().x, 1920.0f / s, 1e-2f);
  EXPECT_NEAR(corner.anchoredPosition().x, 20.0f, 1e-3f);
  EXPECT_NEAR(corner.anchoredPosition().y, -40.0f, 1e-3f);
  ExpectRect(corner.screenRect(), 20 * s, 40 * s, 200 * s, 100 * s);
  ExpectRect(bar.screenRect(), 0, 0, 1920, 100 * s);
}

TEST_F(RectTransformTest, LocalScaleAndRotationActAboutThePivot) {
  Canvas& canvas = MakeCanvas();
  RectTransform& popup = MakeRect(canvas.transform(), "popup", {0.5f, 0.5f}, {100, 0}, {400, 200});
  RectTransform& child = MakeRect(popup.transform(), "child", {1, 0.5f}, {0, 0}, {40, 40});
  popup.transform().SetLocalScale({0.5f, 0.5f, 1.0f});
  // Centred pivot at canvas (100, 0) = pixel (320, 480): half size around it.
  ExpectRect(popup.screenRect(), 270, 455, 100, 50);
  // The child at the right edge moves in with it and shrinks too.
  ExpectRect(child.screenRect(), 365, 475, 10, 10);

  popup.transform().SetLocalScale({1, 1, 1});
  popup.transform().SetLocalEulerAngles({0, 0, 90});
  glm::vec2 c[4];
  popup.GetWorldCorners(c);
  // A quarter turn counter-clockwise: the bottom left corner goes to the
  // bottom right on screen; the box becomes 100 wide, 200 tall.
  EXPECT_NEAR(c[0].x, 370.0f, 1e-2f);
  EXPECT_NEAR(c[0].y, 580.0f, 1e-2f);
  ExpectRect(popup.screenRect(), 270, 380, 100, 200);
}

TEST_F(RectTransformTest, ScreenToLocalInvertsTheLayout) {
  Canvas& canvas = MakeCanvas();
  RectTransform& rt = MakeRect(canvas.transform(), "panel", {0.5f, 0.5f}, {0, 0}, {400, 200});
  rt.transform().SetLocalEulerAngles({0, 0, 30});
  rt.transform().SetLocalScale({1.5f, 1.5f, 1});
  const glm::vec2 local(120.0f, -45.0f);
  glm::vec2 back;
  ASSERT_TRUE(rt.ScreenToLocal(rt.localToScreen().Apply(local), back));
  EXPECT_NEAR(back.x, local.x, 1e-2f);
  EXPECT_NEAR(back.y, local.y, 1e-2f);
  EXPECT_TRUE(rt.ContainsScreenPoint(rt.localToScreen().Apply({190, 90})));
  EXPECT_FALSE(rt.ContainsScreenPoint(rt.localToScreen().Apply({210, 0})));
}

}  // namespace
}  // namespace tr::test
