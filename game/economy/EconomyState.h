#pragma once
// The economy's part of the `state` line.
#include <nlohmann/json_fwd.hpp>

// "coins": the balance of the default virtual currency.
void WriteCoinsState(nlohmann::ordered_json& line);
// "offers": whether each of the game-over offers (watchAd, freeGift,
// unlockItem) is showing, and slideFrom: the x each shown one's button
// started its slide from; null without a game-over page.
void WriteOffersState(nlohmann::ordered_json& line);
