#include "game/screens/UIGamePlay.h"

#include "game/utilities/InstanceRegistry.h"

void UIGamePlay::OnEnable() { RegisterInstance(Instance, *this); }

void UIGamePlay::UpdateScore() {}

void UIGamePlay::RefreshLeaderboard() {
  // The ranking board calls in here once it exists:
  //   if (IoLeaderboard) IoLeaderboard->UpdateScore();
}
