/*
 * Looks for references, templates and lists that were left empty when the store was put together,
 * and returns one readable line for each. CheckStoreScene takes the scene's roots, gathers their
 * components once and runs a table of required fields per component type over them. It then builds
 * the pages that normally appear later under a switched-off holder, runs the same table on those,
 * and destroys the holder. Both passes add to one list of problems, and nothing stops at the first
 * finding.
 */
#include "game/scene/StoreCheck.h"

#include <cstdint>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "game/game_flow/IncentivePopUp.h"
#include "game/economy/PurchaseManager.h"
#include "game/economy/ScrollSnapLayoutGroup.h"
#include "game/game_flow/Navigation.h"
#include "game/game_flow/PopUp.h"
#include "game/game_flow/UI.h"
#include "game/match/CameraController.h"
#include "game/match/CheckoutPointer.h"
#include "game/match/CounterView.h"
#include "game/match/GameController.h"
#include "game/match/IOLeaderboardService.h"
#include "game/match/MannequinView.h"
#include "game/match/PlayerController.h"
#include "game/match/PlayerMovement.h"
#include "game/match/PlayerPickerView.h"
#include "game/match/PlayerView.h"
#include "game/match/VirtualJoystick.h"
#include "game/screens/GiftPanel.h"
#include "game/screens/HouseBreak.h"
#include "game/screens/UICharacterGift.h"
#include "game/screens/UIFreeGift.h"
#include "game/screens/UIGameOver.h"
#include "game/screens/UIGameOverScore.h"
#include "game/screens/UIGameServicesPages.h"
#include "game/screens/UIGamePlay.h"
#include "game/screens/UIGamePlayCurrency.h"
#include "game/screens/UIMenu.h"
#include "game/screens/UIMessage.h"
#include "game/screens/UIPurchase.h"
#include "game/screens/UIRevive.h"
#include "game/services/SoundManager.h"
#include "game/state/Controller.h"

namespace {

// Climbs from the object to its root and puts each parent's name in front, so the result reads
// from the root down: an object "c" under "b" under the root "a" gives "a/b/c".
std::string PathOf(const tr::GameObject& obj) {
  std::string path = obj.name();
  for (const tr::Transform* p = obj.transform().parent(); p != nullptr; p = p->parent())
    path = p->gameObject().name() + "/" + path;
  return path;
}

// The fields of one component, each named as the problem line names it.
class Fields {
 public:
  // `type` is only text for the problem line. For an object of a derived class the line therefore
  // names the type being checked, not the object's own class.
  Fields(std::vector<std::string>& out, const tr::Component& c, std::string_view type)
      : out_(out), owner_(c), type_(type) {}

  // Like the other checks here it returns the same object, so calls chain and one component can
  // report several missing fields.
  template <class T>
  Fields& Ref(std::string_view field, const tr::Ref<T>& r) {
    if (!r) Missing(field);
    return *this;
  }
  // Tests only that there is a template, without building it. The insides of a template are
  // checked only where CheckStoreScene instantiates it, as it does for the later pages.
  Fields& Template(std::string_view field, const tr::Template& t) {
    if (!t.valid()) Missing(field);
    return *this;
  }
  // A list that must hold at least one entry, none of them empty.
  template <class T>
  Fields& List(std::string_view field, const std::vector<tr::Ref<T>>& list) {
    // An empty list gives one line with the bare field name, and Entries then has nothing to add.
    // A list of three whose second entry is empty gives just "field[1]".
    if (list.empty()) Missing(field);
    return Entries(field, list);
  }
  // A list that may be empty (a layout without coin spots), but whose
  // entries must all be there.
  template <class T>
  Fields& Entries(std::string_view field, const std::vector<tr::Ref<T>>& list) {
    // Indexes count from 0, in the order of the list, and every empty entry gets its own line.
    for (std::size_t i = 0; i < list.size(); ++i)
      if (!list[i]) Missing(fmt::format("{}[{}]", field, i));
    return *this;
  }
  // The size is fixed by the type, so there is no separate case for a list that was never filled:
  // with N = 3 and nothing set, the lines name [0], [1] and [2].
  template <class T, std::size_t N>
  Fields& Array(std::string_view field, const std::array<tr::Ref<T>, N>& list) {
    for (std::size_t i = 0; i < N; ++i)
      if (!list[i]) Missing(fmt::format("{}[{}]", field, i));
    return *this;
  }

