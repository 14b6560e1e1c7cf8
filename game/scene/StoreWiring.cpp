/*
 * Hangs handlers on the events of the match and the game manager, so that news flows up to the
 * screens while the senders know nothing of them. Handlers that need a particular page or message
 * panel hold a Ref to it; the others call static functions. The match display's handlers are
 * registered through Listen with the page's object as owner, and either of its controllers may be
 * null.
 */
#include "game/scene/StoreWiring.h"

#include <string_view>

#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "game/game_flow/GameManager.h"
#include "game/match/GameController.h"
#include "game/match/IOLeaderboardService.h"
#include "game/match/PlayerController.h"
#include "game/screens/UIGamePlay.h"
#include "game/screens/UIGamePlayCurrency.h"
#include "game/screens/UIMessage.h"
#include "game/utilities/EventLink.h"

using tr::GameObject;
using tr::Ref;

void ConnectLifecycle(GameController& game) {
  game.onTimeUp.Add([] { GameManager::DoGameOver(); });
}

// No display is captured: the static call finds its displays when the balance arrives, so they may
// come and go after this connection is made.
void ConnectCoinDisplays(GameManager& manager) {
  manager.onBalanceRead.Add([](int balance) { UIGamePlayCurrency::UpdateCurrency(balance); });
}

void ConnectMatchDisplay(UIGamePlay& page, UIMessage& messages, GameController* game, PlayerController* players) {
  GameObject& owner = page.gameObject();
  const Ref<UIGamePlay> self(page);
  // The store check builds the page once where nothing wakes, before the
  // registry knows its controllers; only a page meant for the screen says
  // what it could not connect.
  const bool onScreen = owner.activeInHierarchy();
  if (game != nullptr) {
    // The event tells only of later changes, so the present text is copied first. An empty one
    // leaves the page's own text standing.
    if (!game->clockText().empty()) page.time->text = game->clockText();
    // The view is copied into the text's own string, as its characters need not outlive the call.
    Listen(owner, *game, &GameController::onClockText, [self](std::string_view text) { self->time->text.assign(text); });
  } else if (onScreen) {
    tr::Log::Line("Match display built without a game controller: its clock will not move");
  }
  if (players != nullptr) {
    Listen(owner, *players, &PlayerController::onCheckedOut, [self] { self->UpdateScore(); });
    Listen(owner, *players, &PlayerController::onRankingChanged, [self] { self->IoLeaderboard->UpdateScore(); });
    const Ref<UIMessage> message(messages);
    // A full trolley raises the warning and the start of a checkout takes it down again.
    Listen(owner, *players, &PlayerController::onTrolleyFull,
           [message] { message->Show(*message->emptyCartWarning); });
    Listen(owner, *players, &PlayerController::onCheckoutStarted,
           [message] { message->Hide(*message->emptyCartWarning); });
  } else if (onScreen) {
    tr::Log::Line("Match display built without a player controller: its board and messages will not move");
  }
}

