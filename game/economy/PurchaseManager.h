#pragma once
// The character roster: which characters the player owns, the lock overlay
// of each shop entry, buying a locked character with coins and the choice
// the next match dresses the player's shopper in.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/Texture.h"

// One character entry of the shop carousel; its object is named by the
// character id.
class ItemInfo : public tr::Component {
 public:
  // Where the id is stored when this entry is chosen; the match reads
  // "SKIN_PREFAB_KEY", so every entry carries that key.
  std::string key = "SKIN_PREFAB_KEY";  // PurchaseManager::SKIN_PREFAB_KEY
  // The lock overlay, shown exactly while the character is not owned.
  tr::Ref<tr::GameObject> locker;
  // Display references of the entry (the model's holder and the model).
  tr::Ref<tr::GameObject> holder;
  tr::Ref<tr::GameObject> meshFilter;

  // The entry's pick: the roster's Select(*this, false).
  void Select();

 protected:
  void Start() override;
};

class PurchaseManager : public tr::Component {
 public:
  static constexpr const char* DEFAULT_CHARACTER = "char12";
  // Where the chosen character id is stored; the match reads it.
  static constexpr const char* SKIN_PREFAB_KEY = "SKIN_PREFAB_KEY";
  // Coins a locked pick needs before the wallet is asked to buy.
  static constexpr int ENOUGH_COINS = 100;

  static inline tr::Ref<PurchaseManager> Instance;
  // (info, notEnoughCurrency): raised after a pick has been handled.
  static inline tr::Event<ItemInfo&, bool> OnSelectItem;
  // The balance to show on every coin display, raised by the wallet
  // listener; the scene connects the displays.
  static inline tr::Event<int> OnCoinDisplays;

  // Scratch list of UnlockRandomCharacter.
  std::vector<std::string> notPurchasedItemList;

  // An owned character becomes the choice; a locked one is bought when the
  // balance is at least ENOUGH_COINS and ignoreBuying is false. It is
  // unlocked and stored only when the wallet's purchase succeeded: a
  // refused purchase (a price above the balance) reports a shortage, and a
  // purchase that could not be stored leaves the entry as it was.
  void Select(ItemInfo& info, bool ignoreBuying);
  // The balance is at least ENOUGH_COINS and some catalogue character is
  // not owned.
  [[nodiscard]] static bool IsCharacterAvailable();
  // The wallet listener: refreshes the coin displays, whatever changed.
  static void OnPurchaseComplete(const std::string& id, bool success);
  static void Lock(ItemInfo& info);
  static void Unlock(ItemInfo& info);
  // Stores the entry's name under info.key.
  static void SetLastSelectedItem(ItemInfo& info);
  // Buys a random locked catalogue character; its id, or "" when every
  // character is owned (callers ask IsCharacterAvailable first).
  std::string UnlockRandomCharacter();
  // The draw of UnlockRandomCharacter without the purchase: one of the
  // locked catalogue characters, uniformly; "" when every one is owned.
  std::string DrawLockedCharacter();

  // The text stored under `key`; when empty, stores `defaultItem` there and
  // returns it.
  static std::string GetCurrentItemId(const std::string& key, const std::string& defaultItem);
  // The first entry named as the text stored under `key`; the first entry
  // when none is; nullptr for an empty list.
  static ItemInfo* GetLastSelectedItem(const std::vector<ItemInfo*>& infos, const std::string& key);
  // Built-in resources by path (registered by the scene): the object
  // template at `path` + `itemId`, or nullptr (`key` is not used); the same
  // with the arguments in the order path, key, id; the template at `path` +
  // the id stored under `key` (`defaultItem` when none is stored); the
  // texture at `path` + `itemId`, or empty.
  [[nodiscard]] static const tr::Template* GetItemInfo(const std::string& path, const std::string& itemId,
                                                       const std::string& key);
  [[nodiscard]] static const tr::Template* GetItemInfoByKey(const std::string& path, const std::string& key,
                                                            const std::string& itemId);
  [[nodiscard]] static const tr::Template* GetCurrentItemInfo(const std::string& path, const std::string& key,
                                                              const std::string& defaultItem);
  [[nodiscard]] static tr::TexturePtr GetTextureFromResource(const std::string& path, const std::string& key,
                                                             const std::string& itemId);
  // Unlock for every owned entry, Lock for the others.
  static void CheckLockUnlock(const std::vector<ItemInfo*>& infos);

 protected:
  void Awake() override;
  void Start() override;

 private:
  static void GrantDefault();
};