 private:
  void Missing(std::string_view field) {
    // The line is formatted at once into a string of its own, so it stays valid after the
    // component it speaks of is destroyed. An empty `arrow` on "a/b" reads "a/b: CounterView.arrow
    // is missing".
    out_.push_back(fmt::format("{}: {}.{} is missing", PathOf(owner_.gameObject()), type_, field));
  }
  // These members only refer to the caller's list, component and text. A Fields is meant to live
  // for the one statement that makes it and chains the checks.
  std::vector<std::string>& out_;
  const tr::Component& owner_;
  std::string_view type_;
};

// Every component under some roots, found in one walk, in walking order,
// each with the index of its class among the classes met: a check of one
// type casts once per class instead of once per component (the store holds
// thousands of components of a few dozen classes).
struct Components {
  std::vector<tr::Component*> items;
  // Runs parallel to `items`, and each value is an index into `firstOfKind`. Components of classes
  // A, B, A give kind 0, 1, 0 and firstOfKind holding the first A and the B.
  std::vector<std::uint32_t> kind;          // per item
  std::vector<tr::Component*> firstOfKind;  // an item of each class
};

Components Gather(const std::vector<tr::GameObject*>& roots) {
  Components all;
  // One vector is passed for all roots, so this relies on the call appending to it. The walk also
  // has to reach inactive objects, because the later pages are checked under a holder that is
  // switched off.
  for (tr::GameObject* root : roots) root->GetComponentsInChildren(all.items, true);
  std::unordered_map<std::type_index, std::uint32_t> index;
  all.kind.reserve(all.items.size());
  for (tr::Component* c : all.items) {
    // typeid on the dereferenced pointer gives the object's actual class, not Component. The
    // number offered is the current size of firstOfKind, which is the next free index; for a class
    // already met try_emplace ignores it and returns the old entry.
    const auto [it, added] = index.try_emplace(typeid(*c), static_cast<std::uint32_t>(all.firstOfKind.size()));
    if (added) all.firstOfKind.push_back(c);
    all.kind.push_back(it->second);
  }
  return all;
}

template <class T, class Check>
void Each(const Components& all, Check check) {
  // Whether the cast to T works depends only on the object's class, so the first item of a class
  // answers for all of them. Classes derived from T pass too. The cast in the loop below then only
  // runs for items known to match, so its result can be dereferenced.
  std::vector<char> is(all.firstOfKind.size());
  for (std::size_t k = 0; k < is.size(); ++k) is[k] = dynamic_cast<T*>(all.firstOfKind[k]) != nullptr;
  for (std::size_t i = 0; i < all.items.size(); ++i)
    if (is[all.kind[i]] != 0) check(*dynamic_cast<T*>(all.items[i]));
}

// Problems come out grouped by type in the order of the calls below, then in walking order, then
// by field. A component type without an Each call here is not checked at all, and a new required
// field has to be added to its chain by hand.
void CheckObjects(const std::vector<tr::GameObject*>& roots, std::vector<std::string>& out) {
  const Components all = Gather(roots);
  Each<Controller>(all, [&](Controller& c) {
    Fields(out, c, "Controller")
        .Ref("cameraController", c.cameraController)
        .Ref("playerController", c.playerController)
        .Ref("gameController", c.gameController);
  });
  // The two lists differ on purpose: no counter spots at all is a problem, no coin spawn points is
  // not, though an empty entry among the coin spawn points still is.
  Each<GameController>(all, [&](GameController& c) {
    Fields(out, c, "GameController")
        .List("counterSpots", c.counterSpots)
        .Entries("coinSpawnPoints", c.coinSpawnPoints)
        .Template("coinPrefab", c.coinPrefab)
        .Ref("timeRemaining", c.timeRemaining)
        .Ref("remainingText", c.remainingText);
  });
  Each<PlayerController>(all, [&](PlayerController& c) {
    Fields(out, c, "PlayerController")
        .Ref("coinPopUpPool", c.coinPopUpPool)
        .List("spawnPoints", c.spawnPoints)
        .Ref("selfPlayer", c.selfPlayer)
        .Template("playerNamePrefab", c.playerNamePrefab)
        .Template("aiPlayerPrefab", c.aiPlayerPrefab)
        .Ref("virtualJoystick", c.virtualJoystick)
        .Ref("crownView", c.crownView);
  });
  Each<CameraController>(all, [&](CameraController& c) {
    Fields(out, c, "CameraController").Ref("target", c.target).Ref("cameraParent", c.cameraParent);
  });
  Each<PlayerView>(all, [&](PlayerView& c) {
    Fields(out, c, "PlayerView")
        .List("trollyItemLayers", c.trollyItemLayers)
        .Ref("circleHpRing", c.circleHpRing)
        .List("characters", c.characters);
  });
  Each<PlayerPickerView>(all, [&](PlayerPickerView& c) { Fields(out, c, "PlayerPickerView").Ref("playerView", c.playerView); });
  Each<PlayerMovement>(all, [&](PlayerMovement& c) { Fields(out, c, "PlayerMovement").Ref("joystick", c.joystick); });
  Each<CheckoutPointer>(all, [&](CheckoutPointer& c) {
    Fields(out, c, "CheckoutPointer").Ref("pv", c.pv).Ref("arrow", c.arrow);
  });
  Each<VirtualJoystick>(all, [&](VirtualJoystick& c) {
    Fields(out, c, "VirtualJoystick").Ref("bgImg", c.bgImg).Ref("jsImg", c.jsImg).Ref("jstick", c.jstick);
  });
  Each<CounterView>(all, [&](CounterView& c) {
    Fields(out, c, "CounterView").Ref("arrow", c.arrow).Ref("standingPlace", c.standingPlace);
  });
  Each<MannequinView>(all, [&](MannequinView& c) { Fields(out, c, "MannequinView").Ref("meshFilter", c.meshFilter); });
  // Reports the empty page templates that CheckStoreScene passes over later. As currentActivePage
  // is required too, the check has to run after a starting page is in place, which BuildMenuPage
  // takes care of.
  Each<UI>(all, [&](UI& c) {
    Fields(out, c, "UI")
        .Ref("UICanvas", c.UICanvas)
        .Ref("iLoadingPanel", c.iLoadingPanel)
        .Template("menuPrefab", c.menuPrefab)
        .Template("gamePlayPrefab", c.gamePlayPrefab)
        .Template("gameOverPrefab", c.gameOverPrefab)
        .Template("purchasePrefab", c.purchasePrefab)
        .Template("leaderboardPrefab", c.leaderboardPrefab)
        .Template("achievementsPrefab", c.achievementsPrefab)
        .Ref("currentActivePage", c.currentActivePage);
  });
  Each<Navigation>(all, [&](Navigation& c) { Fields(out, c, "Navigation").Ref("canvas", c.canvas).Ref("panel", c.panel); });
  Each<PopUp>(all, [&](PopUp& c) {
    Fields(out, c, "PopUp")
        .Ref("canvas", c.canvas)
        .Ref("panel", c.panel)
        .Ref("popUpBox", c.popUpBox)
        .Ref("submit", c.submit)
        .Ref("cancel", c.cancel)
        .Ref("submitTextValue", c.submitTextValue)
        .Ref("cancelTextValue", c.cancelTextValue)
        .Ref("details", c.details);
  });
  Each<SoundManager>(all, [&](SoundManager& c) {
    Fields(out, c, "SoundManager")
        .Ref("button", c.button)
        .Ref("coin", c.coin)
        .Ref("cashOutLoop", c.cashOutLoop)
        .Ref("cashOutEnd", c.cashOutEnd)
        .Ref("menuBG", c.menuBG)
        .Ref("gameplayBG", c.gameplayBG)
        .Ref("win", c.win)
        .Ref("gameOver", c.gameOver)
        .Ref("point", c.point)
        .Ref("celebrate", c.celebrate)
        .Ref("notEnoughVC", c.notEnoughVC)
        .Ref("popUp", c.popUp)
        .Ref("unlock", c.unlock)
        .Ref("tick", c.tick)
        .List("perfects", c.perfects)
        .Ref("pool", c.pool)
        .Template("pointTemplate", c.pointTemplate);
  });
  // Pages.
  Each<UIMenu>(all, [&](UIMenu& c) {
    Fields(out, c, "UIMenu")
        .Ref("menuButtons", c.menuButtons)
        .Ref("settingsButton", c.settingsButton)
        .Ref("settingsMoreButton", c.settingsMoreButton)
        .Ref("inputField", c.inputField)
        .Ref("freeGiftButton", c.freeGiftButton);
  });
  Each<UIFreeGift>(all, [&](UIFreeGift& c) {
    Fields(out, c, "UIFreeGift")
        .Ref("backButton", c.backButton)
        .Ref("tutorial", c.tutorial)
        .Ref("UIGiftBox", c.UIGiftBox)
        .Ref("UIGiftBoxHolder", c.UIGiftBoxHolder)
        .Ref("UIGiftValue", c.UIGiftValue)
        .Ref("coinParticleSystem", c.coinParticleSystem)
        .Ref("UIGiftBoxAnimator", c.UIGiftBoxAnimator);
  });
  Each<UICharacterGift>(all, [&](UICharacterGift& c) {
    Fields(out, c, "UICharacterGift")
        .Ref("UIBackButton", c.UIBackButton)
        .Ref("UIUseCoinButton", c.UIUseCoinButton)
        .Ref("UICharacterShowCase", c.UICharacterShowCase)
        .Ref("UICharacterMeshParent", c.UICharacterMeshParent)
        .Ref("UICar", c.UICar)
        .Ref("UIGiftBox", c.UIGiftBox)
        .Ref("UIGiftBoxHolder", c.UIGiftBoxHolder)
        .Ref("UIGiftBoxAnimator", c.UIGiftBoxAnimator)
        .Ref("particle", c.particle)
        .Ref("priceText", c.priceText)
        .Ref("tutorial", c.tutorial)
        .Ref("notice", c.notice)
        .Ref("giftInfo", c.giftInfo);
  });
  Each<UIParticleImages>(all, [&](UIParticleImages& c) { Fields(out, c, "UIParticleImages").Ref("system", c.system); });
  Each<UILeaderboard>(all, [&](UILeaderboard& c) {
    Fields(out, c, "UILeaderboard").Ref("rows", c.rows).Ref("emptyText", c.emptyText).Ref("ownRank", c.ownRank);
  });
  Each<UIAchievements>(all, [&](UIAchievements& c) {
    Fields(out, c, "UIAchievements").Ref("rows", c.rows).Ref("summary", c.summary);
  });
  Each<UIGamePlay>(all, [&](UIGamePlay& c) {
    Fields(out, c, "UIGamePlay").Ref("time", c.time).Ref("IoLeaderboard", c.IoLeaderboard);
  });
  // Each empty slot of the two arrays gets its own line, so one board can show exactly which row
  // was left unwired.
  Each<IOLeaderboardService>(all, [&](IOLeaderboardService& c) {
    Fields(out, c, "IOLeaderboardService")
        .Array("scores", c.scores)
        .Array("leadboardScoreBgs", c.leadboardScoreBgs)
        .Ref("selfScore", c.selfScore);
  });
  Each<UIMessage>(all, [&](UIMessage& c) { Fields(out, c, "UIMessage").Ref("emptyCartWarning", c.emptyCartWarning); });
  Each<UIGamePlayCurrency>(all, [&](UIGamePlayCurrency& c) {
    Fields(out, c, "UIGamePlayCurrency").Ref("currencyText", c.currencyText);
  });
  Each<UIGameOver>(all, [&](UIGameOver& c) {
    Fields(out, c, "UIGameOver")
        .Ref("winParticle", c.winParticle)
        .Ref("highScoreLabel", c.highScoreLabel)
        .Ref("newBestBadge", c.newBestBadge)
        .Ref("revivePanel", c.revivePanel)
        .Ref("watchAd", c.watchAd)
        .Ref("watchAdButton", c.watchAdButton)
        .Ref("freeGift", c.freeGift)
        .Ref("freeGiftButton", c.freeGiftButton)
        .Ref("unlockItem", c.unlockItem)
        .Ref("unlockItemButton", c.unlockItemButton)
        .Ref("fbLike", c.fbLike)
        .Template("playerScoreInfoPrefab", c.playerScoreInfoPrefab)
        .Ref("playerScoreInfoPrefabTransform", c.playerScoreInfoPrefabTransform);
  });
  Each<IncentivePopUp>(all, [&](IncentivePopUp& c) {
    Fields(out, c, "IncentivePopUp")
        .Ref("canvas", c.canvas)
        .Ref("panel", c.panel)
        .Ref("popUpBox", c.popUpBox)
        .Ref("coinPopUpBox", c.coinPopUpBox)
        .Ref("buttonTextValue", c.buttonTextValue)
        .Ref("characterHolder", c.characterHolder)
        .Ref("watchAd", c.watchAd)
        .Ref("details", c.details)
        .Ref("characterImage", c.characterImage);
  });
  Each<HouseBreak>(all, [&](HouseBreak& c) { Fields(out, c, "HouseBreak").Ref("canvas", c.canvas).Ref("stage", c.stage); });
  Each<UIRevive>(all, [&](UIRevive& c) {
    Fields(out, c, "UIRevive").Ref("reviveCounterImage", c.reviveCounterImage).Ref("skipButton", c.skipButton);
  });
  Each<UIGameOverScore>(all, [&](UIGameOverScore& c) {
    Fields(out, c, "UIGameOverScore").Ref("currentScoreText", c.currentScoreText).Ref("bestScoreText", c.bestScoreText);
  });
  Each<UIPurchase>(all, [&](UIPurchase& c) {
    Fields(out, c, "UIPurchase").Ref("coinRoot", c.coinRoot).Ref("scrollSnapLayoutGroup", c.scrollSnapLayoutGroup);
  });
  Each<UIPurchasePageCurrency>(all, [&](UIPurchasePageCurrency& c) {
    Fields(out, c, "UIPurchasePageCurrency").Ref("currencyText", c.currencyText);
  });
  Each<ScrollSnapLayoutGroup>(all, [&](ScrollSnapLayoutGroup& c) {
    Fields(out, c, "ScrollSnapLayoutGroup")
        .Ref("scrollPanel", c.scrollPanel)
        .Ref("centerTransform", c.centerTransform)
        .Ref("putItemsUnderThisObject", c.putItemsUnderThisObject);
  });
  // Runs once per ItemInfo found, so several lines may name the same field; the path in front
  // tells the objects apart.
  Each<ItemInfo>(all, [&](ItemInfo& c) { Fields(out, c, "ItemInfo").Ref("locker", c.locker).Ref("holder", c.holder); });
}

}  // namespace

