// Raycasts, drawing order, clipping and the automation helpers of the
// canvas system.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/ScrollRect.h"
#include "tests/engine/ui/UiFixture.h"

namespace tr::test {
namespace {

using CanvasTest = UiTest;

// Pointer positions are in pixels, while element sizes and offsets are in canvas units. The canvas
// is 1080 by 1920 units on a 540 by 960 pixel screen, so one unit is half a pixel and this point
// is the middle of the screen.
const glm::vec2 kCentre{270.0f, 480.0f};

// Relies on RaycastAll putting the topmost element first; an empty result becomes nullptr, so a
// miss can be compared like any other hit.
GameObject* TopHit(UISystem& ui, glm::vec2 p) {
  std::vector<RaycastResult> hits;
  ui.RaycastAll(p, hits);
  return hits.empty() ? nullptr : hits.front().gameObject.get();
}

TEST_F(CanvasTest, RaycastPicksTopmostAndSkipsElementsThePointerPassesThrough) {
  Canvas& canvas = MakeCanvas();
  Image& back = MakeImage(canvas.transform(), "back", {0.5f, 0.5f}, {0, 0}, {400, 400});
  Image& front = MakeImage(canvas.transform(), "front", {0.5f, 0.5f}, {0, 0}, {200, 200});
  // Both images cover the centre; the later sibling lies on top. Their half widths are 100 and 50
  // pixels, so 80 pixels to the side leaves only the back one and 150 leaves neither.
  EXPECT_EQ(TopHit(ui, kCentre), &front.gameObject());
  // Outside the front image but inside the back one.
  EXPECT_EQ(TopHit(ui, kCentre + glm::vec2(80, 0)), &back.gameObject());
  EXPECT_EQ(TopHit(ui, kCentre + glm::vec2(150, 0)), nullptr);

  std::vector<RaycastResult> hits;
  ui.RaycastAll(kCentre, hits);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_GT(hits[0].drawIndex, hits[1].drawIndex);

  // Each switch is put back before the next is tried, so every check shows that this one setting
  // alone lets the pointer through to the back image.
  front.raycastTarget = false;
  EXPECT_EQ(TopHit(ui, kCentre), &back.gameObject());
  front.raycastTarget = true;
  front.gameObject().SetActive(false);
  EXPECT_EQ(TopHit(ui, kCentre), &back.gameObject());
  front.gameObject().SetActive(true);
  front.SetEnabled(false);
  EXPECT_EQ(TopHit(ui, kCentre), &back.gameObject());
  front.SetEnabled(true);
  front.gameObject().AddComponent<CanvasGroup>().blocksRaycasts = false;
  EXPECT_EQ(TopHit(ui, kCentre), &back.gameObject());
}

TEST_F(CanvasTest, HigherSortingOrderIsHitFirstAndDrawnLast) {
  // The upper canvas is made first, so creation order cannot account for the result; only the
  // sorting order can.
  Canvas& over = MakeCanvas("over", 5);
  Canvas& under = MakeCanvas("under", 0);
  Image& top = MakeImage(over.transform(), "top", {0.5f, 0.5f}, {0, 0}, {100, 100});
  Image& bottom = MakeImage(under.transform(), "bottom", {0.5f, 0.5f}, {0, 0}, {300, 300});
  top.color = {1, 0, 0, 1};
  bottom.color = {0, 0, 1, 1};
  EXPECT_EQ(TopHit(ui, kCentre), &top.gameObject());
  EXPECT_TRUE(ui.IsPointerOverUI(over, kCentre));
  // The top image reaches 25 pixels from the centre and the bottom one 75, so 60 pixels out lies
  // over the lower canvas only. The overload without a canvas asks about all of them.
  EXPECT_FALSE(ui.IsPointerOverUI(over, kCentre + glm::vec2(60, 0)));
  EXPECT_TRUE(ui.IsPointerOverUI(under, kCentre + glm::vec2(60, 0)));
  EXPECT_FALSE(ui.IsPointerOverUI(kCentre + glm::vec2(200, 0)));

  world.Frame();
  const CanvasDrawList& list = ui.drawList();
  ASSERT_EQ(list.vertices.size(), 8u);
  EXPECT_EQ(list.vertices.front().b, 255);  // the lower canvas first
  EXPECT_EQ(list.vertices.back().r, 255);
}

TEST_F(CanvasTest, DrawListFollowsHierarchyAndMultipliesGroupAlpha) {
  Canvas& canvas = MakeCanvas();
  Image& parent = MakeImage(canvas.transform(), "parent", {0.5f, 0.5f}, {0, 0}, {400, 400});
  Image& child = MakeImage(parent.transform(), "child", {0.5f, 0.5f}, {0, 0}, {100, 100});
  Image& sibling = MakeImage(canvas.transform(), "sibling", {0.5f, 0.5f}, {300, 0}, {100, 100});
  parent.color = {1, 0, 0, 1};
  child.color = {0, 1, 0, 1};
  sibling.color = {0, 0, 1, 1};
  parent.gameObject().AddComponent<CanvasGroup>().alpha = 0.5f;
  world.Frame();
  const auto& v = ui.drawList().vertices;
  // Three quads of four vertices, depth first: the parent at 0, its child at 4, the sibling at 8.
  // The assertion also guards the indexing below.
  ASSERT_EQ(v.size(), 12u);
  EXPECT_EQ(v[0].r, 255);
  EXPECT_EQ(v[4].g, 255);
  EXPECT_EQ(v[8].b, 255);
  // Half of 255 is 127.5, which is stored rounded up.
  EXPECT_EQ(v[0].a, 128);
  EXPECT_EQ(v[4].a, 128);  // the group covers the child too
  EXPECT_EQ(v[8].a, 255);
  // Corners of the child, clockwise from the top left, in pixels.
  EXPECT_FLOAT_EQ(v[4].x, 245.0f);
  EXPECT_FLOAT_EQ(v[4].y, 455.0f);
  EXPECT_FLOAT_EQ(v[6].x, 295.0f);
  EXPECT_FLOAT_EQ(v[6].y, 505.0f);

  // Deactivating the parent takes its child out of the list as well, leaving only the sibling's
  // quad.
  parent.gameObject().SetActive(false);
  world.Frame();
  EXPECT_EQ(ui.drawList().vertices.size(), 4u);
}

TEST_F(CanvasTest, RectMaskClipsDrawingAndRaycasts) {
  Canvas& canvas = MakeCanvas();
  RectTransform& view = MakeRect(canvas.transform(), "view", {0.5f, 0.5f}, {0, 0}, {400, 200});
  view.gameObject().AddComponent<RectMask>();
  Image& item = MakeImage(view.transform(), "item", {0.5f, 0.5f}, {0, 150}, {200, 200});
  world.Frame();
  const CanvasDrawList& list = ui.drawList();
  ASSERT_EQ(list.batches.size(), 1u);
  const int* clip = list.batches[0].clip;
  // The clip is left, top, width and height in pixels: 400 by 200 units are 200 by 100 pixels, so
  // the view starts at 270 - 100 and 480 - 50.
  EXPECT_EQ(clip[0], 170);
  EXPECT_EQ(clip[1], 430);
  EXPECT_EQ(clip[2], 200);
  EXPECT_EQ(clip[3], 100);
  // The item pokes out above the view: that part is not hit.
  EXPECT_EQ(TopHit(ui, {270, 420}), nullptr);
  // Offsets count upwards but pixels downwards, so the item is centred at 480 - 75 = 405 and spans
  // 355 to 455. The mask leaves 430 to 455 of it: 440 hits, 420 does not.
  EXPECT_EQ(TopHit(ui, {270, 440}), &item.gameObject());
}

TEST_F(CanvasTest, FindButtonGivesTheCentreOfTheActiveButtonWithThatName) {
  Canvas& canvas = MakeCanvas();
  Image& hidden = MakeImage(canvas.transform(), "Play", {0.5f, 0.5f}, {0, 0}, {100, 100});
  hidden.gameObject().AddComponent<Button>();
  // This button comes first and has the same name; if inactive ones counted, the centre found
  // would be (270, 480).
  hidden.gameObject().SetActive(false);
  Image& shown = MakeImage(canvas.transform(), "Play", {0, 1}, {200, -300}, {100, 100});
  shown.gameObject().AddComponent<Button>();
  MakeImage(canvas.transform(), "Home", {0.5f, 0.5f}, {0, 0}, {100, 100});  // not a button

  glm::vec2 c;
  ASSERT_TRUE(ui.FindButton("Play", c));
  // Anchored to the top left corner, the offset (200, -300) is 200 units right and 300 down, which
  // is (100, 150) in pixels.
  EXPECT_NEAR(c.x, 100.0f, 1e-3f);
  EXPECT_NEAR(c.y, 150.0f, 1e-3f);
  EXPECT_FALSE(ui.FindButton("Home", c));
  EXPECT_FALSE(ui.FindButton("play", c));  // names are exact

  // Script coordinates: canvas reference units from the top left.
  const glm::vec2 px = UISystem::CanvasToScreen({200, 300});
  EXPECT_NEAR(px.x, 100.0f, 1e-4f);
  EXPECT_NEAR(px.y, 150.0f, 1e-4f);
  EXPECT_NEAR(UISystem::ScreenToCanvas({540, 960}).y, 1920.0f, 1e-3f);
}

TEST_F(CanvasTest, SteadyFrameRebuildsTheSameDrawList) {
  Canvas& canvas = MakeCanvas();
  MakeImage(canvas.transform(), "a", {0.5f, 0.5f}, {0, 0}, {100, 100}).sprite = Sprite::RoundedRect(20);
  MakeImage(canvas.transform(), "b", {0.5f, 0.5f}, {0, 300}, {100, 100}).sprite = Sprite::Icon(SpriteShape::Star);
  world.Frame();
  // A copy, because the list is rebuilt by later frames and a reference would compare it with
  // itself.
  const std::vector<CanvasVertex> first = ui.drawList().vertices;
  const std::size_t textures = sprites::CachedCount();
  world.Frames(3);
  ASSERT_EQ(ui.drawList().vertices.size(), first.size());
  for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(ui.drawList().vertices[i].x, first[i].x);
  EXPECT_EQ(sprites::CachedCount(), textures);

  // With building switched off, a frame leaves the list empty instead of keeping the previous one.
  ui.buildDrawList = false;
  world.Frame();
  EXPECT_TRUE(ui.drawList().vertices.empty());
}

}  // namespace
}  // namespace tr::test
