/*
 * Drives the match phases through static functions that set the shared GlobalData flags and then
 * bring music, page and shoppers into line. Start runs DoReset after a scene load, which ends on
 * the menu or goes on into DoPlay. DoGameOver closes the match, and DoRevive and DoReplay reload
 * the scene, which leads back to DoReset. The flags outlive the scene, and that is how a revive is
 * still known after the reload.
 */
#include "game/game_flow/GameManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "game/state/GlobalData.h"
#include "game/economy/StoreManager.h"
#include "game/game_flow/Navigation.h"
#include "game/game_flow/UI.h"
#include "game/match/PlayerController.h"
#include "game/match/ScoreManager.h"
#include "game/match/VirtualJoystick.h"
#include "game/services/AnalyticsService.h"
#include "game/services/SoundManager.h"
#include "game/utilities/InstanceRegistry.h"

void GameManager::Awake() { RegisterInstance(Instance, *this); }

void GameManager::Start() {
  AnalyticsService::Report(AnalyticsService::MENU_SCENE);
  DoReset();
}

void GameManager::DoReset() {
  if (GameManager* manager = Instance.get())
    manager->onBalanceRead(StoreManager::GetBalance(StoreManager::DEFAULT_VIRTUAL_CURENCY));
  GlobalData::isToMove = false;
  GlobalData::isToSwitch = false;
  GlobalData::isScoredFirst = false;
  GlobalData::isToShowGameOverUI = false;
  if (SoundManager* sound = SoundManager::Instance.get()) {
    // A track still sliding down counts as stopped: it is about to be.
    tr::AudioSource* menu = sound->menuBG.get();
    // Music that is already playing is left alone, so coming back to the menu does not start the
    // track again.
    if (menu != nullptr && (!menu->isPlaying() || sound->IsStopping(menu))) sound->PlaySound(menu);
    sound->ResetSequence();
  }
  GlobalData::isInGamePlay = false;
  GlobalData::isGameOver = false;
  GlobalData::isInPurchasePage = false;
  // Must follow the flag resets above: DoPlay sets isToMove, and clearing it afterwards would
  // freeze the new match. The early return is what keeps the score from being reset.
  if (GlobalData::isReviveTaken) {
    // The score of the match before the revive stays until the player's
    // first checkout overwrites it.
    DoPlay(true);
    return;
  }
  ScoreManager::ResetScore();
}

void GameManager::DoPlay(bool /*isToThrow*/) {
  if (SoundManager* sound = SoundManager::Instance.get()) {
    // The menu track is stopped here too because a revive comes through DoReset, which may just
    // have started it.
    sound->StopBG(sound->menuBG);
    sound->PlaySound(sound->gameplayBG);
  }
  GlobalData::isToMove = true;
  GlobalData::isGameOver = false;
  if (UI* ui = UI::Instance.get()) ui->Show(ui->gamePlayPrefab, true, false);
  AnalyticsService::Report(AnalyticsService::GAME_PLAY_SCENE);
  SpawnShoppers();
  // The joystick comes on without its ring; the match display shows the
  // ring when it starts.
  if (auto players = PlayerController::Current()) {
    if (VirtualJoystick* joystick = players->virtualJoystick.get()) {
      joystick->gameObject().SetActive(true);
      if (joystick->bgImg) joystick->bgImg->gameObject().SetActive(false);
    }
  }
}

void GameManager::DoGameOver() {
  GlobalData::isGameOver = true;
  GlobalData::isInGamePlay = false;
  GlobalData::isToSwitch = false;
  GlobalData::isToMove = false;
  // Before the page is built: what is paid by now is what it shows.
  if (auto players = PlayerController::Current()) players->StopCheckouts();
  if (SoundManager::Instance) SoundManager::Instance->StopBG(SoundManager::Instance->gameplayBG);
  if (UI* ui = UI::Instance.get()) ui->Show(ui->gameOverPrefab, true, false);
  AnalyticsService::Report(AnalyticsService::GAME_OVER_SCENE);
}

namespace {
// Both ways load scene 0; the direct load stands in when there is no Navigation.
void ReloadStore() {
  if (Navigation* nav = Navigation::Instance.get())
    nav->LoadScene(0, true);
  else if (tr::Scene::HasCurrent())
    tr::Scene::Current().LoadScene(0);
}
}  // namespace

void GameManager::DoRevive() {
  AnalyticsService::Report(AnalyticsService::REVIVIAL_SCENE);
  GlobalData::isReviveTaken = true;
  GlobalData::isInPause = false;
  // The time scale is not part of the scene, so a slowed or stopped clock would carry over into
  // the match after the reload.
  tr::Time::timeScale = 1.0f;
  ReloadStore();
}

// isReviveTaken is left alone, so a replay after a revive also skips the menu.
void GameManager::DoReplay() { ReloadStore(); }

void GameManager::SpawnShoppers() {
  auto players = PlayerController::Current();
  if (!players) return;
  players->SpawnPlayers();
  // Comes after the spawn so that the leaderboard is worked out with the new shoppers present.
  players->UpdateLeaderboard();
}