// An empty result means that none of the listed fields was missing. The scene is changed for the
// length of the second pass, when the page holder is added and then destroyed.
std::vector<std::string> CheckStoreScene(tr::Scene& scene) {
  std::vector<std::string> problems;
  std::vector<tr::GameObject*> roots;
  // Copied before the holder exists, so the first pass and the search for the UI see only the
  // scene's own objects.
  for (tr::GameObject* root : scene.roots()) roots.push_back(root);
  CheckObjects(roots, problems);

  // The pages the page manager makes later, each built once where nothing
  // of it wakes.
  UI* ui = nullptr;
  // Within a root the first UI counts, and a later root that has one replaces the earlier find. If
  // no root has one, `ui` stays null and the later pages are not checked.
  for (tr::GameObject* root : roots) {
    std::vector<UI*> found;
    root->GetComponentsInChildren(found, true);
    if (!found.empty()) ui = found.front();
  }
  if (ui != nullptr) {
    tr::GameObject& holder = scene.CreateGameObject("PageCheck");
    // Has to come before the Instantiate calls: the pages must find their parent already inactive,
    // or their components would start up in the middle of a check.
    holder.SetActive(false);
    std::vector<tr::GameObject*> pages;
    // The menu template is not in this list; a menu page placed by BuildMenuPage is already in the
    // scene, where the first pass reaches it. Templates that are not valid are skipped because the
    // UI check has reported them.
    for (const tr::Template* page : {&ui->gamePlayPrefab, &ui->gameOverPrefab, &ui->purchasePrefab,
                                     &ui->leaderboardPrefab, &ui->achievementsPrefab})
      if (page->valid()) pages.push_back(&tr::Instantiate(*page, &holder.transform()));
    // Paths found in this pass start with "PageCheck/", which sets them apart from problems in the
    // scene itself.
    CheckObjects(pages, problems);
    tr::Destroy(holder);
  }
  return problems;
}
