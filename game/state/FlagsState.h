#pragma once
// The game-state flags' part of the `state` line.
#include <nlohmann/json_fwd.hpp>

// "flags": every GlobalData flag by name, in declaration order.
void WriteFlagsState(nlohmann::ordered_json& line);
