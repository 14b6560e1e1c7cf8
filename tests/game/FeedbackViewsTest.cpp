// The match feedback views, stepped by the real engine with the animation
// system (particles and tweens) at 1/60 s a frame.
#include <gtest/gtest.h>

#include <vector>

#include "engine/animation/AnimationSystem.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/match/FeedbackViews.h"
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
  auto material = tr::Material::Create("Ring");
  auto& bind = scene().CreateGameObject("Ring").AddComponent<BindCircleForShader>();
  bind.CircleMaterial = material;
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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fill);
    bind.fillAmount = c.fill;
    world.Frame();
    EXPECT_FLOAT_EQ(material->GetFloat("_Angle"), c.angle);
    ExpectColor(material->GetColor("_Color"), c.color);
  }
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

TEST_F(FeedbackViewsTest, CelebrationSkipsATurnWhileEveryBurstPlays) {
  tr::GameObject& root = scene().CreateGameObject("Celebration");
  auto& celebration = root.AddComponent<CelebrationParticleSystem>();
  tr::GameObject& child = scene().CreateGameObject("Burst", &root.transform());
  tr::ParticleSystem& burst = Burst(child);
  burst.duration = 5.0f;  // still playing when the next turn comes
  child.SetActive(false);
  celebration.particleSystems = {burst};
  celebration.maxWaitForNextParticle = 0.5f;

  // 0.5 s of waiting, then the frame that plays.
  int frames = 0;
  while (!child.activeSelf() && frames < 60) {
    world.Frame();
    ++frames;
  }
  ASSERT_TRUE(child.activeSelf());
  EXPECT_NEAR(frames, 32, 1);  // time passes 1 after about 30 frames; the frame after plays
  EXPECT_FLOAT_EQ(celebration.time, 0.0f);
  const glm::vec3 spot = child.transform().localPosition();
  EXPECT_GE(spot.x, -1.0f);
  EXPECT_LE(spot.x, 1.0f);
  EXPECT_GE(spot.y, 0.0f);
  EXPECT_LE(spot.y, 2.0f);

  // The next turn finds no free burst: it resets the time and starts none.
  world.Frame();
  const float playedFor = burst.time();
  bool reset = false;
  for (int i = 0; i < 40 && !reset; ++i) {
    world.Frame();
    reset = celebration.time == 0.0f;
  }
  EXPECT_TRUE(reset);
  EXPECT_TRUE(burst.isPlaying());
  EXPECT_EQ(celebration.GetInactiveParticle(), nullptr);
  EXPECT_GT(burst.time(), playedFor + 0.4f) << "the busy burst was not restarted";
}

TEST_F(FeedbackViewsTest, CelebrationSwitchesOffAfterDisableOnceItsLastBurstEnds) {
  tr::GameObject& root = scene().CreateGameObject("Celebration");
  auto& celebration = root.AddComponent<CelebrationParticleSystem>();
  std::vector<tr::GameObject*> children;
  for (int i = 0; i < 2; ++i) {
    tr::GameObject& child = scene().CreateGameObject("Burst", &root.transform());
    celebration.particleSystems.emplace_back(Burst(child));
    child.SetActive(false);
    children.push_back(&child);
  }
  celebration.maxWaitForNextParticle = 0.1f;
  celebration.time = 2.0f;  // the first frame plays
  world.Frame();
  ASSERT_TRUE(children[0]->activeSelf());
  ASSERT_FALSE(children[1]->activeSelf());

  celebration.Disable();
  world.Frame();
  EXPECT_TRUE(root.activeSelf()) << "the playing burst keeps it on";
  EXPECT_FALSE(children[1]->activeSelf()) << "no new burst after Disable";

  int frames = 0;
  while (root.activeSelf() && frames < 120) {
    world.Frame();
    ++frames;
  }
  EXPECT_FALSE(root.activeSelf());
  EXPECT_FALSE(children[0]->activeSelf());
  EXPECT_GT(frames, 5);

  // Switched on again, it plays nothing and goes off at once.
  root.SetActive(true);
  celebration.time = 2.0f;
  world.Frame();
  EXPECT_FALSE(children[0]->activeSelf());
  EXPECT_FALSE(root.activeSelf());
}

