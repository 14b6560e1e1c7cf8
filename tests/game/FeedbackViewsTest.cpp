// The feedback views, stepped by the real engine with the animation system
// (particles) at 1/60 s a frame.
#include <gtest/gtest.h>

#include "engine/animation/AnimationSystem.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/TextMesh.h"
#include "game/match/FeedbackViews.h"
#include "game/match/PopUpPointView.h"
#include "game/scene/StoreParts.h"
#include "tests/support/TestWorld.h"

namespace {

void ExpectColor(const glm::vec4& a, const glm::vec4& b) {
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(a[i], b[i], 1e-5f) << "channel " << i;
}

class FeedbackViewsTest : public ::testing::Test {
 protected:
  FeedbackViewsTest() {
    if (world.engine().GetSystem<tr::AnimationSystem>() == nullptr) world.engine().AddSystem(animation);
  }

  // A short burst: it has stopped about 0.25 s after it was played.
  static tr::ParticleSystem& Burst(tr::GameObject& obj) {
    auto& ps = obj.AddComponent<tr::ParticleSystem>();
    ps.playOnAwake = false;
    ps.duration = 0.1f;
    ps.startLifetime = 0.1f;
    ps.bursts = {{0.0f, 5}};
    return ps;
  }

  tr::Scene& scene() { return world.scene(); }

  tr::test::TestWorld world;
  tr::AnimationSystem animation;
};

TEST_F(FeedbackViewsTest, ShaderRingMapsTheFillToAngleAndColour) {
  tr::GameObject& obj = scene().CreateGameObject("Ring");
  auto& sprite = obj.AddComponent<tr::SpriteRenderer>();
  auto& bind = obj.AddComponent<BindCircleForShader>();
  bind.circle = sprite;
  bind.start = {1.0f, 0.0f, 0.0f, 1.0f};
  bind.end = {0.0f, 0.0f, 1.0f, 0.5f};
  struct Case {
    float fill, angle;
    glm::vec4 color;
  };
  const Case cases[] = {
      {0.5f, 0.0f, {0.5f, 0.0f, 0.5f, 0.75f}},
      {0.0f, -3.14f, {1.0f, 0.0f, 0.0f, 1.0f}},
      {1.0f, 3.14f, {0.0f, 0.0f, 1.0f, 0.5f}},
      {1.7f, 3.14f, {0.0f, 0.0f, 1.0f, 0.5f}},  // out of range: held at the ends
      {-0.2f, -3.14f, {1.0f, 0.0f, 0.0f, 1.0f}},
  };
  const tr::Material& material = sprite.material();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fill);
    bind.fillAmount = c.fill;
    bind.Apply();  // shows at once, before any frame
    EXPECT_FLOAT_EQ(material.GetFloat("_Angle"), c.angle);
    ExpectColor(material.GetColor("_Color"), c.color);
  }
  // Every frame it follows fillAmount by itself too.
  bind.fillAmount = 0.5f;
  world.Frame();
  EXPECT_FLOAT_EQ(material.GetFloat("_Angle"), 0.0f);

  // One colour at both ends stays exactly that colour at any fill.
  bind.start = bind.end = {0.2f, 0.4f, 0.6f, 1.0f};
  bind.fillAmount = 0.37f;
  bind.Apply();
  EXPECT_EQ(material.GetColor("_Color"), bind.start);
}

TEST_F(FeedbackViewsTest, CanvasRingFollowsItsScrollbarAndNeverVanishes) {
  tr::GameObject& obj = tr::CreateUIObject("Ring");
  auto& image = obj.AddComponent<tr::Image>();
  auto& bar = obj.AddComponent<Scrollbar>();
  auto& bind = obj.AddComponent<BindCircleForImage>();
  bind.CircleImage = image;
  bind.start = {0.2f, 0.8f, 0.2f, 1.0f};
  bind.end = {0.9f, 0.1f, 0.1f, 1.0f};

  bar.value = 0.0f;
  world.Frame();
  EXPECT_EQ(image.type, tr::ImageType::Filled);
  EXPECT_EQ(image.fillMethod, tr::FillMethod::Radial360);
  EXPECT_EQ(image.fillOrigin, tr::FillOrigin::Bottom);
  EXPECT_FLOAT_EQ(image.fillAmount, 0.001f);  // a sliver still shows
  ExpectColor(image.color, bind.start);

  bar.value = 0.25f;
  world.Frame();
  EXPECT_FLOAT_EQ(image.fillAmount, 0.25f);
  ExpectColor(bind.current, {0.375f, 0.625f, 0.175f, 1.0f});
  ExpectColor(image.color, bind.current);
}

