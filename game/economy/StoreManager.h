#pragma once
// The wallet: the coin balance and character ownership flags, kept in the
// stored preferences. Every operation but Buy is static and works whether or
// not a wallet component is in the scene; Buy needs the catalogue of the
// live component.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

struct CoinItem {
  std::string id;                 // character id: also its template's and carousel entry's name
  int price = 0;                  // coins
  std::string virtualCurrencyID;  // balance key paid from; empty means "VIRTUAL_CURRENCY"
};

class StoreManager : public tr::Component {
 public:
  static constexpr const char* DEFAULT_VIRTUAL_CURENCY = "VIRTUAL_CURRENCY";

  static inline tr::Ref<StoreManager> instance;
  // (id, success): raised after every change of a balance or ownership flag.
  static inline tr::Event<const std::string&, bool> OnPurchaseComplete;

  std::vector<CoinItem> coinItems;

  [[nodiscard]] static int GetBalance(const std::string& id);
  // Adds `amount` (which may be negative) to the integer stored under `id`,
  // saturating at the int range, then raises OnPurchaseComplete(id, stored).
  static void GiveProduct(const std::string& id, int amount);
  [[nodiscard]] static bool IsPurchased(const std::string& id);
  // Spends coins on the catalogue entry `id` of the live wallet: the
  // ownership flag and the new balance are stored in one transaction, so
  // either both change or neither does. True when the character was bought.
  static bool Buy(const std::string& id);
  // The catalogue entry `id` of the live wallet; nullptr without one.
  [[nodiscard]] static const CoinItem* Find(const std::string& id);

 protected:
  void Awake() override;
  void Start() override;
};
