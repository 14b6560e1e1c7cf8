#include "game/services/Settings.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "game/utilities/TextFile.h"


namespace {
GameSettings& Stored() {
  static GameSettings s;
  return s;
}

bool IsWebAddress(const std::string& s) { return s.rfind("https://", 0) == 0 || s.rfind("http://", 0) == 0; }
}  // namespace

const GameSettings& GameSettings::Current() { return Stored(); }
void GameSettings::Set(GameSettings settings) { Stored() = std::move(settings); }

bool GameSettings::Parse(const std::string& text, const std::string& fileName, GameSettings& out,
                         std::string& error) {
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    error = fmt::format("{}: not valid JSON (byte {})", fileName, e.byte);
    return false;
  }
  if (!j.is_object()) {
    error = fmt::format("{}: the settings must be a JSON object", fileName);
    return false;
  }
  GameSettings s;
  struct TextField {
    const char* key;
    std::string* value;
    bool web;
  };
  const TextField texts[] = {
      {"storePageUrl", &s.storePageUrl, true},       {"socialPageUrl", &s.socialPageUrl, true},
      {"developerPageUrl", &s.developerPageUrl, true}, {"apiServer", &s.apiServer, true},
      {"pushApplicationId", &s.pushApplicationId, false}, {"gameServicesId", &s.gameServicesId, false},
      {"leaderboardId", &s.leaderboardId, false},     {"rewardedVideoUnitId", &s.rewardedVideoUnitId, false},
  };
  for (const auto& f : texts) {
    auto it = j.find(f.key);
    if (it == j.end()) {
      error = fmt::format("{}: missing field '{}'", fileName, f.key);
      return false;
    }
    if (!it->is_string()) {
      error = fmt::format("{}: field '{}' must be a text", fileName, f.key);
      return false;
    }
    *f.value = it->get<std::string>();
    if (f.web && !IsWebAddress(*f.value)) {
      error = fmt::format("{}: field '{}' must be an http:// or https:// address", fileName, f.key);
      return false;
    }
  }
  auto enabled = j.find("analyticsEnabled");
  if (enabled == j.end() || !enabled->is_boolean()) {
    error = fmt::format("{}: field 'analyticsEnabled' must be true or false", fileName);
    return false;
  }
  s.analyticsEnabled = enabled->get<bool>();
  auto videoAds = j.find("videoAds");
  if (videoAds == j.end() || !videoAds->is_string() || (*videoAds != "house" && *videoAds != "none")) {
    error = fmt::format("{}: field 'videoAds' must be \"house\" or \"none\"", fileName);
    return false;
  }
  s.videoAds = videoAds->get<std::string>();
  auto clip = j.find("videoClipSeconds");
  if (clip == j.end() || !clip->is_number() || !(clip->get<double>() >= 1.0 && clip->get<double>() <= 60.0)) {
    error = fmt::format("{}: field 'videoClipSeconds' must be a number of seconds from 1 to 60", fileName);
    return false;
  }
  s.videoClipSeconds = clip->get<float>();
  out = std::move(s);
  return true;
}

bool GameSettings::Load(const std::string& path, std::string& error) {
  std::string text;
  if (!ReadTextFile(path, text, error)) return false;
  GameSettings s;
  if (!Parse(text, path, s, error)) return false;
  Set(std::move(s));
  return true;
}
