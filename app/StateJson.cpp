// The `state` line of automation scripts: the engine's frame and time, then
// every section the game registered (RegisterStateSections), in order.
#include <nlohmann/json.hpp>

#include <cmath>

#include "app/GameApp.h"
#include "engine/core/Time.h"
#include "game/state/StateSections.h"

namespace app {

std::string StateLine() {
  nlohmann::ordered_json j;
  j["frame"] = tr::Time::frameCount;
  // Game time in seconds, rounded to microseconds so lines stay readable.
  j["time"] = std::round(tr::Time::time * 1e6) / 1e6;
  StateSections::Game().WriteAll(j);
  // Control characters in texts come out escaped; bytes that are not UTF-8
  // (no reader lets one in) would show as U+FFFD rather than stop the line.
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace app
