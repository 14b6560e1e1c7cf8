/*
 * Writes the shop's block of the state line, reading the live page for what is on screen, and
 * Preferences and the StoreManager for the rest, so the choice and the catalogue are reported with
 * the page closed too.
 */
#include "game/screens/ShopState.h"

#include <string>

#include <nlohmann/json.hpp>

#include "engine/storage/Preferences.h"
#include "game/economy/PurchaseManager.h"
#include "game/economy/ScrollSnapLayoutGroup.h"
#include "game/economy/StoreManager.h"
#include "game/screens/UIPurchase.h"

void WriteShopState(nlohmann::ordered_json& line) {
  nlohmann::ordered_json shop;
  const UIPurchase* page = UIPurchase::Instance.get();
  shop["open"] = page != nullptr;
  std::string centred;
  if (page != nullptr && page->scrollSnapLayoutGroup)
    if (const tr::GameObject* item = page->scrollSnapLayoutGroup->CenteredItem()) centred = item->name();
  shop["centred"] = centred;
  std::string chosen = tr::Preferences::GetString(PurchaseManager::SKIN_PREFAB_KEY);
  shop["chosen"] = chosen.empty() ? std::string(PurchaseManager::DEFAULT_CHARACTER) : chosen;
  // Made an array explicitly: a default json value is null, and an empty catalogue or an absent
  // StoreManager has to give [].
  nlohmann::ordered_json entries = nlohmann::ordered_json::array();
  if (StoreManager::instance)
    for (const CoinItem& item : StoreManager::instance->coinItems)
      entries.push_back({{"id", item.id}, {"owned", StoreManager::IsPurchased(item.id)}, {"price", item.price}});
  shop["entries"] = std::move(entries);
  line["shop"] = std::move(shop);
}
