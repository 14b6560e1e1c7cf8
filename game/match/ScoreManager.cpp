#include "game/match/ScoreManager.h"

#include <climits>

#include "engine/storage/Preferences.h"
#include "game/services/SocialService.h"
#include "game/utilities/InstanceRegistry.h"

namespace {
// The score in whole dollars, fraction dropped; saturated so that no score
// turns into an undefined conversion.
int WholeDollars(double dollars) {
  if (dollars >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (dollars <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(dollars);
}
}  // namespace

void ScoreManager::Awake() { RegisterInstance(Instance, *this); }

int ScoreManager::GetBestScore() { return tr::Preferences::GetInt(BEST_SCORE_KEY, 0); }

void ScoreManager::SetBestScore(const std::function<void(bool)>& isToCelebrate) {
  const int best = GetBestScore();
  // Also false for a score that is not a number.
  if (!(score > static_cast<double>(best))) return;
  const int whole = WholeDollars(score);
  if (SocialService::Instance) SocialService::Instance->SetScore(whole);
  tr::Preferences::SetInt(BEST_SCORE_KEY, whole);
  if (score > 5.0 && isToCelebrate) isToCelebrate(true);
}
