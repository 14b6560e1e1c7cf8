// The render and canvas helpers of GameBehaviour.
#include <gtest/gtest.h>

#include "engine/core/Screen.h"
#include "engine/render/Material.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "game/utilities/GameBehaviour.h"
#include "tests/support/TestWorld.h"

namespace {
using namespace tr;

// Checks that one call turns a plain lit material into a blended one: blend settings, depth
// writing, keywords and queue all have to change together.
TEST(GameBehaviourTest, AlphaRendererModeMakesALitMaterialFadeable) {
  test::TestWorld world;
  MaterialPtr m = Material::Create("Lit");
  // Switched on first, so finding it off afterwards shows that the call cleared it.
  m->EnableKeyword("_ALPHATEST_ON");
  GameBehaviour::SetAlphaRendererMode(*m);
  EXPECT_EQ(m->GetFloat("_Mode"), 2.0f);
  EXPECT_EQ(m->GetInt("_SrcBlend"), 5);
  EXPECT_EQ(m->GetInt("_DstBlend"), 10);
  EXPECT_EQ(m->GetInt("_ZWrite"), 0);
  EXPECT_FALSE(m->IsKeywordEnabled("_ALPHATEST_ON"));
  EXPECT_TRUE(m->IsKeywordEnabled("_ALPHABLEND_ON"));
  EXPECT_FALSE(m->IsKeywordEnabled("_ALPHAPREMULTIPLY_ON"));
  EXPECT_EQ(m->renderQueue, 3000);
  EXPECT_TRUE(m->transparent());
}

TEST(GameBehaviourTest, PointerOverUiOnlyWhereAnElementOfThatCanvasTakesRaycasts) {
  test::TestWorld world{{.ui = true}};
  Screen::Reset();
  auto makeCanvas = [](const char* name) -> Canvas& {
    GameObject& obj = CreateUIObject(name);
    obj.AddComponent<CanvasScaler>();
    return obj.AddComponent<Canvas>();
  };
  Canvas& hud = makeCanvas("Hud");
  // Left without any elements, to show that a hit on one canvas does not count for another.
  Canvas& other = makeCanvas("Other");
  // A 200 x 200 button in the top left quarter of the 1080 x 1920 canvas.
  auto& rt = *CreateUIObject("Button", &hud.transform()).GetComponent<RectTransform>();
  // Both anchors sit in the top left corner and y points up here, so the position (200, -200) is
  // 200 right and 200 down. CanvasToScreen counts downward, which makes {200, 200} the same point.
  rt.SetAnchors({0, 1}, {0, 1});
  rt.SetSizeDelta({200, 200});
  rt.SetAnchoredPosition({200, -200});
  rt.gameObject().AddComponent<Image>();
  world.Frame();
  const glm::vec2 inside = UISystem::CanvasToScreen({200, 200});
  const glm::vec2 outside = UISystem::CanvasToScreen({800, 1500});
  EXPECT_TRUE(GameBehaviour::IsPointerOverUIObject(hud, inside));
  EXPECT_FALSE(GameBehaviour::IsPointerOverUIObject(hud, outside));
  // The very point that hit the button on the first canvas.
  EXPECT_FALSE(GameBehaviour::IsPointerOverUIObject(other, inside));
}

}  // namespace
