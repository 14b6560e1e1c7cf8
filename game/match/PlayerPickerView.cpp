/*
 * Turns trigger contacts into controller calls, passing the shopper along so that the controllers
 * know whose trolley is meant. Controllers are looked up at each contact, so no reference to them
 * is kept between touches.
 */
#include "game/match/PlayerPickerView.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/state/Layers.h"
#include "game/match/CoinView.h"
#include "game/match/GameController.h"
#include "game/match/GameItem.h"
#include "game/match/PlayerController.h"
#include "game/match/PlayerView.h"

void PlayerPickerView::OnTriggerEnter(tr::Collider& other) {
  if (!playerView) return;
  tr::GameObject& obj = other.gameObject();
  switch (obj.layer()) {
    case Layers::PRODUCTS:
      // The layer alone does not make a product: without a GameItem on the touched object nothing
      // is picked.
      if (auto* item = obj.GetComponent<GameItem>())
        if (auto game = GameController::Current()) game->PickItem(*item, *playerView);
      break;
    case Layers::COUNTERS:
      if (auto players = PlayerController::Current()) players->EmptyCart(*playerView);
      break;
    case Layers::COINS:
      if (auto* coin = obj.GetComponent<CoinView>())
        if (auto game = GameController::Current()) game->PickCoin(*coin, *playerView);
      break;
    default: break;
  }
}

void PlayerPickerView::OnTriggerExit(tr::Collider& other) {
  if (playerView && other.gameObject().layer() == Layers::COUNTERS) playerView->emptyingCart = false;
}
