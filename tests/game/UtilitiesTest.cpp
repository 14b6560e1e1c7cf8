// Money and rank formatting, angle and percentage helpers, colours, the
// preset waits, and the scene helpers of GameBehaviour.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>

#include <glm/geometric.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/utilities/CMath.h"
#include "game/utilities/Colors.h"
#include "game/utilities/Constants.h"
#include "game/utilities/GameBehaviour.h"
#include "tests/support/TestWorld.h"

using namespace tr;

namespace {

// An amount and its exact expected text.
struct FormatCase {
  double num;
  const char* text;
};
// Readable case names in test listings.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.num << " gives " << c.text; }

// Each FormatCase of the suite below becomes a test of its own, so one wrong text does not hide
// the others.
class FormatNumberWithKTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatNumberWithKTest, GivesTheAmountText) {
  EXPECT_EQ(CMath::FormatNumberWithK(GetParam().num), GetParam().text) << "num = " << GetParam().num;
}

// From 100,000 the expected text equals that of num / 1000 with a K added. 12345678 becomes
// 12345.678, which reads 12.3K, hence 12.3KK; 1234567 becomes 1234.567, a whole 1,235, hence
// 1,235K. Rounding may carry a value to the edge of its band: 99999 is 99.999 thousands, which
// rounds to 100.0 and loses its zero.
INSTANTIATE_TEST_SUITE_P(
    Bands, FormatNumberWithKTest,
    ::testing::Values(
        // below 10,000: whole, grouped; halves away from zero
        FormatCase{0.0, "0"}, FormatCase{9999.4, "9,999"}, FormatCase{9999.5, "10,000"}, FormatCase{0.5, "1"},
        FormatCase{2.5, "3"}, FormatCase{1234.0, "1,234"}, FormatCase{-5.0, "-5"}, FormatCase{-2.5, "-3"},
        FormatCase{-1234.0, "-1,234"}, FormatCase{-1234567.4, "-1,234,567"}, FormatCase{-0.4, "0"},
        FormatCase{-0.0, "0"},
        // 10,000 up to 100,000: thousands, at most one decimal, trailing zero dropped
        FormatCase{10000.0, "10K"}, FormatCase{12345.0, "12.3K"}, FormatCase{99999.0, "100K"},
        FormatCase{10049.0, "10K"},
        // 12.35 is stored just below 12.35; it still rounds as it reads
        FormatCase{12350.0, "12.4K"},
        // from 100,000: one more K per factor of 1000
        FormatCase{100000.0, "100K"}, FormatCase{123456.7, "123K"}, FormatCase{1234567.0, "1,235K"},
        FormatCase{9999499.0, "9,999K"}, FormatCase{12345678.0, "12.3KK"}, FormatCase{1e9, "1,000KK"},
        // not numbers: no endless K loop
        FormatCase{std::numeric_limits<double>::quiet_NaN(), "NaN"},
        FormatCase{std::numeric_limits<double>::infinity(), "Infinity"},
        FormatCase{-std::numeric_limits<double>::infinity(), "-Infinity"}));

TEST(FormatNumberWithK, LargestDoubleEndsInAChainOfK) {
  const std::string text = CMath::FormatNumberWithK(std::numeric_limits<double>::max());
  // 1.8e308 = 179.77 * 1000^102
  EXPECT_EQ(text, "180" + std::string(102, 'K'));
}

TEST(GetIndexPostFix, OnlyOneTwoThreeHaveTheirOwnSuffix) {
  // The suffix goes by the whole number and not by its last digit, so 21, 22, 23 and 101 all take
  // th, as do 0 and -1.
  const std::map<int, std::string> cases = {{1, "1st"},   {2, "2nd"},   {3, "3rd"},   {4, "4th"},  {0, "0th"},
                                            {11, "11th"}, {12, "12th"}, {13, "13th"}, {21, "21th"}, {22, "22th"},
                                            {23, "23th"}, {101, "101th"}, {-1, "-1th"}};
  for (const auto& [index, text] : cases) EXPECT_EQ(CMath::GetIndexPostFix(index), text) << index;
}

TEST(GetAngle, SignFollowsTheCrossProductAndSwappingFlipsIt) {
  const glm::vec3 x(1, 0, 0), z(0, 0, 1);
  // Length has no influence: the same direction at five times the length is still angle 0.
  EXPECT_FLOAT_EQ(CMath::GetAngle(x, x * 5.0f), 0.0f);
  EXPECT_NEAR(CMath::GetAngle(x, z), -90.0f, 1e-4f);  // (x cross z).y = -1
  EXPECT_NEAR(CMath::GetAngle(z, x), 90.0f, 1e-4f);
  // Opposite vectors have a zero cross product and so no sign of their own; the expected result is
  // +180.
  EXPECT_NEAR(CMath::GetAngle(x, -x), 180.0f, 1e-3f);
  // The y of a cross b is (-2)(-1) - 3*2 = -4, so neither vector lies along an axis and the sign
  // still comes from y.
  const glm::vec3 a(3, 1, -2), b(-1, 4, 2);
  EXPECT_FLOAT_EQ(CMath::GetAngle(a, b), -CMath::GetAngle(b, a));
  // Guards the line above, which a function returning 0 for both orders would also pass.
  EXPECT_NE(CMath::GetAngle(a, b), 0.0f);
  // Huge vectors neither overflow nor turn into 90 degrees.
  EXPECT_NEAR(CMath::GetAngle(x * 1e30f, z * 1e30f), -90.0f, 1e-4f);
  // A zero vector has no direction.
  EXPECT_FLOAT_EQ(CMath::GetAngle(glm::vec3(0), z), 0.0f);
}

