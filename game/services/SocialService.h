#pragma once
// Game services: signing in (automatically at start unless the player
// signed out or a sign-in failed), the best score on one leaderboard,
// achievements at seven score thresholds, and the leaderboard and
// achievements screens, signing in first when needed. The platform behind
// it is an IGameServices installed for the run (the local profile on the
// desktop, a fake in tests). The screens belong to the layers above: the
// service raises onShowLeaderboard, onShowAchievements and
// onNetworkFailure, and the scene connects them to its pages and dialog.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/services/GameServicesBackends.h"

class SocialService : public tr::Component {
 public:
  // Registered when it wakes unless a live one is.
  static inline tr::Ref<SocialService> Instance;
  // Preference: 1 = signed out; 0 or absent = signed in.
  static constexpr const char* IS_LOGGED_IN = "CS_IS_LOGGED_IN";
  static constexpr const char* CS_IS_LOGGED_IN = IS_LOGGED_IN;
  // The achievement score thresholds, in the order they are added.
  static constexpr std::array<int, 7> THRESHOLDS{5, 50, 75, 100, 200, 500, 1000};
  // Dollars of match score per threshold point for UnlockReachedAchievements:
  // the 5 comes with a $100 match, the 1000 needs $20,000.
  static constexpr double DOLLARS_PER_POINT = 20.0;
  // The share texts.
  static constexpr const char* SHARE_TITLE = "#VantrelGame";
  static constexpr const char* SHARE_MESSAGE = "Hey!! Download this awesome game now!! #VantrelGame";

  // Threshold -> achievement id, and the leaderboard id; from the build
  // settings when the scene builds the service.
  std::map<int, std::string> ACHIEVEMENT_IDS;
  std::string leaderboardId;
  // Read from the layers above (the scene sets them): the best score, the
  // current match score and the player's name. Absent: 0, 0 and "".
  std::function<int()> bestScore;
  std::function<double()> matchScore;
  std::function<std::string()> playerName;

  // Raised to open the screens; onNetworkFailure when a sign-in started
  // from one of the two buttons failed.
  tr::Event<> onShowLeaderboard;
  tr::Event<> onShowAchievements;
  tr::Event<> onNetworkFailure;

  // The platform in use (process-wide; the scene installs the desktop one
  // unless one is installed already, as tests do).
  static void Install(std::unique_ptr<IGameServices> services);
  static void Uninstall() { Install(nullptr); }
  [[nodiscard]] static IGameServices* services();

  // Already authenticated: success(true) at once and nothing else.
  // Otherwise authenticates; true stores the signed-in state, calls
  // success(true) and reports the best score; false stores the signed-out
  // state and calls success(false). Without a platform: success(false).
  static void Login(std::function<void(bool)> success);
  // Signs in without callback work of its own when the stored state says
  // signed in (also on the first run).
  static void CheckLogin();
  [[nodiscard]] static bool IsAlreadyLoggedIn();
  static void SetLoginStatus(bool loggedIn);
  static void LogOut();
  // The platform says the player is signed in; without a platform, the
  // stored state.
  [[nodiscard]] static bool IsAuthenticated();
  [[nodiscard]] static bool IsSignedIn() { return IsAuthenticated(); }

  // Reports `score` to the leaderboard; dropped while not authenticated.
  static void SetScore(int score);
  // The match score, cut to an integer, equal to a threshold: unlocks that
  // threshold's achievement. Any other score does nothing.
  static void UnlockAchievement();
  // Completes achievement `id`; dropped while not authenticated.
  static void UnlockAchievement(const std::string& id);
  // Unlocks every achievement whose threshold the match score reaches at
  // DOLLARS_PER_POINT dollars a point (the game-over page calls it).
  static void UnlockReachedAchievements(double score);
  static void ShowLeaderBoard();
  static void ShowAchievement();

  // Shares a screenshot with the share texts, asking for the storage
  // permission first when `requestPermission` is true and it is not held.
  static void Share(bool requestPermission);
  // Shares a screenshot with these texts, with no permission step: at the
  // end of this frame the finished frame is captured and handed to
  // ShareAPI.
  static void Share(const std::string& title, const std::string& message);
  // Subscribed to the bridge: granted and denied for good share at once;
  // denied once raises onPermissionDialog (its "ACCEPT" asks again with
  // Share(true), its "SHARE ANYWAY" shares with Share(false)).
  void OnPermissionGranted(const std::string& permission);
  void OnPermissionDeniedOnce(const std::string& permission);
  void OnPermissionDeniedForever(const std::string& permission);
  tr::Event<> onPermissionDialog;
  // Raised with the file a share wrote.
  tr::Event<const std::string&> onShared;
  // Reads the finished frame as RGB; the scene sets it (the render
  // system's capture). Absent or false: the share ends, logged.
  std::function<bool(std::vector<std::uint8_t>&, int&, int&)> capture;
  // The file the last share wrote; empty before one.
  std::string lastShare;

  // The board's top rows and every achievement's state, for the pages and
  // the `state` line.
  [[nodiscard]] std::vector<LeaderboardEntry> TopScores(std::size_t count) const;
  [[nodiscard]] std::optional<LeaderboardEntry> OwnScore() const;
  [[nodiscard]] std::vector<AchievementRecord> AchievementStates() const;

  // Set by the builder that installed the platform: the platform goes with
  // this component.
  bool ownsPlatform = false;
  bool ownsBridge = false;  // the same for NativeActivity's bridge

  // The last score the leaderboard received, and how many reports it got.
  std::optional<int> lastReportedScore;
  int reportCount = 0;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  static void ShowOrLogin(tr::Event<> SocialService::*screen);
  tr::Routine ShareRoutine(std::string title, std::string message);
  std::vector<tr::Event<const std::string&>::Token> permissionTokens_;
};
