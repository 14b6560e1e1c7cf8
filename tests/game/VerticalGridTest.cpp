// The vertical grid's scene set-up and its jump to an entry.
#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroups.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "game/economy/VerticalScrollGridLayoutGroup.h"
#include "tests/support/TestWorld.h"

namespace {

TEST(VerticalScrollGridTest, SetUpMakesAGrowingContentNodeAndMoveToJumpsToTheEntry) {
  tr::test::TestWorld world{{.ui = true}};
  tr::GameObject& canvas = tr::CreateUIObject("Canvas");
  canvas.AddComponent<tr::Canvas>();
  tr::GameObject& view = tr::CreateUIObject("Grid", &canvas.transform());
  // A position other than zero, so that the check below can tell that the set-up resets it.
  view.transform().SetLocalPosition({30.0f, 40.0f, 0.0f});
  auto& grid = view.AddComponent<VerticalScrollGridLayoutGroup>();
  grid.CreateAllPanels();

  EXPECT_EQ(view.transform().localPosition(), glm::vec3(0.0f));
  // ASSERT, because the next line dereferences it.
  ASSERT_TRUE(grid.putItemsUnderThisObject);
  tr::GameObject& content = *grid.putItemsUnderThisObject;
  EXPECT_EQ(content.name(), "PutItemsUnderThisObject");
  const tr::RectTransform& rect = *content.GetComponent<tr::RectTransform>();
  // Anchors from 0 to 1 stretch the node over its parent, and the pivot at the top centre makes
  // added height extend downwards.
  EXPECT_EQ(rect.anchorMin(), glm::vec2(0.0f));
  EXPECT_EQ(rect.anchorMax(), glm::vec2(1.0f));
  EXPECT_EQ(rect.pivot(), glm::vec2(0.5f, 1.0f));
  ASSERT_NE(content.GetComponent<tr::GridLayoutGroup>(), nullptr);
  EXPECT_EQ(content.GetComponent<tr::GridLayoutGroup>()->childAlignment, tr::GridAlignment::UpperCenter);
  ASSERT_NE(content.GetComponent<tr::ContentSizeFitter>(), nullptr);
  EXPECT_EQ(content.GetComponent<tr::ContentSizeFitter>()->verticalFit, tr::ContentSizeFitter::FitMode::MinSize);
  const auto* scroll = view.GetComponent<tr::ScrollRect>();
  ASSERT_NE(scroll, nullptr);
  EXPECT_FALSE(scroll->horizontal);
  // Compares addresses: the scroll view has to move this very node.
  EXPECT_EQ(scroll->content.get(), &rect);
  EXPECT_EQ(view.GetComponent<tr::Image>()->color, glm::vec4(0.0f, 0.0f, 0.0f, 0.3f));

  // A second set-up keeps the content node it has.
  grid.CreateAllPanels();
  int nodes = 0;
  // The comparison adds 1 per match, so a second content node would show as 2.
  for (const tr::Transform* child : view.transform().children())
    nodes += child->gameObject().name() == "PutItemsUnderThisObject";
  EXPECT_EQ(nodes, 1);

  tr::GameObject& entry = tr::CreateUIObject("Entry", &content.transform());
  // Entry and content get different x values, 12 and 7, to show which one survives the jump.
  entry.transform().SetLocalPosition({12.0f, -480.0f, 0.0f});
  content.transform().SetLocalPosition({7.0f, 0.0f, 0.0f});
  grid.MoveTo(entry);
  // Only y follows the entry, with its sign turned: an entry 480 below the content's origin is
  // reached by raising the content by 480. The content keeps its own x of 7.
  EXPECT_EQ(content.transform().localPosition(), glm::vec3(7.0f, 480.0f, 0.0f));
}

}  // namespace
