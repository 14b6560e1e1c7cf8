#pragma once
// The match's part of the `state` line.
#include <nlohmann/json_fwd.hpp>

// "clock": the match's remaining seconds, with "availableItems" and
// "takenItems" (the shelf's product counts) after it; without a game
// controller only "clock", as null.
void WriteClockState(nlohmann::ordered_json& line);
// "score" (this match, dollars) and "best" (the stored best, whole dollars).
void WriteScoreState(nlohmann::ordered_json& line);
// "players": every shopper in the controller's order, positions rounded to
// millimetres; null without a player controller.
void WritePlayersState(nlohmann::ordered_json& line);
