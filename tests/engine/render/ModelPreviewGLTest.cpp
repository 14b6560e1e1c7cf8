// A model preview drawn offscreen into its texture and shown on the screen
// canvas: the model's colour where it stands, upright, and transparent
// around it.
#include <optional>

#include <gtest/gtest.h>

#include "engine/core/Screen.h"
#include "engine/platform/Platform.h"
#include "engine/render/ModelPreview.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/ModelImage.h"
#include "engine/ui/RectTransform.h"
#include "tests/engine/render/RenderTestSupport.h"
#include "tests/support/TestWorld.h"

namespace tr {
namespace {

// Builds a one-model UI scene on the shared GL device, renders a single frame and reads back two
// pixels on the centre column. Red above and blue below shows at once that the preview was drawn,
// is upright and lets the background through.
constexpr int kSize = 96;

TEST(ModelPreviewGLTest, TheModelShowsUprightOnTheCanvasOverTheClearColour) {
  std::string why;
  Platform* platform = test::SharedGL(&why);
  // Skipping returns here, before any global screen or render setting is changed.
  if (platform == nullptr) GTEST_SKIP() << why;
  Screen::width = Screen::height = kSize;
  RenderSettings::Reset();
  // The test adds no camera of its own, so this blue is the expected background.
  RenderSettings::fallbackClearColor = {0, 0, 1, 1};
  {
    // The inner scope destroys the world before the globals are reset below.
    test::TestWorld world(EngineSystemsConfig{.ui = true, .renderDevice = &platform->device()});
    GameObject& canvas = CreateUIObject("Canvas");
    canvas.AddComponent<Canvas>();
    GameObject& view = CreateUIObject("Model", &canvas.transform());
    view.GetComponent<RectTransform>()->Stretch();
    ShowModel(view, Mesh::Box(), Material::Create("Unlit", {1, 0, 0, 1}), 64);
    auto& preview = *view.GetComponent<ModelPreview>();
    preview.degreesPerSecond = 0.0f;
    preview.pitch = 0.0f;
    // The unit box spans y -0.5 to 0.5, so its bottom is 0.4 above this point.
    preview.target = {0.0f, -0.9f, 0.0f};  // the box stands above the point looked at
    world.Frame();
    std::vector<std::uint8_t> rgb;
    int w = 0, h = 0;
    ASSERT_TRUE(world.systems().render()->CaptureRGB(rgb, w, h));
    // Rows count from the top: 24 and 84 of 96, so a flipped texture would swap the colours.
    const test::Rgb upper = test::PixelAt(rgb, kSize, kSize / 2, kSize / 4);
    const test::Rgb lower = test::PixelAt(rgb, kSize, kSize / 2, kSize * 7 / 8);
    EXPECT_GT(upper.r, 200) << "the box in the upper half";
    EXPECT_LT(upper.b, 50);
    EXPECT_LT(lower.r, 50) << "the clear colour through the transparent texture below it";
    EXPECT_GT(lower.b, 200);
    EXPECT_EQ(world.systems().render()->stats().previews, 1);
  }
  Screen::Reset();
  RenderSettings::Reset();
}

}  // namespace
}  // namespace tr
