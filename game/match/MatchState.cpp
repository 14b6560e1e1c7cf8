/*
 * Writes the clock, score and shopper parts of one JSON line, each function adding its own keys to
 * the object it is given. An ordered_json keeps insertion order, so the order of the calls is the
 * order of the fields.
 */
#include "game/match/MatchState.h"

#include <nlohmann/json.hpp>

#include <cmath>

#include "game/match/GameController.h"
#include "game/match/PlayerController.h"
#include "game/match/PlayerView.h"
#include "game/match/ScoreManager.h"

void WriteClockState(nlohmann::ordered_json& line) {
  if (auto gc = GameController::Current()) {
    line["clock"] = gc->seconds;
    line["availableItems"] = gc->availableItems.size();
    line["takenItems"] = gc->unavailableItems.size();
  } else {
    line["clock"] = nullptr;
  }
}

void WriteScoreState(nlohmann::ordered_json& line) {
  line["score"] = ScoreManager::score;
  line["best"] = ScoreManager::GetBestScore();
}

void WritePlayersState(nlohmann::ordered_json& line) {
  auto pc = PlayerController::Current();
  if (!pc) {
    line["players"] = nullptr;
    return;
  }
  nlohmann::ordered_json players = nlohmann::ordered_json::array();
  for (const auto& ref : pc->players) {
    const PlayerView* p = ref.get();
    // A shopper destroyed since the last ranking can still be listed here; the leaderboard drops
    // it when it next sorts.
    if (p == nullptr) continue;
    const auto pos = p->transform().position();
    // Coordinates are scaled, rounded and scaled back: 1.2346 becomes 1235, then 1.235.
    players.push_back({{"name", p->Name},
                       {"self", p->self},
                       {"purchasedAmount", p->purchasedAmount},
                       {"trollyFill", p->trollyFill},
                       {"pickedItems", p->pickedItems.size()},
                       {"emptyingCart", p->emptyingCart},
                       {"x", std::round(pos.x * 1000) / 1000},
                       {"z", std::round(pos.z * 1000) / 1000}});
  }
  line["players"] = std::move(players);
}
