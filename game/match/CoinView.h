#pragma once
// Coins in the aisles. The coin template's object lies on the coins layer
// (Layers::COINS) with a trigger collider and carries a CoinView.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/WallClock.h"

class CoinView : public tr::Component {
 public:
  // The spot the coin was placed at (one of GameController::coinSpawnPoints).
  tr::Ref<tr::Transform> spawnPoint;
};

// A spot whose coin was taken and has not been put back yet.
struct UnavailableCoin {
  tr::Ref<tr::Transform> spawnPoint;
  tr::DateTime time;  // local wall-clock time of the pick
};
