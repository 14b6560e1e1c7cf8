// Build settings: the shipped file loads; bad files name the field.
#include <gtest/gtest.h>

#include "game/services/Settings.h"

namespace {

TEST(SettingsTest, ShippedSettingsLoadAndBadOnesNameTheField) {
  std::string error;
  ASSERT_TRUE(GameSettings::Load(std::string(TR_SOURCE_DIR) + "/assets/settings.json", error)) << error;
  EXPECT_EQ(GameSettings::Current().storePageUrl.rfind("https://", 0), 0u);
  EXPECT_TRUE(GameSettings::Current().analyticsEnabled);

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
  };
  for (const auto& [text, expected] : cases) {
    GameSettings s;
    EXPECT_FALSE(GameSettings::Parse(text, "settings.json", s, error)) << text;
    EXPECT_NE(error.find(expected), std::string::npos) << error;
    EXPECT_EQ(error.rfind("settings.json: ", 0), 0u) << error;
  }
}

}  // namespace
