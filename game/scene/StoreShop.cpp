#include "game/scene/StoreShop.h"

#include "engine/core/Scene.h"
#include "game/economy/PurchaseManager.h"
#include "game/scene/StoreScene.h"
#include "game/screens/UIGamePlayCurrency.h"
#include "game/screens/UIPurchase.h"

const std::vector<CoinItem>& CharacterCatalogue() {
  // A match yields about 40 coins and a pick needs 100 in hand, so the
  // first character comes after two or three matches; later ones cost more
  // but never above 100, the balance a pick asks for.
  static const std::vector<CoinItem> catalogue = {
      {"char12", 0, ""},  {"char1", 50, ""},  {"char2", 50, ""},  {"char3", 60, ""},
      {"char4", 60, ""},  {"char5", 70, ""},  {"char6", 70, ""},  {"char7", 80, ""},
      {"char8", 80, ""},  {"char9", 90, ""},  {"char10", 90, ""}, {"char11", 100, ""},
  };
  return catalogue;
}

void BuildStoreShop(tr::Scene& scene, const StoreSceneParts& parts) {
  tr::GameObject& shop = scene.CreateGameObject("Shop", parts.store ? &parts.store->transform() : nullptr);
  shop.AddComponent<StoreManager>().coinItems = CharacterCatalogue();
  shop.AddComponent<PurchaseManager>();

  static const bool connected = [] {
    PurchaseManager::OnCoinDisplays.Add([](int balance) {
      UIGamePlayCurrency::UpdateCurrency(balance);
      UIPurchasePageCurrency::UpdateCurrency(balance);
    });
    return true;
  }();
  (void)connected;
}
