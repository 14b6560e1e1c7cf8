#pragma once
// The shoppers as a group: spawns them when a match starts, puts picked
// products into trolleys, runs checkouts, warns the player of a full
// trolley and keeps the player's name. Whether a pick counts is the game
// controller's decision (GameController::PickItem); everything that happens
// to the trolley afterwards is here.
#include <array>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/render/Mesh.h"

class CrownView;
class ObjectPool;
class PlayerView;
class VirtualJoystick;

class PlayerController : public tr::Component {
 public:
  // The player controller of the current scene (through Controller::self),
  // empty when there is none.
  [[nodiscard]] static tr::Ref<PlayerController> Current();

  // Template 0: the price pop-up of a pick; template 1: the checkout pop-up.
  // Both carry a PopUpPointView.
  tr::Ref<ObjectPool> coinPopUpPool;
  // Looks for products shown in trolleys; one is drawn per filled slot.
  std::vector<tr::MeshPtr> trolleyItemMeshes;
  // Start positions; each spawned shopper consumes one for the rest of the
  // scene load. Needs at least maxAIPlayers + 1.
  std::vector<tr::Ref<tr::Transform>> spawnPoints;
  tr::Ref<PlayerView> selfPlayer;
  // Preference key of the player's name (text).
  static constexpr const char* PLAYER_NAME = "player_name";
  // Longest accepted player name, in code points.
  static constexpr int MAX_NAME_LENGTH = 16;
  // The floating name tag. After making one, the controller sends it the
  // named messages "SetTarget" (argument: tr::Ref<tr::Transform>, the
  // shopper) and "SetName" (argument: std::string).
  tr::Template playerNamePrefab;
  // A computer shopper: its root carries a PlayerView.
  tr::Template aiPlayerPrefab;
  int maxAIPlayers = 5;
  tr::Ref<VirtualJoystick> virtualJoystick;
  tr::Ref<CrownView> crownView;
  // Names for computer shoppers, drawn without replacement for the whole
  // process (see TakeAIPlayerName). Starts with the 22 names of the game.
  static std::vector<std::string> aiPlayerName;
  // Every shopper of the match: the local one first, then the computer
  // shoppers in spawn order; the ranking re-orders it.
  std::vector<tr::Ref<PlayerView>> players;

  // SapwnSelfPlayer, then SpawnAIPlaer.
  void SpawnPlayers();
  // Moves the local shopper to a random spawn spot, tags and names it, and
  // lists it first in players.
  void SapwnSelfPlayer();
  // Makes maxAIPlayers computer shoppers at random spawn spots.
  void SpawnAIPlaer();

  // A pick that counts: a price is drawn, the product goes into the
  // trolley; the local player also gets the price pop-up, a light haptic
  // pulse and the pick sound.
  void PickedItem(PlayerView& playerView);
  // Raises the fill by one (unless it is above 100) and shows one more
  // slot with a random product look; returns that slot, or empty when none
  // was free.
  tr::Ref<tr::GameObject> AddToTrolly(PlayerView& playerView);
  // Hides every slot of every layer of the trolley.
  static void ResetTrolly(PlayerView& playerView);
  // The full-trolley message, for the local shopper only (onTrolleyFull).
  void EmtyCartWarning(PlayerView& playerView);
  // A checkout, when a shopper's trigger enters a counter: the local player
  // empties the trolley over several frames (IE_EmptyCart), a computer
  // shopper at once. Nothing while that shopper's checkout is already on.
  void EmptyCart(PlayerView& playerView);
  // The match has ended: a checkout still running stops where it is (the
  // products left stay in the trolley unpaid), the local shopper's score
  // takes what was paid by then, and no later counter touch pays, so every
  // screen after the match shows the same amounts.
  void StopCheckouts();
  // Asks for the shoppers to be ranked again (onRankingChanged: the
  // gameplay page's board re-ranks while it is on screen).
  void UpdateLeaderboard();

  // News for the screens, connected by the scene builder. Raised on the
  // main thread inside the frame; handlers must not destroy this component.
  // The local shopper touched a product with a full trolley.
  tr::Event<> onTrolleyFull;
  // The local shopper's checkout has begun (the full-trolley message goes).
  tr::Event<> onCheckoutStarted;
  // The local shopper's checkout has finished; ScoreManager::score holds
  // the new amount.
  tr::Event<> onCheckedOut;
  // Amounts changed or shoppers joined: the ranking is out of date.
  tr::Event<> onRankingChanged;

  // Stores the player's name. Refused, with a log line, unless it is a
  // valid name (IsValidName). True when stored.
  static bool SetName(const std::string& name);
  // The stored name, or "Player" when none is stored (or the stored text is
  // not a valid name).
  [[nodiscard]] static std::string GetSelfPlayerName();
  // Valid UTF-8 (no overlong forms, surrogates or values past U+10FFFF) of
  // at most MAX_NAME_LENGTH code points, none of them a C0 or C1 control,
  // DEL or a bidirectional override. Typed and stored names alike.
  [[nodiscard]] static bool IsValidName(const std::string& name);
  // Draws a computer shopper's name uniformly from aiPlayerName and removes
  // it. Never fails: an empty pool is refilled with the 22 names numbered
  // by round ("iAmRock2", ... then "iAmRock3", ...), so names stay unique
  // within the process.
  static std::string TakeAIPlayerName();

  // The checkout of the local player: products leave newest first, in
  // bursts that end at every position divisible by 10 (with a pop-up and a
  // 0.1 s pause), until the trolley is empty or the shopper leaves the
  // counter; then the score is set, the sounds switch and the ranking
  // refreshes.
  tr::Routine IE_EmptyCart(tr::Ref<PlayerView> playerView);

 protected:
  void Awake() override;

 private:
  // Takes a random remaining spawn spot, or empty (after a log line) when
  // none is left.
  tr::Ref<tr::Transform> TakeSpawnPoint();
  // The shopper's trolley loses product `index`: slot hidden, price added
  // to purchasedAmount, removed, fill lowered.
  static void CheckOut(PlayerView& playerView, std::size_t index);
  // Fetches a pop-up of the given template, places it, writes
  // "<prefix><amount>" and activates it. While the last pop-up of that
  // template is younger than POP_UP_MERGE_SECONDS, the amount is added to
  // the running total that one shows instead, and it starts over, so a burst
  // of picks (or a checkout) reads as one number rather than a pile.
  void ShowPopUp(int prefabIndex, const char* prefix, double amount);
  void MakeNameTag(PlayerView& shopper, const std::string& name);

  static constexpr double POP_UP_MERGE_SECONDS = 0.45;
  struct PopUpTotal {
    tr::Ref<tr::GameObject> shown;
    double total = 0.0;
    double at = 0.0;  // Time::time of the last amount added
  };
  std::array<PopUpTotal, 2> popUpTotals_;  // per template: price, checkout
  std::string popUpText_;  // reused for pop-up texts
};
