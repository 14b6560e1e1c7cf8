// ParticleSystem: bursts and steady emission, lifetimes, what reaches the
// renderer, start colour, shapes and the seeded randomness.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/animation/ParticleSystem.h"
#include "engine/core/Scene.h"
#include "engine/render/ParticleRenderer.h"
#include "tests/engine/animation/AnimationWorld.h"

namespace tr {
namespace {

// Runs particle systems for known times and checks the particle list handed to the
// ParticleRenderer beside them. The fixture offers an emitter with a single burst, placed away
// from the origin, and a way to read that list; the shape and seed tests make their own worlds
// with a seed. Settings are changed after the component is added but before the first frame, which
// works because emission starts in a frame and not on adding.
class ParticleSystemTest : public ::testing::Test {
 protected:
  ParticleSystem& MakeBurst(int count, float lifetime) {
    auto& obj = CreateGameObject("Confetti");
    obj.transform().SetPosition({1.0f, 2.0f, 3.0f});
    auto& ps = obj.AddComponent<ParticleSystem>();
    ps.bursts = {{0.0f, count}};
    ps.startLifetime = lifetime;
    // Emission is over long before the one-second lives the tests use, so the end of emission and
    // the end of the last particle can be told apart.
    ps.duration = 0.2f;
    return ps;
  }
  // Returns a reference to the renderer's own list, which changes with later frames; a test that
  // needs an earlier state has to copy it.
  static const std::vector<Particle>& Drawn(const ParticleSystem& ps) {
    return ps.GetComponent<ParticleRenderer>()->particles;
  }
  test::AnimationWorld world;
};

TEST_F(ParticleSystemTest, BurstIsDrawnForItsLifetimeThenTheSystemStops) {
  auto& ps = MakeBurst(12, 1.0f);
  ASSERT_NE(ps.GetComponent<ParticleRenderer>(), nullptr) << "added with the system";
  world.Frame();
  EXPECT_TRUE(ps.isPlaying());
  EXPECT_EQ(Drawn(ps).size(), 12u);
  world.Seconds(0.5);
  ASSERT_EQ(Drawn(ps).size(), 12u);
  for (const Particle& p : Drawn(ps)) EXPECT_NEAR(glm::distance(p.position, glm::vec3(1, 2, 3)), 1.0f, 0.5f);
  EXPECT_TRUE(ps.isPlaying()) << "emission is over, particles are not";
  EXPECT_FALSE(ps.isStopped());
  // 0.5 + 0.6 s is past the lifetime of 1 s, so the whole burst has died.
  world.Seconds(0.6);
  EXPECT_TRUE(Drawn(ps).empty());
  EXPECT_FALSE(ps.isPlaying());
  EXPECT_TRUE(ps.isStopped());

  ps.Play();  // a finished system plays a new cycle
  world.Frame();
  EXPECT_EQ(Drawn(ps).size(), 12u);
}

TEST_F(ParticleSystemTest, MaxParticlesCapsEmission) {
  auto& ps = MakeBurst(50, 1.0f);
  ps.maxParticles = 20;
  world.Frame();
  // The burst asks for 50 and the cap admits 20; the rest are not emitted.
  EXPECT_EQ(Drawn(ps).size(), 20u);
}

TEST_F(ParticleSystemTest, NewParticlesTakeTheStartColourOfTheirBirth) {
  auto& obj = CreateGameObject("Sparkles");
  auto& ps = obj.AddComponent<ParticleSystem>();
  ps.looping = true;
  ps.rateOverTime = 60.0f;
  ps.startLifetime = 5.0f;
  ps.startColor = {1, 0, 0, 1};
  world.Seconds(0.5);
  // About 60 x 0.5 = 30 particles. With lives of 5 s none dies during the test and the list stays
  // in order of birth, so this count is the index of the first blue one. The next 0.25 s add about
  // 15.
  const std::size_t red = Drawn(ps).size();
  ASSERT_GT(red, 20u);
  ps.startColor = {0, 0, 1, 0.5f};
  world.Seconds(0.25);
  const auto& drawn = Drawn(ps);
  ASSERT_GT(drawn.size(), red + 10);
  for (std::size_t i = 0; i < drawn.size(); ++i)
    EXPECT_EQ(drawn[i].color, i < red ? glm::vec4(1, 0, 0, 1) : glm::vec4(0, 0, 1, 0.5f)) << i;
}

TEST_F(ParticleSystemTest, StopEndsEmissionAndTheParticlesLiveOut) {
  auto& obj = CreateGameObject("Smoke");
  auto& ps = obj.AddComponent<ParticleSystem>();
  ps.looping = true;
  ps.rateOverTime = 30.0f;
  ps.startLifetime = 0.5f;
  world.Seconds(1.0);
  EXPECT_NEAR(static_cast<double>(ps.particleCount()), 15.0, 1.0) << "rate x lifetime";
  ps.Stop();
  EXPECT_FALSE(ps.isPlaying());
  EXPECT_FALSE(ps.isStopped());
  const int left = ps.particleCount();
  for (int i = 0; i < 15; ++i) {
    const int before = ps.particleCount();
    world.Frame();
    // Compared frame by frame, since a total taken at the end could hide a late birth behind the
    // deaths.
    ASSERT_LE(ps.particleCount(), before) << "nothing new after Stop";
  }
  EXPECT_GT(ps.particleCount(), 0) << "younger ones are still alive";
  EXPECT_LT(ps.particleCount(), left);
  // Together with the fifteen frames above this outlasts the 0.5 s lifetime of the youngest
  // particle.
  world.Seconds(0.3);
  EXPECT_TRUE(ps.isStopped());
  EXPECT_TRUE(Drawn(ps).empty());
}

TEST_F(ParticleSystemTest, PlayOnAwakeOffWaitsForPlay) {
  auto& ps = MakeBurst(5, 1.0f);
  ps.playOnAwake = false;
  world.Frames(3);
  EXPECT_TRUE(ps.isStopped());
  ps.Play();
  world.Frame();
  EXPECT_EQ(ps.particleCount(), 5);
  ps.Clear();
  // No frame runs in between: Clear has to empty the renderer's list at once.
  EXPECT_TRUE(Drawn(ps).empty());
}

TEST_F(ParticleSystemTest, GravityAndLifetimeCurvesShapeEachParticle) {
  auto& ps = MakeBurst(1, 1.0f);
  // Without speed and with a radius of 0 the particle starts exactly at the emitter, and gravity
  // alone moves it, so x stays exactly 1.
  ps.startSpeed = 0.0f;
  ps.startSize = 0.4f;
  ps.radius = 0.0f;
  ps.gravityModifier = 1.0f;
  ps.colorOverLifetime = {true, glm::vec4(1.0f), glm::vec4(1, 1, 1, 0)};
  ps.sizeOverLifetime = {true, 1.0f, 0.5f};
  world.Frame();
  world.Seconds(0.5);
  ASSERT_EQ(Drawn(ps).size(), 1u);
  const Particle& p = Drawn(ps)[0];
  // Free fall for 0.5 s is 0.5 x 9.81 x 0.25 = 1.23, so y is near 0.77; the tolerance takes in the
  // first frame and the stepping.
  EXPECT_NEAR(p.position.y, 2.0f - 0.5f * 9.81f * 0.25f, 0.1f);
  EXPECT_EQ(p.position.x, 1.0f);
  EXPECT_NEAR(p.color.a, 0.5f, 0.02f);
  // Half of the life has passed: the size factor is halfway from 1 to 0.5, and 0.4 x 0.75 = 0.3.
  EXPECT_NEAR(p.size, 0.4f * 0.75f, 0.01f);
}

struct ShapeCase {
  EmissionShape shape;
  const char* name;
};

class ParticleShapeTest : public ::testing::TestWithParam<ShapeCase> {};

// Born inside the shape (seen in the first frame, before moving), then
// flying the way the shape sends them.
TEST_P(ParticleShapeTest, ParticlesAreBornInsideTheShapeAndFlyItsWay) {
  test::AnimationWorld world(7);
  auto& obj = CreateGameObject("Emitter");
  auto& ps = obj.AddComponent<ParticleSystem>();
  ps.shape = GetParam().shape;
  ps.radius = 0.5f;
  ps.coneAngle = 30.0f;
  ps.bursts = {{0.0f, 200}};
  // Matches the burst, so the cap cannot cut it short.
  ps.maxParticles = 200;
  world.Frame();
  const auto& drawn = ps.GetComponent<ParticleRenderer>()->particles;
  ASSERT_EQ(drawn.size(), 200u);
  // The positions are copied because drawn refers to the live list, which the next frame
  // overwrites.
  std::vector<glm::vec3> born;
  for (const Particle& p : drawn) born.push_back(p.position);
  world.Frame();
  for (std::size_t i = 0; i < born.size(); ++i) {
    EXPECT_LE(glm::length(born[i]), 0.5f + 1e-4f);
    const glm::vec3 move = drawn[i].position - born[i];
    switch (GetParam().shape) {
      case EmissionShape::Sphere:
        // Next to the centre the position is too short to give a dependable outward direction.
        if (glm::length(born[i]) > 1e-3f) {
          EXPECT_GT(glm::dot(move, born[i]), 0.0f);
        }
        break;
      case EmissionShape::Cone:
        EXPECT_EQ(born[i].y, 0.0f);
        // The y of the normalised movement is the cosine of its angle to the upward axis, so acos
        // gives the tilt, which may not exceed the cone's 30 degrees.
        EXPECT_LE(glm::degrees(std::acos(glm::normalize(move).y)), 30.0f + 0.01f);
        break;
      case EmissionShape::Circle:
        // The circle lies flat in the emitter's plane, and its particles stay in that plane.
        EXPECT_EQ(born[i].y, 0.0f);
        EXPECT_EQ(move.y, 0.0f);
        break;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, ParticleShapeTest,
                         ::testing::Values(ShapeCase{EmissionShape::Sphere, "Sphere"},
                                           ShapeCase{EmissionShape::Cone, "Cone"},
                                           ShapeCase{EmissionShape::Circle, "Circle"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Every call builds its own world, so two runs can share nothing but the seed. The range of start
// speeds makes the random draws show in the positions after ten frames.
std::vector<glm::vec3> SeededRun(unsigned seed) {
  test::AnimationWorld world(seed);
  auto& ps = CreateGameObject("Puff").AddComponent<ParticleSystem>();
  ps.bursts = {{0.0f, 8}};
  ps.startSpeed = {1.0f, 3.0f};
  world.Frames(10);
  std::vector<glm::vec3> out;
  for (const Particle& p : ps.GetComponent<ParticleRenderer>()->particles) out.push_back(p.position);
  return out;
}

TEST(ParticleSeedTest, SameSeedSameParticles) {
  // Exact equality is meant: the same seed has to give the same draws in the same order, down to
  // the last bit of the positions.
  EXPECT_EQ(SeededRun(3), SeededRun(3));
  EXPECT_NE(SeededRun(3), SeededRun(4));
}

}  // namespace
}  // namespace tr
