// Pointer event delivery: button clicks, press looks, scroll drags and the
// handler lookup through ancestors.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

namespace tr::test {
namespace {

using PointerEventsTest = UiTest;

struct Counter {
  int count = 0;
  void Attach(Event<>& e) {
    e.Add([this] { ++count; });
  }
};

// Records the pointer events an element receives, in order.
class Recorder final : public Component,
                       public IPointerDownHandler,
                       public IPointerUpHandler,
                       public IPointerClickHandler {
 public:
  std::vector<std::string> events;
  void OnPointerDown(const PointerEventData&) override { events.push_back("down"); }
  void OnPointerUp(const PointerEventData&) override { events.push_back("up"); }
  void OnPointerClick(const PointerEventData&) override { events.push_back("click"); }
};

TEST_F(PointerEventsTest, ButtonClicksOnlyWhenDownAndUpAreOnIt) {
  Canvas& canvas = MakeCanvas();
  Image& a = MakeImage(canvas.transform(), "A", {0.5f, 0.5f}, {-200, 0}, {200, 200});
  Image& b = MakeImage(canvas.transform(), "B", {0.5f, 0.5f}, {200, 0}, {200, 200});
  Counter ca, cb;
  ca.Attach(a.gameObject().AddComponent<Button>().onClick);
  cb.Attach(b.gameObject().AddComponent<Button>().onClick);
  const glm::vec2 onA{170, 480}, onB{370, 480}, outside{270, 800};

  Tap(onA);
  EXPECT_EQ(ca.count, 1);
  EXPECT_EQ(cb.count, 0);

  Press(onA);
  Release(onB);  // down on A, up on B
  Press(onA);
  Release(outside);
  Press(outside);
  Release(onA);
  EXPECT_EQ(ca.count, 1);
  EXPECT_EQ(cb.count, 0);

  // Wandering off and back before release still clicks: there is no drag
  // handler to take the pointer.
  Press(onB);
  Move(outside);
  Release(onB);
  EXPECT_EQ(cb.count, 1);
}

TEST_F(PointerEventsTest, ButtonsThatCannotBeUsedDoNotClick) {
  Canvas& canvas = MakeCanvas();
  Image& img = MakeImage(canvas.transform(), "Play", {0.5f, 0.5f}, {0, 0}, {200, 200});
  Button& button = img.gameObject().AddComponent<Button>();
  Counter clicks;
  clicks.Attach(button.onClick);
  const glm::vec2 c{270, 480};

  button.interactable = false;
  Tap(c);
  EXPECT_EQ(clicks.count, 0);
  EXPECT_EQ(img.tint(), button.colors.disabled);

  button.interactable = true;
  CanvasGroup& group = canvas.gameObject().AddComponent<CanvasGroup>();
  group.interactable = false;
  Tap(c);
  EXPECT_EQ(clicks.count, 0);
  group.interactable = true;
  Tap(c);
  EXPECT_EQ(clicks.count, 1);
}

TEST_F(PointerEventsTest, PressLooksTintTheTargetAndScaleAboutThePivot) {
  Canvas& canvas = MakeCanvas();
  Image& img = MakeImage(canvas.transform(), "Play", {0.5f, 0.5f}, {0, 0}, {200, 200});
  img.color = {1.0f, 0.5f, 0.0f, 1.0f};
  Button& button = img.gameObject().AddComponent<Button>();
  const glm::vec2 c{270, 480};
  Press(c);
  world.Frames(10);
  EXPECT_TRUE(button.isPressed());
  EXPECT_EQ(img.tint(), button.colors.pressed);
  EXPECT_EQ(img.color, glm::vec4(1.0f, 0.5f, 0.0f, 1.0f));  // the colour itself stays
  EXPECT_EQ(ui.drawList().vertices[0].r, 199);              // 0.78 of 255
  // Drawn smaller about its centre while held.
  const auto& v = ui.drawList().vertices;
  EXPECT_NEAR(v[1].x - v[0].x, 100.0f * button.pressedScale, 0.5f);
  EXPECT_NEAR((v[0].x + v[1].x) * 0.5f, 270.0f, 1e-3f);
  Release(c);
  world.Frames(10);
  EXPECT_EQ(img.tint(), button.colors.normal);
  EXPECT_NEAR(ui.drawList().vertices[1].x - ui.drawList().vertices[0].x, 100.0f, 1e-3f);
}

TEST_F(PointerEventsTest, EventsGoToTheNearestAncestorThatHandlesThem) {
  Canvas& canvas = MakeCanvas();
  Image& panel = MakeImage(canvas.transform(), "panel", {0.5f, 0.5f}, {0, 0}, {400, 400});
  Recorder& rec = panel.gameObject().AddComponent<Recorder>();
  Image& label = MakeImage(panel.transform(), "label", {0.5f, 0.5f}, {0, 0}, {100, 100});
  Tap({270, 480});  // hits the label, handled by the panel
  EXPECT_EQ(rec.events, (std::vector<std::string>{"down", "up", "click"}));
  rec.events.clear();
  label.gameObject().AddComponent<Recorder>();
  Tap({270, 480});
  EXPECT_TRUE(rec.events.empty());  // the label now takes them itself
  rec.SetEnabled(false);
  Tap({270, 400});  // on the panel, but its handler is disabled
  EXPECT_TRUE(rec.events.empty());
}

class ScrollTest : public UiTest {
 protected:
  // A 600 x 400 unit viewport (300 x 200 px, centred) over a 600 x 1200
  // content column anchored to its top, with a button in the first row.
  ScrollTest() {
    Canvas& canvas = MakeCanvas();
    Image& viewImage = MakeImage(canvas.transform(), "view", {0.5f, 0.5f}, {0, 0}, {600, 400});
    scroll = &viewImage.gameObject().AddComponent<ScrollRect>();
    content = CreateUIObject("content", &viewImage.transform()).GetComponent<RectTransform>();
    content->SetAnchors({0, 1}, {1, 1});
    content->SetPivot({0.5f, 1});
    content->SetSizeDelta({0, 1200});
    content->SetAnchoredPosition({0, 0});
    scroll->content = content;
    Image& row = MakeImage(content->transform(), "Row", {0.5f, 1}, {0, -50}, {600, 100});
    counter.Attach(row.gameObject().AddComponent<Button>().onClick);
    counter.Attach(scroll->onBeginDrag);
    begins.Attach(scroll->onBeginDrag);
    ends.Attach(scroll->onEndDrag);
  }
  ScrollRect* scroll;
  RectTransform* content;
  Counter counter;  // row clicks plus drag begins
  Counter begins, ends;
};

TEST_F(ScrollTest, DragMovesContentWithBeginAndEndEvents) {
  Press({270, 480});
  Move({270, 475});  // under the threshold
  EXPECT_EQ(begins.count, 0);
  Move({270, 470});  // 10 px: the drag begins here
  EXPECT_EQ(begins.count, 1);
  EXPECT_TRUE(scroll->isDragging());
  Move({270, 430});
  Move({265, 380});  // sideways movement is ignored by a vertical scroll
  EXPECT_NEAR(content->anchoredPosition().y, 180.0f, 1e-3f);  // 90 px up = 180 units
  EXPECT_NEAR(content->anchoredPosition().x, 0.0f, 1e-3f);
  Release({265, 380});
  EXPECT_EQ(ends.count, 1);
  EXPECT_EQ(begins.count, 1);
  EXPECT_FALSE(scroll->isDragging());
  world.Frames(5);  // no inertia by default
  EXPECT_NEAR(content->anchoredPosition().y, 180.0f, 1e-3f);
}

TEST_F(ScrollTest, ClampedContentStaysOverTheViewport) {
  Press({270, 480});
  Move({270, 500});
  Move({270, 600});  // dragging down past the top
  EXPECT_NEAR(content->anchoredPosition().y, 0.0f, 1e-3f);
  Move({270, -400});  // far up: at most 1200 - 400 units
  EXPECT_NEAR(content->anchoredPosition().y, 800.0f, 1e-2f);
  Release({270, -400});
  EXPECT_NEAR(scroll->normalizedPosition().y, 0.0f, 1e-4f);  // the bottom end shows
  scroll->SetNormalizedPosition({0.0f, 1.0f});
  EXPECT_NEAR(content->anchoredPosition().y, 0.0f, 1e-2f);
}

TEST_F(ScrollTest, DraggingFromAButtonScrollsInsteadOfClicking) {
  const glm::vec2 onRow{270, 395};  // first row: top 20 px of the view
  Tap(onRow);
  EXPECT_EQ(counter.count, 1);  // a plain tap clicks the row
  Press(onRow);
  Move(onRow + glm::vec2(0, 30));
  Move(onRow);  // back over the button before release
  Release(onRow);
  EXPECT_EQ(begins.count, 1);
  EXPECT_EQ(counter.count, 2);  // the drag begin, but no second click
}

TEST_F(ScrollTest, InertiaKeepsMovingAfterReleaseWhenEnabled) {
  scroll->inertia = true;
  Press({270, 480});
  for (int y = 470; y >= 330; y -= 20) Move({270, static_cast<float>(y)});
  Release({270, 330});
  const float released = content->anchoredPosition().y;
  world.Frames(30);
  const float later = content->anchoredPosition().y;
  EXPECT_GT(later, released + 20.0f);
  world.Frames(600);
  EXPECT_NEAR(scroll->velocity().y, 0.0f, 1e-3f);
  EXPECT_LE(content->anchoredPosition().y, 800.0f + 1e-2f);
}

}  // namespace
}  // namespace tr::test
