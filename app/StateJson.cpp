// The `state` line of automation scripts. Each feature adds the fields it
// shows here; fixed keys that do not exist yet are null.
#include <nlohmann/json.hpp>

#include <cmath>

#include "app/GameApp.h"
#include "engine/core/Time.h"
#include "game/game_flow/GlobalData.h"

namespace app {

std::string StateLine() {
  nlohmann::ordered_json j;
  j["frame"] = tr::Time::frameCount;
  // Game time in seconds, rounded to microseconds so lines stay readable.
  j["time"] = std::round(tr::Time::time * 1e6) / 1e6;
  nlohmann::ordered_json flags = nlohmann::ordered_json::object();
  for (const auto& f : GlobalData::All()) flags[std::string(f.name)] = *f.value;
  j["flags"] = std::move(flags);
  j["page"] = nullptr;
  j["clock"] = nullptr;
  j["score"] = nullptr;
  j["best"] = nullptr;
  j["coins"] = nullptr;
  j["players"] = nullptr;
  j["dialog"] = nullptr;
  j["incentive"] = nullptr;
  j["sound"] = nullptr;
  j["analytics"] = nullptr;
  return j.dump();
}

}  // namespace app
