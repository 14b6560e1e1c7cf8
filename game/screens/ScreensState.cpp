/*
 * Reads the live revive offer into the state line and writes null when there is none, so the
 * "revive" key is always present.
 */
#include "game/screens/ScreensState.h"

#include <nlohmann/json.hpp>

#include "game/screens/UIRevive.h"

void WriteReviveState(nlohmann::ordered_json& line) {
  const UIRevive* revive = UIRevive::Instance.get();
  if (revive == nullptr) {
    line["revive"] = nullptr;
    return;
  }
  line["revive"] = {{"open", revive->counting()},
                    {"fill", revive->fill()},
                    {"skipVisible", revive->skipButton && revive->skipButton->activeSelf()}};
}
