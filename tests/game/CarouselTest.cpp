// The snapping carousel on a bare canvas: 540 x 960 pixels, canvas scale
// 0.5, so an entry 200 canvas units from the centre is 100 pixels away.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "game/economy/ScrollSnapLayoutGroup.h"
#include "tests/support/TestWorld.h"

namespace {
using namespace tr;

// Screen state is global, so it is reset both before and after each test. Make builds a carousel,
// and Listen records the names of the selected entries in order.
class CarouselTest : public ::testing::Test {
 protected:
  CarouselTest() { Screen::Reset(); }
  ~CarouselTest() override { Screen::Reset(); }

  // `count` entries "e0".. at `spacing`; the layout starts with the content
  // at `start` (canvas units along x).
  ScrollSnapLayoutGroup& Make(int count, float spacing, float start = 0.0f) {
    GameObject& canvas = CreateUIObject("Canvas");
    canvas.AddComponent<Canvas>();
    canvas.AddComponent<CanvasScaler>();
    GameObject& obj = CreateUIObject("Carousel", &canvas.transform());
    // Kept inactive while it is put together, so that the layout first runs on activation, with
    // the spacing, sizes, entries and start position in place.
    obj.SetActive(false);
    obj.AddComponent<Image>();
    obj.AddComponent<ScrollRect>();
    auto& slg = obj.AddComponent<ScrollSnapLayoutGroup>();
    // Has to come before the entries, which are created as children of the panel it makes.
    slg.CreateAllPanels();
    slg.spacing = spacing;
    slg.selectedSize = 2.0f;
    slg.deselectedSize = 0.5f;
    for (int i = 0; i < count; ++i)
      CreateUIObject("e" + std::to_string(i), &slg.scrollPanel->transform())
          .GetComponent<RectTransform>()
          ->SetSizeDelta(glm::vec2(100.0f));
    slg.initialPos = {start, 0.0f, 0.0f};
    obj.SetActive(true);
    return slg;
  }
  static GameObject& Entry(ScrollSnapLayoutGroup& slg, int i) { return *slg.items.at(static_cast<std::size_t>(i)); }
  static float ContentX(ScrollSnapLayoutGroup& slg) { return slg.scrollPanel->anchoredPosition().x; }
  void Listen(ScrollSnapLayoutGroup& slg) {
    slg.OnSelect.Add([this](GameObject& item) { selected.push_back(item.name()); });
  }

