/*
 * Reads each flag through its GlobalData::All() pointer into a fresh object, which then replaces
 * any earlier "flags" entry.
 */
#include "game/state/FlagsState.h"

#include <nlohmann/json.hpp>

#include <string>

#include "game/state/GlobalData.h"

void WriteFlagsState(nlohmann::ordered_json& line) {
  nlohmann::ordered_json flags = nlohmann::ordered_json::object();
  for (const auto& f : GlobalData::All()) flags[std::string(f.name)] = *f.value;
  line["flags"] = std::move(flags);
}
