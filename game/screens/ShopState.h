#pragma once
// The character shop's part of the `state` line.
#include <nlohmann/json_fwd.hpp>

// "shop": {"open": the page exists, "centred": the carousel's centred entry
// ("" while none), "chosen": the character the next match dresses the
// player in, "entries": [{"id", "owned", "price"}] in catalogue order}.
void WriteShopState(nlohmann::ordered_json& line);