TEST(GetPercentage, WholeNumbersTruncateTowardZeroAndSaturate) {
  // 7 * 50 / 100 is 3.5, cut to 3; the negative case is cut to -3, not rounded down to -4.
  EXPECT_EQ(CMath::GetPercentage(7, 50), 3);
  EXPECT_EQ(CMath::GetPercentage(-7, 50), -3);
  EXPECT_EQ(CMath::GetPercentage(200, 15), 30);
  EXPECT_EQ(CMath::GetPercentage(INT_MIN, 100), INT_MIN);  // the product alone would overflow 32 bits
  // The true result is far beyond the int range, so it stops at the limit on the side of its sign.
  EXPECT_EQ(CMath::GetPercentage(INT_MAX, INT_MAX), INT_MAX);
  EXPECT_EQ(CMath::GetPercentage(INT_MAX, INT_MIN), INT_MIN);
  // The one-argument form divides 100 by the value: 100 / 4 is 25 and 100 / 0.5 is 200.
  EXPECT_FLOAT_EQ(CMath::GetPercentage(4.0f), 25.0f);
  EXPECT_FLOAT_EQ(CMath::GetPercentage(0.5f), 200.0f);
}

TEST(Colors, ComponentsAreOn255Scale) {
  // constexpr makes the compiler evaluate RGBA, so this stops building if RGBA can no longer run
  // at compile time. 127.5 / 255 is 0.5 and 51 / 255 is 0.2.
  constexpr glm::vec4 c = Colors::RGBA(255, 0, 127.5f, 51);
  EXPECT_EQ(c, glm::vec4(1.0f, 0.0f, 0.5f, 0.2f));
  EXPECT_EQ(Colors::RGB(51, 102, 255), glm::vec4(0.2f, 0.4f, 1.0f, 1.0f));
  // Replaces the alpha alone; the colour parts of c are kept.
  EXPECT_EQ(Colors::Alpha(c, 0), glm::vec4(1.0f, 0.0f, 0.5f, 0.0f));
}

// An empty component, there to give StartRoutine an owner.
struct Host : Component {};

TEST(PresetWaits, RoutinesPauseForTheirLengthOfGameTime) {
  test::TestWorld world;
  auto& host = CreateGameObject("host").AddComponent<Host>();
  std::vector<long long> resumedAt;
  // The captures live in the lambda object and not in the coroutine frame, so routine and
  // resumedAt must both stay alive until the last resume.
  auto routine = [&]() -> Routine {
    co_await Wait::pointOne;
    resumedAt.push_back(Time::frameCount);
    co_await Wait::point5;
    resumedAt.push_back(Time::frameCount);
    co_await Wait::two;
    resumedAt.push_back(Time::frameCount);
  };
  world.Frame();  // frame 1
  // Started after frame 1, so the first wait of 0.1 s, 6 frames, ends in frame 7.
  host.StartRoutine(routine());
  // The three waits add up to 2.6 s, or 156 frames; 3 s leaves room for the last resume.
  world.Seconds(3.0);
  // At 60 frames per second: 6, then 30, then 120 frames later.
  EXPECT_EQ(resumedAt, (std::vector<long long>{7, 37, 157}));
  EXPECT_EQ(Vect::zero, glm::vec3(0.0f));
  EXPECT_EQ(Vect::one, glm::vec3(1.0f));
  EXPECT_EQ(PV::v_1_1_1, glm::vec3(1.0f));
}

TEST(FindChildrenWithTag, DirectChildrenOnlyInChildOrderExactTag) {
  test::TestWorld world;
  auto& parent = CreateGameObject("parent");
  // Creates a tagged child and returns it by reference, so that later lines can nest below it or
  // switch it off.
  auto make = [&](const char* name, const char* tag, GameObject& under) -> GameObject& {
    auto& obj = CreateGameObject(name, &under.transform());
    obj.SetTag(tag);
    return obj;
  };
  auto& a = make("a", "Shelf", parent);
  make("b", "Counter", parent);
  auto& c = make("c", "Shelf", parent);
  make("d", "shelf", parent);
  make("grandchild", "Shelf", a);
  c.SetActive(false);  // inactive children count too
  const std::vector<GameObject*> found = GameBehaviour::FindChildrenWithTag(parent, "Shelf");
  // Left out are b for its tag, d for its lower-case tag and the grandchild for its depth.
  EXPECT_EQ(found, (std::vector<GameObject*>{&a, &c}));
  EXPECT_TRUE(GameBehaviour::FindChildrenWithTag(parent, "Missing").empty());
}

