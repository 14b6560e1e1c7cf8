#pragma once
// Game services, the part the score needs: the leaderboard report. Reports
// made while the player is signed out are dropped.
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class SocialService : public tr::Component {
 public:
  // Registered when it wakes unless a live one is.
  static inline tr::Ref<SocialService> Instance;
  // Preference: 1 = signed out; 0 or absent = signed in.
  static constexpr const char* CS_IS_LOGGED_IN = "CS_IS_LOGGED_IN";

  [[nodiscard]] static bool IsSignedIn();
  // Reports `score` to the leaderboard; ignored while signed out.
  void SetScore(int score);

  // The last score the leaderboard received, and how many reports it got.
  std::optional<int> lastReportedScore;
  int reportCount = 0;

 protected:
  void Awake() override;
};
