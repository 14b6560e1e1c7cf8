#pragma once
// The profile store's part of the `state` line.
#include <nlohmann/json_fwd.hpp>

// "storage": {"ok": true, "reason": ""} while the player's progress is kept;
// {"ok": false, "reason": "<one line>"} when the store could not be opened
// or its last write failed (tr::Preferences::problem).
void WriteStorageState(nlohmann::ordered_json& line);
