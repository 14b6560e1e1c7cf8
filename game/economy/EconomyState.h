#pragma once
// The economy's part of the `state` line.
#include <nlohmann/json_fwd.hpp>

// "coins": the balance of the default virtual currency.
void WriteCoinsState(nlohmann::ordered_json& line);