TEST(UniqueRandomNumber, ReturnsTheOnlyFreeNumber) {
  test::TestWorld world;
  // The list is both input and output: it names the numbers already taken, and the drawn one is
  // appended.
  std::vector<int> list{0, 2};
  EXPECT_EQ(GameBehaviour::UniqueRandomNumber(3, list), 1);
  EXPECT_EQ(list, (std::vector<int>{0, 2, 1}));
}

TEST(UniqueRandomNumber, FillsEveryNumberOnceThenRefusesWithoutHanging) {
  test::TestWorld world(7);
  std::vector<int> list;
  // Each draw adds to the list, so the last round has a single free number left and must still
  // find it; -1 would mean refusal.
  for (int i = 0; i < 50; ++i) ASSERT_NE(GameBehaviour::UniqueRandomNumber(50, list), -1);
  // Sorts a copy, because the draw order in list is needed for the check against all.
  std::vector<int> sorted = list;
  std::sort(sorted.begin(), sorted.end());
  std::vector<int> all(50);
  std::iota(all.begin(), all.end(), 0);
  EXPECT_EQ(sorted, all);
  EXPECT_NE(list, all) << "drawn in order: not random";
  world.ClearLog();
  EXPECT_EQ(GameBehaviour::UniqueRandomNumber(50, list), -1);
  EXPECT_EQ(list.size(), 50u);
  EXPECT_TRUE(world.LogContains("every number below 50 is taken"));
  std::vector<int> none;
  // A limit of 0 has no number to offer, so it is refused like a full list and nothing is
  // appended.
  EXPECT_EQ(GameBehaviour::UniqueRandomNumber(0, none), -1);
  EXPECT_TRUE(none.empty());
}

TEST(UniqueRandomNumber, DrawsUniformlyAmongFreeNumbersIgnoringOutOfRangeEntries) {
  test::TestWorld world(3);
  std::map<int, int> hits;
  for (int trial = 0; trial < 3000; ++trial) {
    // Built anew in each trial, since the call appends its result and would otherwise use up the
    // free numbers.
    std::vector<int> list{1, 9, -4, 1};  // 9 and -4 lie outside 0..3; 1 twice
    ++hits[GameBehaviour::UniqueRandomNumber(4, list)];
  }
  EXPECT_EQ(hits.count(1), 0u);
  // Three numbers are free, so 3000 trials give about 1000 each. The standard deviation is near
  // 26, which makes 120 a wide margin that still catches a skewed draw.
  for (int n : {0, 2, 3}) EXPECT_NEAR(hits[n], 1000, 120) << n;
}

struct LookAtCase {
  glm::vec3 current, target;
};

TEST(LookAt, TurnsForwardTowardsTheTargetAboutTheUpAxis) {
  const LookAtCase cases[] = {
      {{0, 0, 0}, {5, 0, 0}},   {{0, 0, 0}, {-5, 0, 0}}, {{0, 0, 0}, {0, 0, 3}},
      {{0, 0, 0}, {0, 0, -3}},  {{1, 0, 1}, {4, 7, 5}},  {{-2, 3, 8}, {-6, -1, 2}},
  };
  for (const auto& c : cases) {
    const glm::quat q = GameBehaviour::LookAt(c.current, c.target);
    // The height difference is dropped. From (1, 0, 1) to (4, 7, 5) this is (3, 0, 4), so the
    // expected facing is (0.6, 0, 0.8).
    const glm::vec3 flat(c.target.x - c.current.x, 0.0f, c.target.z - c.current.z);
    const glm::vec3 facing = q * glm::vec3(0, 0, 1);
    EXPECT_NEAR(glm::distance(facing, glm::normalize(flat)), 0.0f, 1e-5f)
        << c.target.x << "," << c.target.z << " from " << c.current.x << "," << c.current.z;
    // Up must stay up: a target above or below may turn the object but not tilt it.
    EXPECT_NEAR(glm::distance(q * glm::vec3(0, 1, 0), glm::vec3(0, 1, 0)), 0.0f, 1e-5f);
  }
  // Straight above, the flat direction is zero and cannot be normalized, so this case stands
  // outside the table; the expected facing is the unturned +z.
  EXPECT_NEAR(glm::distance(GameBehaviour::LookAt({1, 2, 3}, {1, 9, 3}) * glm::vec3(0, 0, 1), glm::vec3(0, 0, 1)),
              0.0f, 1e-6f);
}

}  // namespace
