#pragma once
// The gift panels' part of the `state` line.
#include <nlohmann/json_fwd.hpp>

// "gift": {"panel": "free", "character" or null while neither is open,
// "phase": "arriving", "waiting", "opening", "opened" or null}.
void WriteGiftState(nlohmann::ordered_json& line);