TEST_F(FeedbackViewsTest, ParticleEffectsPlaysItsSystemsAndSwitchesOffWhenAllHaveStopped) {
  // Two systems played together, one lasting longer.
  tr::GameObject& group = scene().CreateGameObject("Sparkles");
  group.SetActive(false);
  tr::GameObject& a = scene().CreateGameObject("A", &group.transform());
  tr::GameObject& b = scene().CreateGameObject("B", &group.transform());
  auto& effects = group.AddComponent<ParticleEffects>();
  effects.ps = {Burst(a), Burst(b)};
  b.GetComponent<tr::ParticleSystem>()->startLifetime = 0.6f;

  for (int showing = 0; showing < 2; ++showing) {
    SCOPED_TRACE(showing);
    group.SetActive(true);  // the second time: back from a pool, both play again
    world.Frame();
    EXPECT_TRUE(group.activeSelf()) << "playing from its first frame";
    world.Frames(20);
    EXPECT_TRUE(group.activeSelf()) << "B still has particles";
    EXPECT_FALSE(effects.isToDisable);
    world.Frames(30);
    EXPECT_FALSE(group.activeSelf());
    EXPECT_TRUE(effects.isToDisable);
  }
}

// A pop-up whose text would reach past the screen's edge moves in until it
// is whole on screen; one that fits stays where it was put; one wider than
// the screen is centred.
TEST_F(FeedbackViewsTest, PricePopUpKeepsItsWholeTextOnScreen) {
  tr::GameObject& camObj = scene().CreateGameObject("Camera");
  camObj.transform().SetPosition({0.0f, 0.0f, -10.0f});  // looking along +z
  tr::Camera& cam = camObj.AddComponent<tr::Camera>();
  tr::Camera::SetMain(&cam);
  struct Case {
    float poolX;
    const char* text;
    bool moves;
  };
  const Case cases[] = {
      {3.2f, "PURCHASED $1,234.56", true},
      {-3.2f, "PURCHASED $1,234.56", true},
      {0.2f, "$12.5", false},
      {1.0f, "PURCHASED $1,234.56 PURCHASED $1,234.56", true},
  };
  const float screen = static_cast<float>(tr::Screen::width);
  for (const Case& c : cases) {
    tr::GameObject& pool = scene().CreateGameObject("PopUps");
    pool.transform().SetPosition({c.poolX, 0.0f, 0.0f});
    tr::GameObject& obj = scene().CreateGameObject("PopUp", &pool.transform());
    auto& text = obj.AddComponent<tr::TextMesh>(c.text);
    text.characterSize = 0.3f;
    text.faceCamera = true;
    auto& view = obj.AddComponent<PopUpPointView>();
    view.text = text;
    world.Frame();
    const glm::vec3 at = obj.transform().position();
    EXPECT_EQ(glm::length(at - pool.transform().position()) > 0.01f, c.moves) << c.text << " at " << c.poolX;
    const float half = text.layout().width * text.shownCharacterSize() / tr::TextMesh::kRasterSize * 0.5f;
    const float a = cam.WorldToScreenPoint(at - cam.transform().right() * half).x;
    const float b = cam.WorldToScreenPoint(at + cam.transform().right() * half).x;
    if (b - a < screen) {
      EXPECT_GE(std::min(a, b), 0.0f) << c.text << " at " << c.poolX;
      EXPECT_LE(std::max(a, b), screen) << c.text << " at " << c.poolX;
    } else {
      EXPECT_NEAR((a + b) * 0.5f, screen * 0.5f, 1.0f) << c.text;
    }
    tr::Destroy(pool);
  }
}

// A pop-up that takes a new amount while it shows starts its rise again
// at full size and fully opaque: no pop-in from a third of its size.
TEST_F(FeedbackViewsTest, RefreshedPricePopUpShowsAtFullSizeAtOnce) {
  tr::GameObject& popUp = tr::Instantiate(MakePricePopUpTemplate(), nullptr);
  auto* view = popUp.GetComponent<PopUpPointView>();
  ASSERT_NE(view, nullptr);
  popUp.SetActive(true);
  world.Seconds(0.5);
  const float risen = popUp.transform().localPosition().y;
  ASSERT_GT(risen, 0.3f);
  view->SetText("$20.5");
  view->Refresh();
  world.Frame();
  EXPECT_TRUE(popUp.activeSelf());
  EXPECT_NEAR(popUp.transform().localScale().x, 1.0f, 0.05f);
  EXPECT_LT(popUp.transform().localPosition().y, risen * 0.5f) << "its rise starts over";
  EXPECT_FLOAT_EQ(view->text->GetAlpha(), 1.0f);
  EXPECT_EQ(view->GetText(), "$20.5");
}

}  // namespace
