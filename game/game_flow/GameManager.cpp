#include "game/game_flow/GameManager.h"

#include "game/game_flow/GlobalData.h"
#include "game/match/PlayerController.h"
#include "game/services/AnalyticsService.h"
#include "game/services/SoundManager.h"
#include "game/utilities/InstanceRegistry.h"

void GameManager::Awake() { RegisterInstance(Instance, *this); }

void GameManager::DoGameOver() {
  GlobalData::isGameOver = true;
  GlobalData::isInGamePlay = false;
  GlobalData::isToSwitch = false;
  GlobalData::isToMove = false;
  if (SoundManager::Instance) SoundManager::Instance->StopBG(SoundManager::Instance->gameplayBG);
  AnalyticsService::Report(AnalyticsService::GAME_OVER_SCENE);
}

void GameManager::SpawnShoppers() {
  auto players = PlayerController::Current();
  if (!players) return;
  players->SpawnPlayers();
  players->UpdateLeaderboard();
}
