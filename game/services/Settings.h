#pragma once
// Build settings (assets/settings.json): the addresses and identifiers of
// the outside services, and the analytics switch. Read once at start-up;
// every service reads its values from here, none is built into the code.
#include <array>
#include <string>

#include "engine/render/RenderPath.h"

struct GameSettings {
  std::string storePageUrl;      // the game's page in the app store (Rate)
  std::string socialPageUrl;     // the maker's social-network page (Like)
  std::string developerPageUrl;  // the maker's developer page (More)
  std::string apiServer;         // the maker's API server (push requests)
  std::string pushApplicationId;
  std::string gameServicesId;
  std::string leaderboardId;
  // Where the game services are kept: "local" (a profile in the data
  // folder, the default) or "http" (the API server).
  std::string gameServices = "local";
  // The achievements' ids, one per score threshold: 5, 50, 75, 100, 200,
  // 500, 1000 (optional in the file; these when absent).
  std::array<std::string, 7> achievementIds{"spent_5",   "spent_50",  "spent_75",  "spent_100",
                                            "spent_200", "spent_500", "spent_1000"};
  std::string rewardedVideoUnitId;
  // Who provides the rewarded videos: "house" (the game's own break) or
  // "none" (no videos; every load fails and is retried).
  std::string videoAds = "house";
  float videoClipSeconds = 8.0f;  // length of a house break, 1 to 60 s
  bool analyticsEnabled = true;  // false: no analytics event is written
  // The rating prompt's interval in seconds instead of hours, for trying
  // it out (optional in the file; false when absent).
  bool rateDebug = false;
  // How frames are drawn (optional): "auto" (the software path on a
  // software rasteriser, else the GPU path), "gpu" or "software".
  tr::RenderPath render = tr::RenderPath::Auto;

  // The settings in use; the shipped values until Load succeeds.
  static const GameSettings& Current();
  static void Set(GameSettings settings);
  // Reads and checks a settings file. On failure returns false and sets
  // `error` to one line naming the file and the field; Current() stays.
  static bool Load(const std::string& path, std::string& error);
  static bool Parse(const std::string& text, const std::string& fileName, GameSettings& out, std::string& error);
};
