#pragma once
// A shopper's pick-up trigger. Put it on an object whose only collider is
// the trigger (a child of the shopper's body): every collider of an object
// reports to all of its components, so a solid body collider on the same
// object would report each touch twice.
//
// Routes by the layer of what it touches, whatever the phase of the game:
// entering a product (Layers::PRODUCTS) picks it, a counter
// (Layers::COUNTERS) starts the checkout, a coin (Layers::COINS) picks the
// coin; leaving a counter ends the checkout. Needs Controller::self with a
// game and a player controller; without them touches are ignored.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class PlayerView;

class PlayerPickerView : public tr::Component {
 public:
  // The shopper this trigger belongs to.
  tr::Ref<PlayerView> playerView;

  void OnTriggerEnter(tr::Collider& other) override;
  void OnTriggerExit(tr::Collider& other) override;
};
