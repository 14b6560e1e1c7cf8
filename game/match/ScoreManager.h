#pragma once
// The player's score (dollars spent at the player's checkouts) for the
// whole process, and the best score in the preferences.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

class ScoreManager : public tr::Component {
 public:
  // The live score manager, registered when it wakes unless a live one is.
  static inline tr::Ref<ScoreManager> Instance;
  // The current score, dollars. Survives scene reloads: reset by the match
  // reset (unless a revive was taken), overwritten at the end of each of
  // the player's checkouts.
  static inline double score = 0.0;
  // Preference key of the best score: whole dollars, fraction dropped.
  static constexpr const char* BEST_SCORE_KEY = "best_score_key";

  // Hidden by the gift panels while they are open.
  tr::Ref<tr::GameObject> rubyParent;
  // Scene references and statics that no behaviour reads; kept so scene
  // bindings find them.
  tr::Ref<tr::GameObject> celebration, UIGamePlayRuby, circle;
  static inline int currentRuby = 0;
  static inline bool isCelebrated = false;
  static inline bool isShownInGameCelebration = false;

  static void ResetScore() noexcept { score = 0.0; }
  // When `score` beats the stored best: stores it in whole dollars (fraction
  // dropped, saturated to the int range), reports that number to the
  // game-services leaderboard, and calls isToCelebrate(true) if `score` is
  // above 5. Otherwise nothing. A stored best of 123 is beaten by 123.45,
  // which stores 123 again.
  static void SetBestScore(const std::function<void(bool)>& isToCelebrate);
  // The stored best, 0 when absent.
  [[nodiscard]] static int GetBestScore();

 protected:
  void Awake() override;
};
