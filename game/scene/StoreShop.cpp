#include "game/scene/StoreShop.h"

#include <string>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Resources.h"
#include "game/economy/PurchaseManager.h"
#include "game/scene/StoreLooks.h"
#include "game/scene/StoreScene.h"
#include "game/screens/UIGamePlayCurrency.h"
#include "game/screens/UIPurchase.h"

const std::vector<CoinItem>& CharacterCatalogue() {
  // A pick needs 100 coins in hand whatever the price, so the prices set
  // only what a purchase leaves: the first two at 50 leave enough for a
  // second purchase soon after, later ones cost more, none above 100.
  static const std::vector<CoinItem> catalogue = {
      {"char12", 0, ""}, {"char1", 50, ""}, {"char2", 50, ""},  {"char3", 60, ""},
      {"char4", 60, ""}, {"char5", 70, ""}, {"char6", 70, ""},  {"char7", 80, ""},
      {"char8", 80, ""}, {"char9", 90, ""}, {"char10", 90, ""}, {"char11", 100, ""},
  };
  return catalogue;
}

void BuildStoreShop(tr::Scene& scene, const StoreSceneParts& parts) {
  tr::GameObject& shop = scene.CreateGameObject("Shop", parts.store ? &parts.store->transform() : nullptr);
  shop.AddComponent<StoreManager>().coinItems = CharacterCatalogue();
  shop.AddComponent<PurchaseManager>();

  // The characters as built-in resources, for lookups by path
  // ("Characters/char3"): the look the shopper wears in the store.
  static const bool registered = [] {
    for (int i = 1; i <= StoreLooks::kCharacterCount; ++i) {
      const std::string id = fmt::format("char{}", i);
      tr::Resources::AddTemplate(std::string(kCharacterResources) + id, {id, [i](tr::GameObject& root) {
                                   root.AddComponent<tr::MeshRenderer>(StoreLooks::Character(i), StoreLooks::Palette());
                                 }});
    }
    return true;
  }();
  (void)registered;

  static const bool connected = [] {
    PurchaseManager::OnCoinDisplays.Add([](int balance) {
      UIGamePlayCurrency::UpdateCurrency(balance);
      UIPurchasePageCurrency::UpdateCurrency(balance);
    });
    return true;
  }();
  (void)connected;
}
