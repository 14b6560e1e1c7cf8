/*
 * Turns a settings file into the one GameSettings object that the rest of the program reads
 * through Current(). Load reads the text with a size limit, Parse checks it field by field into a
 * local object, and Set replaces the stored one as a whole. The first problem ends the parse with
 * a message, so a bad file never leaves a mixture of old and new values.
 */
#include "game/services/Settings.h"

#include <algorithm>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/TerminalText.h"
#include "engine/core/WebAddress.h"
#include "engine/render/RenderPath.h"
#include "game/utilities/JsonFile.h"
#include "game/utilities/TextFile.h"


namespace {
// Starts with the defaults from the member initialisers, which is what Current() returns before
// the first Set.
GameSettings& Stored() {
  static GameSettings s;
  return s;
}

// Longest identifier accepted; the shipped ones are under 30 characters.
constexpr std::size_t kMaxIdLength = 256;
// 64 << 10 is 65536 bytes; Load passes it to the reader as the limit.
constexpr std::size_t kMaxSettingsFileBytes = 64 << 10;

// Why an identifier is unusable, or "".
std::string IdProblem(const std::string& id) {
  if (id.size() > kMaxIdLength) return fmt::format("must be at most {} characters", kMaxIdLength);
  // The loop advances by the decoded length, so a zero length has to be rejected inside or it
  // would never end. An empty identifier skips the loop and is accepted.
  for (std::size_t i = 0; i < id.size();) {
    const tr::CodePoint cp = tr::DecodeUtf8(id, i);
    if (cp.length == 0 || tr::IsControlOrBidi(cp.value)) return "must not hold control characters";
    i += cp.length;
  }
  return "";
}
}  // namespace

const GameSettings& GameSettings::Current() { return Stored(); }
// Assigns into the same object, so references obtained from Current() stay valid and see the new
// values.
void GameSettings::Set(GameSettings settings) { Stored() = std::move(settings); }

bool GameSettings::Parse(const std::string& text, const std::string& fileName, GameSettings& out,
                         std::string& error) {
  nlohmann::json j;
  if (!ParseJsonFile(text, fileName, j, error)) return false;
  if (!j.is_object()) {
    error = fmt::format("{}: the settings must be a JSON object", fileName);
    return false;
  }
  // Optional fields missing from the file keep the defaults this object starts with.
  GameSettings s;
  struct TextField {
    const char* key;
    std::string* value;
    bool web;
  };
  // The pointers lead into `s`, so the table may be used only while `s` still holds the result. A
  // new required text field needs just a row here; the last column chooses the address check or
  // the identifier check.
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
    tr::WebAddress address;
    // An empty `why` means the field passed. The parsed address itself is not used; the setting
    // keeps the text as written.
    if (const std::string why = f.web ? tr::ParseWebAddress(*f.value, address) : ""; !why.empty()) {
      error = fmt::format("{}: field '{}' must be an http:// or https:// address ({})", tr::Printable(fileName), f.key,
                          why);
      return false;
    }
    if (const std::string why = f.web ? "" : IdProblem(*f.value); !why.empty()) {
      error = fmt::format("{}: field '{}' {}", tr::Printable(fileName), f.key, why);
      return false;
    }
  }
  auto enabled = j.find("analyticsEnabled");
  // Required, and strictly a boolean: 1 or "true" is refused.
  if (enabled == j.end() || !enabled->is_boolean()) {
    error = fmt::format("{}: field 'analyticsEnabled' must be true or false", fileName);
    return false;
  }
  s.analyticsEnabled = enabled->get<bool>();
  if (auto render = j.find("render"); render != j.end()) {
    // A value that isn't text becomes nullopt, so it gets the same message as an unknown word.
    const auto path = render->is_string() ? tr::ParseRenderPath(render->get<std::string>()) : std::nullopt;
    if (!path) {
      error = fmt::format("{}: field 'render' must be \"auto\", \"gpu\" or \"software\"", fileName);
      return false;
    }
    s.render = *path;
  }
  auto videoAds = j.find("videoAds");
  // The end test must come first, since the later ones dereference the iterator.
  if (videoAds == j.end() || !videoAds->is_string() || (*videoAds != "house" && *videoAds != "none")) {
    error = fmt::format("{}: field 'videoAds' must be \"house\" or \"none\"", fileName);
    return false;
  }
  s.videoAds = videoAds->get<std::string>();
  auto clip = j.find("videoClipSeconds");
  // Both limits are included and whole numbers count: 1, 8 and 60 pass, 0.5 and 61 don't. The
  // range is tested as double, before the value is narrowed to float.
  if (clip == j.end() || !clip->is_number() || !(clip->get<double>() >= 1.0 && clip->get<double>() <= 60.0)) {
    error = fmt::format("{}: field 'videoClipSeconds' must be a number of seconds from 1 to 60", fileName);
    return false;
  }
  s.videoClipSeconds = clip->get<float>();
  if (auto rateDebug = j.find("rateDebug"); rateDebug != j.end()) {
    if (!rateDebug->is_boolean()) {
      error = fmt::format("{}: field 'rateDebug' must be true or false", fileName);
      return false;
    }
    s.rateDebug = rateDebug->get<bool>();
  }
  if (auto services = j.find("gameServices"); services != j.end()) {
    if (!services->is_string() || (*services != "local" && *services != "http")) {
      error = fmt::format("{}: field 'gameServices' must be \"local\" or \"http\"", fileName);
      return false;
    }
    s.gameServices = services->get<std::string>();
  }
  if (auto ids = j.find("achievementIds"); ids != j.end()) {
    // The list is replaced as a whole or not at all: with seven defaults, six or eight entries are
    // refused. Order matters, as each position belongs to one score threshold.
    if (!ids->is_array() || ids->size() != s.achievementIds.size()) {
      error = fmt::format("{}: field 'achievementIds' must list {} identifiers", fileName, s.achievementIds.size());
      return false;
    }
    for (std::size_t i = 0; i < s.achievementIds.size(); ++i) {
      const nlohmann::json& id = (*ids)[i];
      // An entry that isn't text turns into an empty string, which the next check refuses.
      const std::string text = id.is_string() ? id.get<std::string>() : std::string();
      // Unlike the identifiers above, these may not be empty. The cast keeps bytes from 0x80 up,
      // as in UTF-8 letters, from being negative where char is signed and so counting as control
      // characters.
      const bool usable = !text.empty() && text.size() <= 256 && std::none_of(text.begin(), text.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
      });
      if (!usable) {
        error = fmt::format("{}: field 'achievementIds[{}]' must be a short identifier without control characters",
                            fileName, i);
        return false;
      }
      s.achievementIds[i] = text;
    }
  }
  // The only write to `out`, reached after every check has passed.
  out = std::move(s);
  return true;
}

bool GameSettings::Load(const std::string& path, std::string& error) {
  std::string text;
  if (!ReadTextFile(path, text, error, kMaxSettingsFileBytes)) return false;
  GameSettings s;
  // Parsing into a local object keeps Current() unchanged when the file is refused.
  if (!Parse(text, path, s, error)) return false;
  Set(std::move(s));
  return true;
}
