// The grid places its active children in rows of cells across the node's
// width, and the fitter grows the node to the rows they need.
#include <gtest/gtest.h>

#include "engine/ui/LayoutGroups.h"
#include "tests/engine/ui/UiFixture.h"

namespace tr::test {
namespace {

class LayoutGroupsTest : public UiTest {};

TEST_F(LayoutGroupsTest, CellsFillRowsAcrossTheWidthAndTheFitterGrowsTheNode) {
  Canvas& canvas = MakeCanvas();
  RectTransform& node = MakeRect(canvas.transform(), "Content", {0.5f, 1.0f}, {0.0f, 0.0f}, {600.0f, 10.0f});
  node.SetPivot({0.5f, 1.0f});
  auto& grid = node.gameObject().AddComponent<GridLayoutGroup>();
  grid.cellSize = {200.0f, 100.0f};
  grid.spacing = {40.0f, 20.0f};
  grid.paddingTop = 10.0f;
  grid.childAlignment = GridAlignment::UpperCenter;
  node.gameObject().AddComponent<ContentSizeFitter>().verticalFit = ContentSizeFitter::FitMode::MinSize;
  RectTransform* cells[5];
  for (auto& c : cells) c = CreateUIObject("Cell", &node.transform()).GetComponent<RectTransform>();
  cells[4]->gameObject().SetActive(false);  // inactive children take no cell
  world.Frame();

  // 600 units hold two columns of 200 with 40 between (three need 680): a
  // row of 440, centred, so the first column starts 80 in.
  EXPECT_EQ(grid.ColumnsFor(600.0f), 2);
  EXPECT_EQ(grid.ColumnsFor(680.0f), 3);
  const struct {
    int cell;
    glm::vec2 position;
  } expected[] = {{0, {80.0f, -10.0f}}, {1, {320.0f, -10.0f}}, {2, {80.0f, -130.0f}}, {3, {320.0f, -130.0f}}};
  for (const auto& e : expected) {
    SCOPED_TRACE(e.cell);
    EXPECT_EQ(cells[e.cell]->anchoredPosition(), e.position);
    EXPECT_EQ(cells[e.cell]->sizeDelta(), grid.cellSize);
  }
  // Two rows: 10 + 100 + 20 + 100.
  EXPECT_FLOAT_EQ(node.rect().height, 230.0f);

  cells[4]->gameObject().SetActive(true);
  world.Frame();
  EXPECT_EQ(cells[4]->anchoredPosition(), glm::vec2(80.0f, -250.0f));
  EXPECT_FLOAT_EQ(node.rect().height, 350.0f);
}

TEST_F(LayoutGroupsTest, ANarrowNodeStillHasOneColumn) {
  GridLayoutGroup& grid = CreateUIObject("Grid").AddComponent<GridLayoutGroup>();
  grid.cellSize = {300.0f, 50.0f};
  grid.spacing = {10.0f, 10.0f};
  EXPECT_EQ(grid.ColumnsFor(100.0f), 1);
  EXPECT_EQ(grid.ColumnsFor(0.0f), 1);
  EXPECT_EQ(grid.ColumnsFor(610.0f), 2);
  grid.cellSize = {0.0f, 50.0f};
  grid.spacing = {0.0f, 0.0f};
  EXPECT_EQ(grid.ColumnsFor(500.0f), 1) << "a zero step must not divide by zero";
}

}  // namespace
}  // namespace tr::test
