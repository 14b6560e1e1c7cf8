#include "game/services/SocialService.h"

#include "engine/storage/Preferences.h"
#include "game/utilities/InstanceRegistry.h"

void SocialService::Awake() { RegisterInstance(Instance, *this); }

bool SocialService::IsSignedIn() { return tr::Preferences::GetInt(CS_IS_LOGGED_IN, 0) != 1; }

void SocialService::SetScore(int score) {
  if (!IsSignedIn()) return;
  lastReportedScore = score;
  ++reportCount;
}
