// The shipped store layout loads, and broken layouts are refused with the
// file and the field named.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "game/scene/StoreLayout.h"

namespace {

// A file that cannot be opened gives an empty string here, which json::parse then rejects by
// throwing.
std::string ShippedText() {
  std::ifstream in(std::string(TR_SOURCE_DIR) + "/assets/store.json");
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The tuning values are pinned exactly, while the lists only have to be long enough, so shelves or
// coin spots can be added without touching this test.
TEST(StoreLayoutTest, ShippedStoreHasWhatAMatchNeeds) {
  StoreLayout l;
  std::string error;
  ASSERT_TRUE(LoadStoreLayout(std::string(TR_SOURCE_DIR) + "/assets/store.json", l, error)) << error;
  EXPECT_EQ(l.tuning.seconds, 120);
  EXPECT_EQ(l.tuning.spawnInterval, 50);
  EXPECT_EQ(l.tuning.coinSpawnInterval, 10);
  EXPECT_TRUE(l.tuning.spawnUnAvailableItems);
  EXPECT_EQ(l.tuning.maxAIPlayers, 5);
  // One spawn point for each of the 5 computer shoppers and one for the player.
  EXPECT_GE(l.spawnPoints.size(), 6u);
  EXPECT_GE(l.coinSpots.size(), 30u);
  EXPECT_GE(l.counters.size(), 3u);
  EXPECT_LE(l.counters.size(), 8u);
  EXPECT_GE(l.mannequinSpots.size(), 1u);
  float shelfLength = 0;
  // Only the total length matters, since products stand along both sides: at a spacing of 0.8, for
  // example, 400 units of shelf give 2 * 400 / 0.8 = 1000 products.
  for (const auto& s : l.shelves) shelfLength += s.length;
  // Enough products on both sides that no computer shopper runs out of
  // products to aim at before the clock ends (--race-report measures it).
  EXPECT_GE(2 * shelfLength / l.productSpacing, 1000);
}

// Each case does one kind of damage to the shipped layout and expects a message that starts with
// the file name and contains the given text.
TEST(StoreLayoutTest, BrokenLayoutsNameTheField) {
  using nlohmann::json;
  const json good = json::parse(ShippedText());
  struct Case {
    std::function<void(json&)> breakIt;
    std::string expected;
  };
  // These cases lean on the shipped values: the spawn point message needs maxAIPlayers to be 5 (5
  // + 1 = 6), and the coin spot range of -33 to 33 goes with the shipped floor. Changing either in
  // the asset means changing the text here.
  const std::vector<Case> cases = {
      {[](json& j) { j["tuning"].erase("seconds"); }, "missing field 'tuning.seconds'"},
      {[](json& j) { j["tuning"]["seconds"] = "120"; }, "field 'tuning.seconds' must be a number"},
      {[](json& j) { j["tuning"]["maxAIPlayers"] = 2.5; }, "field 'tuning.maxAIPlayers' must be a whole number"},
      {[](json& j) { j["tuning"]["spawnUnAvailableItems"] = 1; }, "must be true or false"},
      {[](json& j) { j["counters"] = json::array(); }, "field 'counters' must list 1 to 16 entries, not 0"},
      {[](json& j) { j["counters"][0].erase("spot"); }, "missing field 'counters[0].spot'"},
      {[](json& j) { j["spawnPoints"] = json::array({{0, 0}, {1, 1}}); },
       "field 'spawnPoints' lists 2 spawn points; maxAIPlayers + 1 = 6 are needed"},
      {[](json& j) { j["coinSpots"][3] = json::array({1}); }, "field 'coinSpots[3]' must be a list of 2 numbers"},
      {[](json& j) { j["shelves"][1]["department"] = "garden"; }, "unknown department 'garden'"},
      {[](json& j) { j["coinSpots"][0] = json::array({500, 0}); }, "field 'coinSpots[0][0]' must be from -33 to 33"},
  };
  for (const auto& c : cases) {
    // A fresh copy for each case keeps the damage of one from reaching the next.
    json broken = good;
    c.breakIt(broken);
    StoreLayout l;
    std::string error;
    EXPECT_FALSE(ParseStoreLayout(broken.dump(), "assets/store.json", l, error)) << c.expected;
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // message begins with the file name.
    EXPECT_EQ(error.rfind("assets/store.json: ", 0), 0u) << error;
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }
  // The text stops right after a colon, so it fails as JSON before any field can be looked at.
  StoreLayout l;
  std::string error;
  EXPECT_FALSE(ParseStoreLayout("{\"floor\": ", "assets/store.json", l, error));
  EXPECT_NE(error.find("not valid JSON"), std::string::npos);
}

// The smallest layout a match runs on; the tables below change one field.
nlohmann::json SmallLayout() {
  // Every list holds one entry, which is what the pointers with "/0" below address. With
  // maxAIPlayers at 0 a single spawn point is enough, and the one shelf and the mannequins both
  // refer to the department "food". Positions stay within 3 units of the middle, so they still fit
  // when the floor shrinks to its least size of 10.
  return nlohmann::json::parse(R"({
    "floor": {"width": 40, "depth": 60}, "wallHeight": 3,
    "tuning": {"seconds": 60, "spawnInterval": 50, "coinSpawnInterval": 10, "spawnUnAvailableItems": true,
               "maxAIPlayers": 0, "playerSpeed": 6.5, "aiSpeed": 5.5, "aiAcceleration": 24, "aiAngularSpeed": 540,
               "aiStoppingDistance": 0.2, "shopperRadius": 0.55, "fps": 60, "cameraOffset": [0, 9.5, -7.6],
               "cameraPitch": 46, "playerRingColor": [0.2, 0.85, 1, 1], "aiRingColors": [[1, 0.45, 0.3]]},
    "look": {"floorTile": 1.5, "lightIntensity": 0.85, "fieldOfView": 58, "lightAngles": [58, 28, 0],
             "background": [0.99, 0.93, 0.82, 1]},
    "shelf": {"width": 1.4, "height": 1.6, "productSpacing": 0.8},
    "departments": [{"name": "food", "color": [0.95, 0.55, 0.25], "products": ["FOOD"]}],
    "shelves": [{"x": 0, "z": 0, "length": 4, "department": "food"}],
    "mannequins": {"department": "food", "spots": [[1, 2]]},
    "counters": [{"x": 0, "z": -3, "spot": [1, -3]}],
    "coinSpots": [[2, 2]], "spawnPoints": [[0, 2]]})");
}

// How messages name the field at a pointer: "/tuning/cameraOffset/1" is
// "tuning.cameraOffset[1]".
std::string FieldOf(nlohmann::json::json_pointer p) {
  // The pointer gives up its parts from the back, so each goes in at the front to restore the
  // order. It was passed by value, so emptying it leaves the caller's pointer whole.
  std::vector<std::string> parts;
  while (!p.empty()) {
    parts.insert(parts.begin(), p.back());
    p.pop_back();
  }
  std::string f;
  // A part that starts with a digit is taken as a list index, so no field name may start with one.
  // The dot is left out while the result is empty: "/mannequins/spots/0/1" becomes "mannequins",
  // then "mannequins.spots", then "mannequins.spots[0][1]".
  for (const std::string& part : parts)
    f += std::isdigit(static_cast<unsigned char>(part[0])) ? "[" + part + "]" : (f.empty() ? "" : ".") + part;
  return f;
}

// An empty result means the layout was accepted, so the tests can compare one string instead of a
// flag and a message.
std::string Refusal(const std::string& text) {
  StoreLayout l;
  std::string error;
  return ParseStoreLayout(text, "assets/store.json", l, error) ? std::string() : error;
}

TEST(StoreLayoutTest, EveryNumberIsAcceptedAtItsEdgesAndRefusedPastThem) {
  using nlohmann::json;
  struct Edge {
    const char* pointer;  // into SmallLayout()
    double lo, hi;
    bool whole = false;   // a whole number: the step past an edge is 1
  };
  // The position limits follow from the 40 by 60 floor of SmallLayout(): x runs from -20 to 20 and
  // z from -30 to 30. A change to that floor has to be carried over to these rows and to the
  // greatest shelf length.
  const Edge edges[] = {
      {"/floor/width", 10, 120},           {"/floor/depth", 10, 120},
      {"/wallHeight", 1, 10},              {"/tuning/seconds", 5, 300},
      {"/tuning/spawnInterval", 1, 600},   {"/tuning/coinSpawnInterval", 1, 600},
      {"/tuning/playerSpeed", 0.5, 30},    {"/tuning/aiSpeed", 0.5, 30},
      {"/tuning/aiAcceleration", 1, 200},  {"/tuning/aiAngularSpeed", 10, 3600},
      {"/tuning/aiStoppingDistance", 0, 5}, {"/tuning/shopperRadius", 0.2, 2},
      {"/tuning/fps", 10, 1000, true},     {"/tuning/cameraOffset/1", -50, 50},
      {"/tuning/cameraPitch", 0, 90},      {"/tuning/playerRingColor/3", 0, 1},
      {"/tuning/aiRingColors/0/0", 0, 1},  {"/look/floorTile", 0.1, 20},
      {"/look/lightIntensity", 0, 10},     {"/look/fieldOfView", 10, 120},
      {"/look/lightAngles/2", -360, 360},  {"/look/background/1", 0, 1},
      {"/shelf/width", 0.3, 5},            {"/shelf/height", 0.3, 5},
      {"/shelf/productSpacing", 0.2, 5},   {"/departments/0/color/2", 0, 1},
      {"/shelves/0/x", -20, 20},           {"/shelves/0/z", -30, 30},
      {"/shelves/0/length", 0.5, 60},      // at most the floor's depth
      {"/mannequins/spots/0/0", -20, 20},  {"/counters/0/z", -30, 30},
      {"/counters/0/spot/1", -30, 30},     {"/coinSpots/0/1", -30, 30},
      {"/spawnPoints/0/0", -20, 20},
  };
  for (const Edge& e : edges) {
    const json::json_pointer at(e.pointer);
    const std::string field = FieldOf(at);
    // The step is a thousandth of the range, but at least 0.001. The floor width, 10 to 120, is
    // thus tried at 9.89 and 120.11, and a colour part, 0 to 1, at -0.001 and 1.001.
    const double step = e.whole ? 1 : std::max(1e-3, (e.hi - e.lo) * 1e-3);
    for (double v : {e.lo, e.hi}) {
      json j = SmallLayout();
      // The cast makes the JSON text read 10; a double would be written as 10.0.
      j[at] = e.whole ? json(static_cast<long long>(v)) : json(v);
      EXPECT_EQ(Refusal(j.dump()), "") << e.pointer << " = " << v;
    }
    for (double v : {e.lo - step, e.hi + step}) {
      json j = SmallLayout();
      j[at] = e.whole ? json(static_cast<long long>(v)) : json(v);
      const std::string error = Refusal(j.dump());
      // The quotes are part of the search, so a longer field name that merely contains this one
      // does not pass.
      EXPECT_NE(error.find("field '" + field + "'"), std::string::npos) << e.pointer << " = " << v << ": " << error;
    }
  }
}

TEST(StoreLayoutTest, ListLengthsAreBounded) {
  using nlohmann::json;
  // `entry` is repeated to fill the list and has to be valid by itself, or a list of allowed
  // length would be refused for its content.
  struct Limit {
    const char* pointer;
    std::size_t least, most;
    json entry;
  };
  const Limit limits[] = {
      {"/tuning/aiRingColors", 1, 32, json::array({1, 1, 1})},
      {"/departments", 1, 32, json::parse(R"({"name": "d", "color": [1, 1, 1], "products": ["PEN"]})")},
      {"/departments/0/products", 1, 16, "PEN"},
      {"/shelves", 0, 64, json::parse(R"({"x": 0, "z": 0, "length": 1, "department": "food"})")},
      {"/mannequins/spots", 0, 64, json::array({0, 0})},
      {"/counters", 1, 16, json::parse(R"({"x": 0, "z": 0, "spot": [0, 1]})")},
      {"/coinSpots", 0, 200, json::array({0, 0})},
      {"/spawnPoints", 1, 201, json::array({0, 0})},
  };
  for (const Limit& l : limits) {
    const json::json_pointer at(l.pointer);
    // Both allowed ends are tried, then one entry too few and one too many.
    for (std::size_t n : {l.least, l.most, l.least - 1, l.most + 1}) {
      // A `least` of 0 makes least - 1 wrap round to the largest std::size_t. No list is shorter
      // than an empty one, so that length is skipped.
      if (n == static_cast<std::size_t>(-1)) continue;
      json j = SmallLayout();
      json list = json::array();
      for (std::size_t i = 0; i < n; ++i) {
        json entry = l.entry;
        // Only the department entry has a "name". The first must be "food", because the shelf and
        // mannequins of SmallLayout() refer to it; the others get names of their own, so three
        // entries are "food", "d1" and "d2".
        if (entry.is_object() && entry.contains("name")) entry["name"] = i == 0 ? "food" : "d" + std::to_string(i);
        list.push_back(entry);
      }
      j[at] = list;
      const std::string error = Refusal(j.dump());
      const bool accepted = n >= l.least && n <= l.most;
      EXPECT_EQ(error.empty(), accepted) << l.pointer << " with " << n << ": " << error;
      if (!accepted) {
        EXPECT_NE(error.find("field '" + FieldOf(at) + "'"), std::string::npos) << error;
      }
    }
  }
  // As many computer shoppers as there may be, each with its spawn point.
  json most = SmallLayout();
  most["spawnPoints"] = json::array();
  // 201 points are the 200 computer shoppers plus the player, and also the longest list allowed.
  for (int i = 0; i < 201; ++i) most["spawnPoints"].push_back({0, 0});
  most["tuning"]["maxAIPlayers"] = 200;
  EXPECT_EQ(Refusal(most.dump()), "");
  most["tuning"]["maxAIPlayers"] = 201;
  // With 201 shoppers the 201 spawn points are one short as well, yet the message has to be the
  // one about the range.
  EXPECT_NE(Refusal(most.dump()).find("field 'tuning.maxAIPlayers' must be from 0 to 200"), std::string::npos);

  // Shelves that would hold more than 5,000 products between them.
  json j = SmallLayout();
  // Each side of a shelf holds 10.2 / 0.2 = 51 products, so a shelf has 102 and 50 shelves have
  // 5100. The 50 shelves and their length of 10.2 are within their own limits, which leaves the
  // total as the reason for the refusal.
  j["shelf"]["productSpacing"] = 0.2;
  j["shelves"] = json::array();
  for (int i = 0; i < 50; ++i)
    j["shelves"].push_back({{"x", 0}, {"z", 0}, {"length", 10.2}, {"department", "food"}});
  EXPECT_NE(Refusal(j.dump()).find("field 'shelves' holds 5100 products"), std::string::npos) << Refusal(j.dump());
}

// Inputs that once crashed, wrapped, exhausted memory or slipped through:
// each is refused with the file and the field named.
TEST(StoreLayoutTest, ReproducedBadInputsAreRefusedByName) {
  struct Case {
    const char* pointer;
    const char* value;  // raw JSON text
    const char* expected;
  };
  // Several whole numbers would look valid if cut to 32 bits: 4294967297 and -4294967295 both
  // become 1, and 4294967356 becomes 60. 1e39 and 3.5e38 fit a double but not a float, while 1e400
  // does not even fit a double and so counts as invalid JSON. The renamed department also leaves
  // the shelf pointing at an unknown "food", so the name has to be reported first.
  const Case cases[] = {
      {"/tuning/seconds", "1e400", "field 'tuning.seconds': not valid JSON"},
      {"/floor/width", "1e39", "field 'floor.width' must be from 10 to 120"},
      {"/floor/width", "4294967297", "field 'floor.width' must be from 10 to 120"},
      {"/floor/width", "100000", "field 'floor.width' must be from 10 to 120"},
      {"/tuning/maxAIPlayers", "4294967297", "field 'tuning.maxAIPlayers' must be from 0 to 200"},
      {"/tuning/maxAIPlayers", "-4294967295", "field 'tuning.maxAIPlayers' must be from 0 to 200"},
      {"/tuning/fps", "4294967356", "field 'tuning.fps' must be from 10 to 1000"},
      {"/tuning/fps", "18446744073709551615", "field 'tuning.fps' must be from 10 to 1000"},
      {"/tuning/aiSpeed", "1e39", "field 'tuning.aiSpeed' must be from 0.5 to 30"},
      {"/wallHeight", "3.5e38", "field 'wallHeight' must be from 1 to 10"},
      {"/tuning/cameraPitch", "-1e39", "field 'tuning.cameraPitch' must be from 0 to 90"},
      {"/tuning/playerRingColor/0", "1e39", "field 'tuning.playerRingColor[0]' must be from 0 to 1"},
      {"/tuning/playerRingColor/1", "-0.5", "field 'tuning.playerRingColor[1]' must be from 0 to 1"},
      {"/tuning/playerSpeed", "-6.5", "field 'tuning.playerSpeed' must be from 0.5 to 30"},
      {"/tuning/shopperRadius", "100000", "field 'tuning.shopperRadius' must be from 0.2 to 2"},
      {"/tuning/spawnInterval", "0", "field 'tuning.spawnInterval' must be from 1 to 600"},
      {"/tuning/coinSpawnInterval", "-10", "field 'tuning.coinSpawnInterval' must be from 1 to 600"},
      {"/departments/0/name", "\"a\\u001b[2Jb\"", "field 'departments[0].name' must not hold control characters"},
      {"/tuning", "[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]", "nested more than 16 levels deep"},
  };
  for (const Case& c : cases) {
    nlohmann::json j = SmallLayout();
    // A JSON object could not hold a value such as 1e400, so a marker string takes its place until
    // the layout is text.
    j[nlohmann::json::json_pointer(c.pointer)] = "@@";
    std::string text = j.dump();
    // The 4 characters are the marker with its two quotes, so "seconds":"@@" turns into
    // "seconds":1e400. The marker must occur nowhere else in the layout, as only the first match
    // is replaced.
    text.replace(text.find("\"@@\""), 4, c.value);
    const std::string error = Refusal(text);
    EXPECT_EQ(error.rfind("assets/store.json: ", 0), 0u) << c.pointer << " = " << c.value << ": " << error;
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.pointer << " = " << c.value << ": " << error;
  }
  // Lists too long to build, at the size that once crashed or never ended.
  for (const char* key : {"coinSpots", "shelves", "counters", "spawnPoints"}) {
    nlohmann::json j = SmallLayout();
    // Copied out before the loop, because push_back can move the list's elements and leave a
    // reference dangling.
    const nlohmann::json entry = j[key][0];
    // Starts at 1 since the list already has one entry, which makes 1000 in all, past the limit of
    // each of the four lists.
    for (int i = 1; i < 1000; ++i) j[key].push_back(entry);
    EXPECT_NE(Refusal(j.dump()).find(std::string("field '") + key + "' must list"), std::string::npos) << key;
  }
}

TEST(StoreLayoutTest, FilesPastTheSizeLimitAreRefused) {
  StoreLayout l;
  std::string error;
  // This device never reaches an end, so the call can return only if the loader stops reading by
  // itself; its length cannot be learned beforehand. The test needs a system that has /dev/zero.
  EXPECT_FALSE(LoadStoreLayout("/dev/zero", l, error));
  EXPECT_EQ(error, "/dev/zero: larger than 1 MiB");
  // The source folder exists and can be named like a file, so it has to be told apart from one,
  // with a message of its own.
  EXPECT_FALSE(LoadStoreLayout(TR_SOURCE_DIR, l, error));
  EXPECT_NE(error.find("is a folder"), std::string::npos) << error;
}

}  // namespace
