// The shipped store layout loads, and broken layouts are refused with the
// file and the field named.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "game/scene/StoreLayout.h"

namespace {

std::string ShippedText() {
  std::ifstream in(std::string(TR_SOURCE_DIR) + "/assets/store.json");
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(StoreLayoutTest, ShippedStoreHasWhatAMatchNeeds) {
  StoreLayout l;
  std::string error;
  ASSERT_TRUE(LoadStoreLayout(std::string(TR_SOURCE_DIR) + "/assets/store.json", l, error)) << error;
  EXPECT_EQ(l.tuning.seconds, 120);
  EXPECT_EQ(l.tuning.spawnInterval, 50);
  EXPECT_EQ(l.tuning.coinSpawnInterval, 10);
  EXPECT_TRUE(l.tuning.spawnUnAvailableItems);
  EXPECT_EQ(l.tuning.maxAIPlayers, 5);
  EXPECT_GE(l.spawnPoints.size(), 6u);
  EXPECT_GE(l.coinSpots.size(), 30u);
  EXPECT_GE(l.counters.size(), 3u);
  EXPECT_LE(l.counters.size(), 4u);
  EXPECT_GE(l.mannequinSpots.size(), 1u);
  float shelfLength = 0;
  for (const auto& s : l.shelves) shelfLength += s.length;
  EXPECT_GE(2 * shelfLength / l.productSpacing, 300);  // several hundred products on both sides
}

TEST(StoreLayoutTest, BrokenLayoutsNameTheField) {
  using nlohmann::json;
  const json good = json::parse(ShippedText());
  struct Case {
    std::function<void(json&)> breakIt;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {[](json& j) { j["tuning"].erase("seconds"); }, "missing field 'tuning.seconds'"},
      {[](json& j) { j["tuning"]["seconds"] = "120"; }, "field 'tuning.seconds' must be a number"},
      {[](json& j) { j["tuning"]["maxAIPlayers"] = 2.5; }, "field 'tuning.maxAIPlayers' must be a whole number"},
      {[](json& j) { j["tuning"]["spawnUnAvailableItems"] = 1; }, "must be true or false"},
      {[](json& j) { j["counters"] = json::array(); }, "field 'counters' must list at least one counter"},
      {[](json& j) { j["counters"][0].erase("spot"); }, "missing field 'counters[0].spot'"},
      {[](json& j) { j["spawnPoints"] = json::array({{0, 0}, {1, 1}}); },
       "field 'spawnPoints' lists 2 spawn points; maxAIPlayers + 1 = 6 are needed"},
      {[](json& j) { j["coinSpots"][3] = json::array({1}); }, "field 'coinSpots[3]' must be a list of 2 numbers"},
      {[](json& j) { j["shelves"][1]["department"] = "garden"; }, "unknown department 'garden'"},
      {[](json& j) { j["coinSpots"][0] = json::array({500, 0}); }, "field 'coinSpots[0]' lies outside the floor"},
  };
  for (const auto& c : cases) {
    json broken = good;
    c.breakIt(broken);
    StoreLayout l;
    std::string error;
    EXPECT_FALSE(ParseStoreLayout(broken.dump(), "assets/store.json", l, error)) << c.expected;
    EXPECT_EQ(error.rfind("assets/store.json: ", 0), 0u) << error;
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }
  StoreLayout l;
  std::string error;
  EXPECT_FALSE(ParseStoreLayout("{\"floor\": ", "assets/store.json", l, error));
  EXPECT_NE(error.find("not valid JSON"), std::string::npos);
}

}  // namespace
