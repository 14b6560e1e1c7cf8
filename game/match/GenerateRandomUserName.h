#pragma once
// Names a computer shopper when it wakes: draws a name from the process's
// pool (PlayerController::TakeAIPlayerName: uniformly from the names left,
// never put back), gives the shopper a name tag from the player
// controller's playerNamePrefab, and sets PlayerView::Name.
//
// It names the shopper when it wakes rather than when it starts, so the
// ranking made right after spawning already shows every name.
//
// The pool never runs dry: once the 22 names are used up it is filled again
// with the same names numbered by round ("iAmRock2", then "iAmRock3"...),
// so names stay unique within a process however many matches it plays.
// Without a player controller (or its tag template) the shopper is still
// named, just without a tag.
#include "engine/core/Component.h"

class GenerateRandomUserName : public tr::Component {
 protected:
  void Awake() override;
};
