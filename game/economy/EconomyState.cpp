/*
 * Writes the coin balance and the offer boxes into a JSON line, reading the live state afresh on
 * each call. The offers are assembled in local objects and moved into the line at the end.
 */
#include "game/economy/EconomyState.h"

#include <nlohmann/json.hpp>

#include "game/economy/IncentiveService.h"
#include "game/economy/StoreManager.h"

void WriteCoinsState(nlohmann::ordered_json& line) {
  line["coins"] = StoreManager::GetBalance(StoreManager::DEFAULT_VIRTUAL_CURENCY);
}

void WriteOffersState(nlohmann::ordered_json& line) {
  const OfferBoxes boxes = IncentiveService::Page();
  if (!boxes.page) {
    line["offers"] = nullptr;
    return;
  }
  const IncentiveService* offers = IncentiveService::Instance.get();
  nlohmann::ordered_json state = nlohmann::ordered_json::object();
  nlohmann::ordered_json slideFrom = nlohmann::ordered_json::object();
  // The order must match the indices of slideFrom(): watchAd 0, freeGift 1, unlockItem 2.
  const std::pair<const char*, const tr::Ref<tr::GameObject>*> named[] = {
      {"watchAd", &boxes.watchAd}, {"freeGift", &boxes.freeGift}, {"unlockItem", &boxes.unlockItem}};
  for (std::size_t i = 0; i < std::size(named); ++i) {
    const auto& [name, box] = named[i];
    const bool shown = *box && (*box)->activeSelf();
    state[name] = shown;
    // The service can be absent while the page lives; slideFrom then stays an empty object.
    if (shown && offers != nullptr && offers->slideFrom()[i]) slideFrom[name] = *offers->slideFrom()[i];
  }
  state["slideFrom"] = std::move(slideFrom);
  line["offers"] = std::move(state);
}
