#pragma once
// The screens' part of the `state` line.
#include <nlohmann/json_fwd.hpp>

// "revive": whether the revive offer is counting, the part of it left (1
// down to 0) and whether its skip button shows; null before an offer has
// been on screen on this page.
void WriteReviveState(nlohmann::ordered_json& line);
