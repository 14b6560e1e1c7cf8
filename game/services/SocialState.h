#pragma once
// The game services' part of the `state` line.
#include <nlohmann/json_fwd.hpp>

// "services": {"signedIn", "leaderboard": the top ten rows as {"rank",
// "name", "score", "self"}, "achievements": the unlocked ids in threshold
// order, "lastShare": the file the last share wrote, or null}; null before
// the service exists.
void WriteServicesState(nlohmann::ordered_json& line);
