/*
 * Keeps coin balances and ownership flags as integers in one preference store, keyed by id: a
 * balance is an amount, and a flag of 1 means owned. GiveProduct and Buy write there and then
 * report the outcome, failures included, through OnPurchaseComplete.
 */
#include "game/economy/StoreManager.h"

#include <climits>

#include "engine/core/Log.h"
#include "engine/storage/Preferences.h"
#include "game/utilities/InstanceRegistry.h"

using tr::Preferences;

void StoreManager::Awake() { RegisterInstance(instance, *this); }

void StoreManager::Start() {
  for (auto& item : coinItems)
    if (item.virtualCurrencyID.empty()) item.virtualCurrencyID = DEFAULT_VIRTUAL_CURENCY;
}

int StoreManager::GetBalance(const std::string& id) { return Preferences::GetInt(id); }

void StoreManager::GiveProduct(const std::string& id, int amount) {
  // Saturate rather than wrap: a balance that overflowed to a negative
  // number would take the player's coins away.
  const long long sum = static_cast<long long>(Preferences::GetInt(id)) + amount;
  // The sum was taken in 64 bits, so it can be compared before narrowing: 2147483000 plus 1000 is
  // stored as 2147483647.
  const int value = static_cast<int>(sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : sum);
  const bool stored = Preferences::SetInt(id, value);
  OnPurchaseComplete.Invoke(id, stored);
}

bool StoreManager::IsPurchased(const std::string& id) { return Preferences::GetInt(id) == 1; }

// The pointer leads into coinItems, so it is good only until that list changes.
const CoinItem* StoreManager::Find(const std::string& id) {
  if (instance)
    for (const auto& item : instance->coinItems)
      if (item.id == id) return &item;
  return nullptr;
}

bool StoreManager::Buy(const std::string& id) {
  const CoinItem* entry = Find(id);
  if (entry == nullptr) {
    tr::Log::Line("Buy: \"{}\" is not in the character catalogue", id);
    OnPurchaseComplete.Invoke(id, false);
    return false;
  }
  // Start fills in empty currency ids, but an entry bought before Start or added after it still
  // needs the default.
  const std::string currency = entry->virtualCurrencyID.empty() ? DEFAULT_VIRTUAL_CURENCY : entry->virtualCurrencyID;
  const int balance = Preferences::GetInt(currency);
  bool success = false;
  if (balance >= entry->price)
    success = Preferences::SetInts({{entry->id, 1}, {currency, balance - entry->price}});
  // The entry may go with a listener's changes; raise with a copy.
  const std::string bought = entry->id;
  OnPurchaseComplete.Invoke(bought, success);
  return success;
}