  test::TestWorld world{{.ui = true}};
  std::vector<std::string> selected;
};

// With a single entry the layout never counts as initialised, so scale, position and selection
// stay untouched.
TEST_F(CarouselTest, OneEntryIsNeitherSnappedScaledNorSelected) {
  ScrollSnapLayoutGroup& slg = Make(1, 200.0f, 30.0f);
  Listen(slg);
  world.Frames(10);
  EXPECT_FALSE(slg.initializeDone);
  EXPECT_EQ(Entry(slg, 0).transform().localScale(), glm::vec3(1.0f));
  EXPECT_FLOAT_EQ(ContentX(slg), 30.0f);
  EXPECT_TRUE(selected.empty());
}

// With the content at -100 the entries lie 100 units to the left and right of the centre. Both
// count as nearest; they are handled in index order, so the second has the last word.
TEST_F(CarouselTest, ATieSelectsBothInIndexOrderAndTheLaterStaysCentred) {
  ScrollSnapLayoutGroup& slg = Make(2, 200.0f, -100.0f);
  Listen(slg);
  slg.isDragging = true;  // the snap would break the tie in the next frame
  world.Frame();
  EXPECT_EQ(selected, (std::vector<std::string>{"e0", "e1"}));
  EXPECT_EQ(slg.CURRENT_ITEM_IND, 1);
}

// At most one entry is hidden per frame, because hiding one ends the pass over the entries: e4
// goes in the first frame and e5 in the second.
TEST_F(CarouselTest, HidingAnEntryBeyondTheEdgeEndsThatFrame) {
  // Entry k sits 100 k pixels right of the centre (270): e3 at 570 is within
  // the 50-pixel margin, e4 at 670 is beyond it.
  ScrollSnapLayoutGroup& slg = Make(6, 200.0f);
  world.Frame();
  EXPECT_FALSE(Entry(slg, 4).activeSelf());
  EXPECT_TRUE(Entry(slg, 3).activeSelf());
  EXPECT_LT(Entry(slg, 3).transform().localScale().x, 1.0f) << "entries before the hidden one are scaled";
  EXPECT_EQ(Entry(slg, 5).transform().localScale(), glm::vec3(1.0f)) << "entries after it wait";
  world.Frame();
  EXPECT_FALSE(Entry(slg, 5).activeSelf());
  // Dragged back into view, an entry comes on again.
  slg.isDragging = true;
  // e4 lies at 800 units, so the content at -600 puts it 200 units or 100 pixels right of the
  // centre, back in view.
  slg.scrollPanel->SetAnchoredPosition({-600.0f, 0.0f});
  world.Frame();
  EXPECT_TRUE(Entry(slg, 4).activeSelf());
}

TEST_F(CarouselTest, WithoutAListenerNothingIsSelectedAndTheFirstListenerHearsTheCentredEntry) {
  ScrollSnapLayoutGroup& slg = Make(3, 200.0f, -200.0f);
  world.Frames(5);
  // The centred index is tracked without a listener, but the selection itself waits until somebody
  // listens.
  EXPECT_FALSE(slg.selectedObject);
  EXPECT_EQ(slg.CURRENT_ITEM_IND, 1);
  Listen(slg);
  world.Frame();
  EXPECT_EQ(selected, (std::vector<std::string>{"e1"}));
  world.Frames(5);
  EXPECT_EQ(selected.size(), 1u) << "once per newly centred entry";
}

// Entry 2 lies at twice the spacing, and the content must move the opposite way to centre it. At a
// spacing of 200 the content is left at -390, 10 units off, and settles at -400; a negative
// spacing mirrors this.
TEST_F(CarouselTest, SnapTargetFollowsTheSignOfTheSpacing) {
  struct Case {
    float spacing, dragTo, target;
  };
  for (const Case c : {Case{200.0f, -390.0f, -400.0f}, Case{-200.0f, 390.0f, 400.0f}}) {
    SCOPED_TRACE(c.spacing);
    ScrollSnapLayoutGroup& slg = Make(4, c.spacing);
    slg.scrollPanel->SetAnchoredPosition({c.dragTo, 0.0f});
    world.Seconds(1.0);
    EXPECT_EQ(slg.minItemNum, 2);
    EXPECT_NEAR(ContentX(slg), c.target, 0.01f);
    // Removes the whole canvas, and the frame after it lets that happen, so the next case starts
    // without a second carousel.
    Destroy(slg.gameObject().transform().parent()->gameObject());
    world.Frame();
  }
}

TEST_F(CarouselTest, ADestroyedEntryStopsTheSnapUntilTheLayoutIsRebuilt) {
  ScrollSnapLayoutGroup& slg = Make(3, 200.0f);
  // Here e1 is the nearest entry, 50 units off, so the snap is heading for the very entry that is
  // destroyed.
  slg.scrollPanel->SetAnchoredPosition({-150.0f, 0.0f});
  Destroy(Entry(slg, 1));
  world.Frame();  // the entry goes at the end of this frame
  const float stopped = ContentX(slg);
  world.Frames(10);
  EXPECT_FALSE(slg.initializeDone);
  EXPECT_FLOAT_EQ(ContentX(slg), stopped);
  slg.Initialize();  // the two left are laid out again
  world.Seconds(1.0);
  EXPECT_TRUE(slg.initializeDone);
  // The content is back at its start position of 0 with the first entry centred, although it had
  // stopped closer to the second entry's place at -200.
  EXPECT_NEAR(ContentX(slg), 0.0f, 0.01f);
}

// In one frame of 0.025 s the snap covers the whole way from -230 to -200 without overshooting,
// while the scale covers a quarter of its way, from 1 to 1.25.
TEST_F(CarouselTest, ASlowFrameJumpsStraightToTheTarget) {
  ScrollSnapLayoutGroup& slg = Make(3, 200.0f);
  slg.scrollPanel->SetAnchoredPosition({-230.0f, 0.0f});
  world.engine().Frame(0.025);
  EXPECT_FLOAT_EQ(ContentX(slg), -200.0f);
  EXPECT_FLOAT_EQ(Entry(slg, 1).transform().localScale().x, 1.0f + (2.0f - 1.0f) * 0.25f);
}

TEST_F(CarouselTest, StepMovesOneEntryAndStopsAtTheEnds) {
  ScrollSnapLayoutGroup& slg = Make(3, 200.0f);
  world.Frame();
  struct Case {
    int step, centred;
  };
  // Run in sequence on one carousel: the third step finds no entry after 2 and stays there, and
  // the step of -5 from entry 1 stops at 0.
  for (const Case c : {Case{1, 1}, Case{1, 2}, Case{1, 2}, Case{-1, 1}, Case{-5, 0}}) {
    const int step = c.step, centred = c.centred;
    slg.Step(step);
    world.Seconds(0.5);
    EXPECT_EQ(slg.CURRENT_ITEM_IND, centred) << "after a step of " << step;
    EXPECT_NEAR(ContentX(slg), -200.0f * static_cast<float>(centred), 0.01f);
  }
}

}  // namespace
