/*
 * Ties ownership in the store to the shop entries and to the stored choice. The object name of an
 * entry is its product id, which is how the entries, the store and the preferences refer to the
 * same character. A pick runs from ItemInfo::Select into PurchaseManager::Select, which buys if
 * needed, then unlocks, stores and announces the entry. Ownership is asked of StoreManager each
 * time, so an overlay changes only when Lock or Unlock is called again.
 */
#include "game/economy/PurchaseManager.h"

#include "engine/render/Resources.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/storage/Preferences.h"
#include "game/economy/StoreManager.h"
#include "game/services/AdService.h"
#include "game/services/SoundManager.h"
#include "game/utilities/InstanceRegistry.h"

using tr::Preferences;

void ItemInfo::Select() {
  if (PurchaseManager* roster = PurchaseManager::Instance.get()) roster->Select(*this, false);
}

void ItemInfo::Start() {
  if (StoreManager::IsPurchased(gameObject().name()))
    PurchaseManager::Unlock(*this);
  else
    PurchaseManager::Lock(*this);
}

void PurchaseManager::Awake() { RegisterInstance(Instance, *this); }

void PurchaseManager::Start() {
  // The listener stays attached for the whole run, across scene reloads.
  static bool started = false;
  // Holds for the whole process: a roster started by a later scene load adds no second listener
  // and skips Init, but still makes sure the default character is owned.
  if (started) {
    GrantDefault();
    return;
  }
  started = true;
  StoreManager::OnPurchaseComplete.Add(&PurchaseManager::OnPurchaseComplete);
  GrantDefault();
  if (AdService* ads = AdService::Instance.get()) ads->Init();
}

void PurchaseManager::GrantDefault() {
  if (!StoreManager::IsPurchased(DEFAULT_CHARACTER)) StoreManager::GiveProduct(DEFAULT_CHARACTER, 1);
}

void PurchaseManager::Select(ItemInfo& info, bool ignoreBuying) {
  const std::string id = info.gameObject().name();
  if (!StoreManager::IsPurchased(id)) {
    if (ignoreBuying) return;
    const int balance = StoreManager::GetBalance(StoreManager::DEFAULT_VIRTUAL_CURENCY);
    // This threshold is on the default currency and comes before the price: 90 coins report a
    // shortage even for an item costing 50. With 120 coins and a price of 150 the check passes,
    // Buy refuses, and the comparison below reports the shortage.
    if (balance < ENOUGH_COINS) {
      OnSelectItem.Invoke(info, true);
      return;
    }
    if (!StoreManager::Buy(id)) {
      const CoinItem* entry = StoreManager::Find(id);
      // An empty currency id stands for the default one. An id missing from the catalogue, or a
      // refusal despite enough balance, is logged instead of being announced as a shortage.
      if (entry != nullptr &&
          StoreManager::GetBalance(entry->virtualCurrencyID.empty() ? StoreManager::DEFAULT_VIRTUAL_CURENCY
                                                                    : entry->virtualCurrencyID) < entry->price) {
        OnSelectItem.Invoke(info, true);
      } else {
        tr::Log::Line("Character \"{}\" was not bought; it stays locked", id);
      }
      return;
    }
    if (SoundManager* sound = SoundManager::Instance.get()) sound->PlaySound(sound->celebrate);
  }
  // Owned and just bought entries meet here. The choice is stored before the event, so a listener
  // that reads the key finds the new id.
  Unlock(info);
  SetLastSelectedItem(info);
  OnSelectItem.Invoke(info, false);
}

bool PurchaseManager::IsCharacterAvailable() {
  if (StoreManager::GetBalance(StoreManager::DEFAULT_VIRTUAL_CURENCY) < ENOUGH_COINS) return false;
  if (!StoreManager::instance) return false;
  for (const CoinItem& item : StoreManager::instance->coinItems)
    if (!StoreManager::IsPurchased(item.id)) return true;
  return false;
}

void PurchaseManager::OnPurchaseComplete(const std::string& /*id*/, bool /*success*/) {
  OnCoinDisplays.Invoke(StoreManager::GetBalance(StoreManager::DEFAULT_VIRTUAL_CURENCY));
}

void PurchaseManager::Lock(ItemInfo& info) {
  if (info.locker) info.locker->SetActive(true);
}

void PurchaseManager::Unlock(ItemInfo& info) {
  if (info.locker) info.locker->SetActive(false);
}

void PurchaseManager::SetLastSelectedItem(ItemInfo& info) {
  Preferences::SetString(info.key, info.gameObject().name());
}

std::string PurchaseManager::UnlockRandomCharacter() {
  const std::string id = DrawLockedCharacter();
  if (!id.empty()) StoreManager::Buy(id);
  return id;
}

std::string PurchaseManager::DrawLockedCharacter() {
  // The list outlives the call, so it is rebuilt to leave out characters bought since the last
  // draw.
  notPurchasedItemList.clear();
  if (StoreManager::instance)
    for (const CoinItem& item : StoreManager::instance->coinItems)
      if (!StoreManager::IsPurchased(item.id)) notPurchasedItemList.push_back(item.id);
  if (notPurchasedItemList.empty()) return {};
  const std::string id = notPurchasedItemList[static_cast<std::size_t>(
      tr::Random::Range(0, static_cast<int>(notPurchasedItemList.size())))];
  return id;
}

std::string PurchaseManager::GetCurrentItemId(const std::string& key, const std::string& defaultItem) {
  std::string id = Preferences::GetString(key);
  if (!id.empty()) return id;
  // The default is written back, so later readers of the key find it; GetCurrentItemInfo falls
  // back without storing.
  Preferences::SetString(key, defaultItem);
  return defaultItem;
}

ItemInfo* PurchaseManager::GetLastSelectedItem(const std::vector<ItemInfo*>& infos, const std::string& key) {
  const std::string id = Preferences::GetString(key);
  for (ItemInfo* info : infos)
    if (info != nullptr && info->gameObject().name() == id) return info;
  // Null entries are skipped in the search, but the fallback returns the first slot as it is.
  return infos.empty() ? nullptr : infos.front();
}

void PurchaseManager::CheckLockUnlock(const std::vector<ItemInfo*>& infos) {
  for (ItemInfo* info : infos) {
    if (info == nullptr) continue;
    if (StoreManager::IsPurchased(info->gameObject().name()))
      Unlock(*info);
    else
      Lock(*info);
  }
}

const tr::Template* PurchaseManager::GetItemInfo(const std::string& path, const std::string& itemId,
                                                 const std::string& /*key*/) {
  // Path and id are joined without a separator, so the path must bring its own: "skins/" and
  // "char12" give "skins/char12".
  return tr::Resources::LoadTemplate(path + itemId);
}

const tr::Template* PurchaseManager::GetItemInfoByKey(const std::string& path, const std::string& key,
                                                      const std::string& itemId) {
  return GetItemInfo(path, itemId, key);
}

const tr::Template* PurchaseManager::GetCurrentItemInfo(const std::string& path, const std::string& key,
                                                        const std::string& defaultItem) {
  const std::string stored = tr::Preferences::GetString(key);
  return tr::Resources::LoadTemplate(path + (stored.empty() ? defaultItem : stored));
}

tr::TexturePtr PurchaseManager::GetTextureFromResource(const std::string& path, const std::string& /*key*/,
                                                       const std::string& itemId) {
  return tr::Resources::LoadTexture(path + itemId);
}
