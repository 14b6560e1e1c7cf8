// The store's screens: the page manager with its four pages (the menu on
// screen when the scene starts), the curtain of scene loads and the dialog.
#include "game/scene/AdTemplates.h"
#include "game/scene/FlowTemplates.h"
#include "game/scene/StoreScene.h"
#include "game/scene/StoreShop.h"
#include "game/scene/PageTemplates.h"

void BuildStoreScreens(tr::Scene& scene, const StoreSceneParts& parts) {
  // Page templates are builder functions: making them once per process
  // keeps reloads cheap and the template names stable.
  static const PageTemplates pages = MakePageTemplates();
  FlowTemplates::BuildFlow(pages);
  AdTemplates::BuildIncentivePopUp();
  if (parts.services) AdTemplates::BuildVideoService(*parts.services);
  // The wallet and the roster; the roster's listener refreshes the coin
  // displays on every wallet change.
  BuildStoreShop(scene, parts);
}
