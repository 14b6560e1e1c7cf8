#pragma once
// The character shop's parts of the store: the wallet's catalogue, the
// wallet and the roster, and the connections that carry their news to the
// coin displays and the coin panel.
#include <vector>

#include "game/economy/StoreManager.h"

namespace tr {
class Scene;
}
struct StoreSceneParts;

// The twelve characters in carousel order, with their prices. "char12" is
// the free default.
[[nodiscard]] const std::vector<CoinItem>& CharacterCatalogue();

// Where the characters' templates are registered as built-in resources
// (kCharacterResources + "char3").
inline constexpr const char* kCharacterResources = "Characters/";

// The "Shop" object (wallet and roster) and, once per run, the character
// resources and the roster's connections to the displays and services
// above it.
void BuildStoreShop(tr::Scene& scene, const StoreSceneParts& parts);
