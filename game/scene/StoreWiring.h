#pragma once
// The connections that carry news up from the match: made by the store
// builder and the page templates, so no lower subsystem calls a higher one.
class GameController;
class GameManager;
class PlayerController;
class UIGamePlay;
class UIMessage;

// The clock running out ends the match (GameManager::DoGameOver).
void ConnectLifecycle(GameController& game);
// The balance read at each reset reaches the coin displays that are alive.
void ConnectCoinDisplays(GameManager& manager);
// The match display follows the match while it is on screen: the clock
// text, the player's checkouts, the ranking and the full-trolley message.
// Logs the part it cannot connect (a controller that is null).
void ConnectMatchDisplay(UIGamePlay& page, UIMessage& messages, GameController* game, PlayerController* players);
