/*
 * Builds one JSON value from the live social service: the two lists are filled first, then moved
 * into the line together with the sign-in state and last share.
 */
#include "game/services/SocialState.h"

#include <nlohmann/json.hpp>

#include "game/services/SocialService.h"

void WriteServicesState(nlohmann::ordered_json& line) {
  const SocialService* social = SocialService::Instance.get();
  if (social == nullptr) {
    // An explicit null keeps the key in the line even when there is no service.
    line["services"] = nullptr;
    return;
  }
  // Starts as an array because a default-constructed value is null: with no rows this still prints
  // [].
  nlohmann::ordered_json board = nlohmann::ordered_json::array();
  for (const LeaderboardEntry& e : social->TopScores(10))
    board.push_back({{"rank", e.rank}, {"name", e.name}, {"score", e.score}, {"self", e.self}});
  nlohmann::ordered_json unlocked = nlohmann::ordered_json::array();
  for (const AchievementRecord& a : social->AchievementStates())
    if (a.unlocked) unlocked.push_back(a.id);
  // Both arms of the lastShare choice are wrapped in ordered_json because nullptr and a string
  // share no common type.
  line["services"] = {{"signedIn", SocialService::IsAuthenticated()},
                      {"leaderboard", std::move(board)},
                      {"achievements", std::move(unlocked)},
                      {"lastShare", social->lastShare.empty() ? nlohmann::ordered_json(nullptr)
                                                              : nlohmann::ordered_json(social->lastShare)}};
}
