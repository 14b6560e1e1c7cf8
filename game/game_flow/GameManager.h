#pragma once
// The match lifecycle: the one place where the game moves between its
// phases (menu, starting, playing, over, and the reload after a replay or a
// revive). Each phase change sets the GlobalData flags, switches the music,
// shows the right page, reports an analytics event and, at a match start,
// spawns the shoppers. Every operation works on the current scene's
// services and needs no live GameManager.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

class GameManager : public tr::Component {
 public:
  // Registered when it wakes unless a live one is.
  static inline tr::Ref<GameManager> Instance;

  // Raised by DoReset (on the live manager) with the stored coin balance,
  // for the coin displays; connected by the scene builder.
  tr::Event<int> onBalanceRead;

  // Puts a freshly loaded scene on the menu, or, once a revive has been
  // taken, straight into a match with the score kept.
  static void DoReset();
  // Starts a match: music, flags, the match display, the shoppers, the
  // joystick. isToThrow has no effect.
  static void DoPlay(bool isToThrow);
  // Ends the match: sets isGameOver; clears isInGamePlay, isToSwitch and
  // isToMove (the clock, respawns, computer shoppers and steering stop);
  // slides the gameplay music down; shows the game-over page; reports
  // "game_over_scene".
  static void DoGameOver();
  // Continues after a game over: every later load goes straight into a match.
  static void DoRevive();
  // Reloads the scene behind the curtain.
  static void DoReplay();
  // The back key during a match: the match goes on.
  static void DoPause() {}
  // The shoppers' part of a match start: PlayerController::SpawnPlayers,
  // then PlayerController::UpdateLeaderboard, on the current scene's player
  // controller (nothing without one).
  static void SpawnShoppers();

 protected:
  void Awake() override;
  // Once per scene load, after every scene component has been created.
  void Start() override;
};
