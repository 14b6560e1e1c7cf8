// Build settings: the shipped file loads; bad files name the field.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/services/Settings.h"
#include "game/utilities/TextFile.h"

namespace {

// The shipped file with `field` added at its start.
std::string Shipped(const std::string& field) {
  std::string text, error;
  // EXPECT and not ASSERT, since ASSERT returns without a value and this function returns a
  // string. The limit of 1 << 16 is 65536 bytes, the 64 KiB that Load names for a file that is too
  // large.
  EXPECT_TRUE(ReadTextFile(std::string(TR_SOURCE_DIR) + "/assets/settings.json", text, error, 1 << 16)) << error;
  // The new brace replaces the file's first one, so a field must bring its own trailing comma, as
  // in "render": 1, and an empty one leaves the object as it was. Without a brace, npos + 1 wraps
  // to 0 and the whole text follows.
  return "{" + field + text.substr(text.find('{') + 1);
}

TEST(SettingsTest, TheRenderPathIsAutoUnlessSet) {
  std::string error;
  GameSettings s;
  ASSERT_TRUE(GameSettings::Parse(Shipped(""), "settings.json", s, error)) << error;
  EXPECT_EQ(s.render, tr::RenderPath::Auto);
  // The same object is parsed into twice, so the second call also has to replace the Auto left by
  // the first.
  ASSERT_TRUE(GameSettings::Parse(Shipped(R"("render": "software",)"), "settings.json", s, error)) << error;
  EXPECT_EQ(s.render, tr::RenderPath::Software);
}

TEST(SettingsTest, ShippedSettingsLoadAndBadOnesNameTheField) {
  std::string error;
  ASSERT_TRUE(GameSettings::Load(std::string(TR_SOURCE_DIR) + "/assets/settings.json", error)) << error;
  // With a start position of 0, rfind can match only at the very beginning, so 0 means "starts
  // with" and anything else gives npos.
  EXPECT_EQ(GameSettings::Current().storePageUrl.rfind("https://", 0), 0u);
  EXPECT_TRUE(GameSettings::Current().analyticsEnabled);

  // Each text pairs with a part of its error, not the whole message. The long object holds the
  // other fields and lacks only analyticsEnabled, so that one must be named. The two last cases
  // put a bad render into an otherwise good file, so nothing else can be reported first.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"[]", "must be a JSON object"},
      {"{", "not valid JSON"},
      {R"({"storePageUrl": 3})", "field 'storePageUrl' must be a text"},
      {R"({"storePageUrl": "file:///etc/passwd"})", "field 'storePageUrl' must be an http:// or https:// address"},
      {R"({"storePageUrl": "https://a", "socialPageUrl": "https://b", "developerPageUrl": "https://c",
           "apiServer": "https://d", "pushApplicationId": "p", "gameServicesId": "g", "leaderboardId": "l",
           "rewardedVideoUnitId": "r"})",
       "field 'analyticsEnabled' must be true or false"},
      {R"({"socialPageUrl": "https://b"})", "missing field 'storePageUrl'"},
      {Shipped(R"("render": "fast",)"), "field 'render' must be \"auto\", \"gpu\" or \"software\""},
      {Shipped(R"("render": 1,)"), "field 'render' must be"},
  };
  for (const auto& [text, expected] : cases) {
    GameSettings s;
    EXPECT_FALSE(GameSettings::Parse(text, "settings.json", s, error)) << text;
    EXPECT_NE(error.find(expected), std::string::npos) << error;
    EXPECT_EQ(error.rfind("settings.json: ", 0), 0u) << error;
  }
}

// Each address field is checked at start-up by the parser the URL opener and
// HTTP requests use: what starts, works.
TEST(SettingsTest, AddressesAndIdsAreCheckedAsTheyWillBeUsed) {
  std::string shipped;
  std::string error;
  ASSERT_TRUE(ReadTextFile(std::string(TR_SOURCE_DIR) + "/assets/settings.json", shipped, error, 1 << 16)) << error;
  // The value is the inside of a JSON string as written in a file, not the decoded text: "\\n"
  // here is a backslash and an n, which Parse turns into a line break.
  struct Case {
    const char* field;
    std::string value;
    bool accepted;
  };
  const Case cases[] = {
      {"storePageUrl", "https://a.example/", true},
      {"storePageUrl", "HTTPS://A.EXAMPLE/", true},
      {"socialPageUrl", "Http://a.example:8080/x?y#z", true},
      {"apiServer", "http://[::1]:9000", true},
      {"storePageUrl", "https://", false},
      {"storePageUrl", "https:// a", false},
      {"storePageUrl", "https://a.example/\\n", false},
      {"storePageUrl", "https://a.example/\\u0000", false},
      {"storePageUrl", "ftp://a.example/", false},
      {"storePageUrl", "a.example", false},
      {"developerPageUrl", "https:///path", false},
      {"apiServer", "https://user:pw@a.example/", false},
      {"apiServer", "https://a.example:99999/", false},
      {"storePageUrl", "https://a.example/" + std::string(2030, 'x'), true},
      {"storePageUrl", "https://a.example/" + std::string(100000, 'x'), false},
      {"leaderboardId", "best_score", true},
      {"leaderboardId", "", true},
      {"leaderboardId", std::string(256, 'x'), true},
      {"leaderboardId", std::string(257, 'x'), false},
      {"pushApplicationId", "push\\u001b[2J", false},
      {"gameServicesId", "games\\n", false},
      {"rewardedVideoUnitId", "unit\\u202e", false},
      {"rateDebug", "true", false},  // a text, not a bool
  };
  for (const Case& c : cases) {
    nlohmann::json j = nlohmann::json::parse(shipped);
    // A marker goes in first, and its dumped form, four characters with the quotes, is then
    // swapped for the raw value. Assigning the value itself would make dump() escape its
    // backslashes again, and Parse would see a plain backslash and n. No earlier value in the file
    // may be "@@", as find takes the first.
    j[c.field] = "@@";
    std::string text = j.dump();
    text.replace(text.find("\"@@\""), 4, "\"" + c.value + "\"");
    GameSettings s;
    const bool ok = GameSettings::Parse(text, "settings.json", s, error);
    EXPECT_EQ(ok, c.accepted) << c.field << " = " << c.value.substr(0, 40) << ": " << error;
    if (!ok) {
      EXPECT_EQ(error.rfind(std::string("settings.json: field '") + c.field + "'", 0), 0u) << error;
    }
  }
}

TEST(SettingsTest, LibraryErrorsAndHugeFilesNameTheFile) {
  std::string error;
  GameSettings s;
  // 1e400 is well-formed JSON but too big for a double, so the library itself refuses it; the
  // message must still name the file and the field.
  EXPECT_FALSE(GameSettings::Parse(R"({"analyticsEnabled": 1e400})", "settings.json", s, error));
  EXPECT_EQ(error.rfind("settings.json: field 'analyticsEnabled': not valid JSON", 0), 0u) << error;
  // The byte 0xff never occurs in UTF-8, so the library stops inside this string.
  EXPECT_FALSE(GameSettings::Parse("{\"storePageUrl\": \"\xff\"}", "settings.json", s, error));
  EXPECT_EQ(error.rfind("settings.json: field 'storePageUrl': not valid JSON", 0), 0u) << error;
  // This device never ends, so the read has to stop at the limit by itself and not wait for an end
  // of file.
  EXPECT_FALSE(GameSettings::Load("/dev/zero", error));
  EXPECT_EQ(error, "/dev/zero: larger than 64 KiB");
}

}  // namespace
