/*
 * Reports whether the preferences store has a problem: an empty problem text means ok, and the
 * text passes through Printable to become the reason.
 */
#include "game/services/StorageState.h"

#include <nlohmann/json.hpp>

#include "engine/core/TerminalText.h"
#include "engine/storage/Preferences.h"

void WriteStorageState(nlohmann::ordered_json& line) {
  const std::string problem = tr::Preferences::problem();
  line["storage"] = {{"ok", problem.empty()}, {"reason", tr::Printable(problem)}};
}