TEST_F(FeedbackViewsTest, PerfectCircleGrowsFadesAndSwitchesItselfOff) {
  tr::GameObject& root = scene().CreateGameObject("Perfect");
  root.SetActive(false);
  tr::GameObject& ringObj = scene().CreateGameObject("Ring", &root.transform());
  auto& ring = ringObj.AddComponent<tr::SpriteRenderer>();
  ring.color = {1.0f, 0.8f, 0.2f, 0.3f};
  tr::GameObject& burstObj = scene().CreateGameObject("Burst", &root.transform());
  tr::ParticleSystem& burst = Burst(burstObj);
  auto& circle = root.AddComponent<PerfectCircle>();
  circle.sprite = ring;
  circle.ps = burst;
  ringObj.transform().SetLocalScale(glm::vec3(4.0f));

  for (int showing = 0; showing < 2; ++showing) {
    SCOPED_TRACE(showing);
    root.SetActive(true);
    EXPECT_FLOAT_EQ(ring.color.a, 1.0f);
    EXPECT_FLOAT_EQ(ring.color.r, 1.0f);
    EXPECT_EQ(ringObj.transform().localScale(), glm::vec3(1.0f));
    EXPECT_TRUE(burst.isPlaying());
    if (showing == 0) {
      // Taken back early (by its pool): the old fade must not cut the next showing short.
      world.Frames(10);
      root.SetActive(false);
      continue;
    }
    world.Frames(29);
    EXPECT_TRUE(root.activeSelf());
    EXPECT_GT(ring.color.a, 0.0f);
    EXPECT_NEAR(ringObj.transform().localScale().x, 1.0f + 29.0f / 60.0f * 5.0f, 1e-3f);
    world.Frames(2);
    EXPECT_FALSE(root.activeSelf());
    EXPECT_FLOAT_EQ(ring.color.a, 0.0f);
  }
}

TEST_F(FeedbackViewsTest, ParticleObjectsSwitchOffWhenTheirSystemsStop) {
  // One system on the object itself.
  tr::GameObject& single = scene().CreateGameObject("Puff");
  tr::ParticleSystem& own = Burst(single);
  own.playOnAwake = true;
  single.AddComponent<ParticleEffect>();
  // Two systems played together, one lasting longer.
  tr::GameObject& group = scene().CreateGameObject("Sparkles");
  group.SetActive(false);
  tr::GameObject& a = scene().CreateGameObject("A", &group.transform());
  tr::GameObject& b = scene().CreateGameObject("B", &group.transform());
  auto& effects = group.AddComponent<ParticleEffects>();
  effects.ps = {Burst(a), Burst(b)};
  b.GetComponent<tr::ParticleSystem>()->startLifetime = 0.6f;
  group.SetActive(true);

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    world.Frame();
    EXPECT_TRUE(single.activeSelf()) << "playing from its first frame";
    EXPECT_TRUE(group.activeSelf());
    world.Frames(20);
    EXPECT_FALSE(single.activeSelf());
    EXPECT_TRUE(group.activeSelf()) << "B still has particles";
    EXPECT_FALSE(effects.isToDisable);
    world.Frames(30);
    EXPECT_FALSE(group.activeSelf());
    EXPECT_TRUE(effects.isToDisable);
    // Back from a pool: both play again.
    single.SetActive(true);
    group.SetActive(true);
  }
}

TEST_F(FeedbackViewsTest, PopUpsEndThroughTheirAnimationMessage) {
  tr::GameObject& point = scene().CreateGameObject("Point");
  point.AddComponent<PointPopUpView>();
  tr::GameObject& emoji = scene().CreateGameObject("Emoji");
  emoji.SetActive(false);
  auto& r = emoji.AddComponent<tr::SpriteRenderer>();
  auto& view = emoji.AddComponent<EmojiPopUpView>();
  view.r = r;
  view.sprite = std::make_shared<tr::Texture>(4, 4);
  emoji.SetActive(true);
  EXPECT_EQ(r.sprite, view.sprite);

  point.SendMessage("Disable");
  emoji.SendMessage("Disable");
  EXPECT_FALSE(point.activeSelf());
  EXPECT_FALSE(emoji.activeSelf());
}

}  // namespace
