// The store's screens: the page manager with its four pages (the menu on
// screen when the scene starts), the curtain of scene loads and the dialog.
#include "game/economy/StoreManager.h"
#include "game/scene/AdTemplates.h"
#include "game/scene/FlowTemplates.h"
#include "game/scene/StoreScene.h"
#include "game/scene/PageTemplates.h"
#include "game/screens/UIGamePlayCurrency.h"

void BuildStoreScreens(tr::Scene& /*scene*/, const StoreSceneParts& parts) {
  // Page templates are builder functions: making them once per process
  // keeps reloads cheap and the template names stable.
  static const PageTemplates pages = MakePageTemplates();
  FlowTemplates::BuildFlow(pages);
  AdTemplates::BuildIncentivePopUp();
  if (parts.services) AdTemplates::BuildVideoService(*parts.services);
  // Once per run: every wallet change refreshes the coin display on screen
  // (a coin picked up during a match, a gift, a purchase).
  static const auto walletListener = StoreManager::OnPurchaseComplete.Add([](const std::string&, bool) {
    UIGamePlayCurrency::UpdateCurrency(StoreManager::GetBalance(StoreManager::DEFAULT_VIRTUAL_CURENCY));
  });
  (void)walletListener;
}
