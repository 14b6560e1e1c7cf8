#pragma once
// The match lifecycle: the one place where the game moves between its
// phases. This unit holds the match-over step and the shoppers' part of the
// match start; the phase flags live in GlobalData.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class GameManager : public tr::Component {
 public:
  // Registered when it wakes unless a live one is.
  static inline tr::Ref<GameManager> Instance;

  // Ends the match: sets isGameOver; clears isInGamePlay, isToSwitch and
  // isToMove (the clock, respawns, computer shoppers and steering stop);
  // slides the gameplay music down; reports "game_over_scene". Needs no
  // live instance.
  static void DoGameOver();
  // The shoppers' part of a match start: PlayerController::SpawnPlayers,
  // then PlayerController::UpdateLeaderboard, on the current scene's player
  // controller (nothing without one).
  static void SpawnShoppers();

 protected:
  void Awake() override;
};
