#include "game/economy/EconomyState.h"

#include <nlohmann/json.hpp>

#include "game/economy/StoreManager.h"

void WriteCoinsState(nlohmann::ordered_json& line) {
  line["coins"] = StoreManager::GetBalance(StoreManager::DEFAULT_VIRTUAL_CURENCY);
}
