/*
 * Carries the shoppers of a match from spawning to the last payment. Picks and checkouts meet in
 * the PlayerView: PickedItem appends an entry holding a price and a trolley slot, and CheckOut
 * later pays that price, hides that slot and removes the entry. A computer shopper pays in one
 * call, the local one through a routine that pauses between bursts. The emptyingCart flag ties
 * these together, since it bars a second checkout while set and ends the running one when cleared.
 * Ranking is asked for after the payments, through an event.
 */
#include "game/match/PlayerController.h"

#include <algorithm>
#include <array>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Log.h"
#include "engine/core/TerminalText.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"
#include "engine/storage/Preferences.h"
#include "game/state/Controller.h"
#include "game/state/GlobalData.h"
#include "game/match/AIPlayerView.h"
#include "game/match/GameController.h"
#include "game/match/IOLeaderboardService.h"
#include "game/match/PlayerView.h"
#include "game/match/PopUpPointView.h"
#include "game/match/Price.h"
#include "game/match/ScoreManager.h"
#include "game/services/SoundManager.h"
#include "game/utilities/Constants.h"
#include "game/utilities/ObjectPool.h"

namespace {

constexpr std::array<const char*, 22> kAIPlayerNames = {
    "iAmRock",        "Ki$$ME",     "SerialK!ller", "Born2goldam", "ChooseIwant",   "ChosenKatr",
    "ContentSurreal", "DailiesRox", "F0rtN!te",     "FCKM3",       "B3atMe",        "LoveB00",
    "YoUN00b",        "Jonas",      "KittyBoo",     "sika",        "halloweenGirl", "f3ar",
    "l0veM3",         "N00bs",      "KillerBoy",    "nic3Try"};

// How many times the name pool has been filled in this process.
int g_namePoolRound = 1;

constexpr const char* kDefaultPlayerName = "Player";

void PlaceAtOrigin(tr::Transform& t) {
  t.SetLocalPosition(Vect::zero);
  t.SetLocalRotation(glm::identity<glm::quat>());
  t.SetLocalScale(Vect::one);
}

// Counts the code points of well-formed UTF-8, or returns -1; also -1 for a
// control character (C0, DEL, C1) or a bidirectional override, which would
// move the cursor or turn the text around where the name is printed.
int CodePoints(const std::string& text) {
  int count = 0;
  for (std::size_t i = 0; i < text.size(); ++count) {
    const tr::CodePoint cp = tr::DecodeUtf8(text, i);
    // A zero length marks bytes that do not decode. Leaving at once also matters because `i` would
    // not advance and the loop would never end.
    if (cp.length == 0 || tr::IsControlOrBidi(cp.value)) return -1;
    i += cp.length;
  }
  return count;
}

}  // namespace

std::vector<std::string> PlayerController::aiPlayerName(kAIPlayerNames.begin(), kAIPlayerNames.end());

tr::Ref<PlayerController> PlayerController::Current() {
  return Controller::self ? Controller::self->playerController : tr::Ref<PlayerController>();
}

void PlayerController::Awake() {
  popUpText_.reserve(32);
  // Room for the computer shoppers and the local one, 6 with the default of 5; a negative maximum
  // counts as 0.
  players.reserve(static_cast<std::size_t>(std::max(0, maxAIPlayers)) + 1);
}

// --- spawning ---------------------------------------------------------------

void PlayerController::SpawnPlayers() {
  // The local shopper draws first, while the full set of spots is there, so if spots run short it
  // is the computer shoppers that go without.
  SapwnSelfPlayer();
  SpawnAIPlaer();
}

tr::Ref<tr::Transform> PlayerController::TakeSpawnPoint() {
  std::erase_if(spawnPoints, [](const tr::Ref<tr::Transform>& p) { return !p; });
  if (spawnPoints.empty()) {
    tr::Log::Line("PlayerController: no spawn point left; the shopper stays where it is");
    return {};
  }
  const auto index = static_cast<std::size_t>(tr::Random::Range(0, static_cast<int>(spawnPoints.size())));
  // Copied before the erase, after which this index would hold the next spot or lie past the end.
  tr::Ref<tr::Transform> spot = spawnPoints[index];
  spawnPoints.erase(spawnPoints.begin() + static_cast<std::ptrdiff_t>(index));
  return spot;
}

void PlayerController::MakeNameTag(PlayerView& shopper, const std::string& name) {
  if (!playerNamePrefab.valid()) return;
  tr::GameObject& tag = gameObject().scene().Instantiate(playerNamePrefab);
  PlaceAtOrigin(tag.transform());
  tag.SendMessage("SetTarget", tr::Ref<tr::Transform>(shopper.transform()));
  tag.SendMessage("SetName", name);
}

void PlayerController::SapwnSelfPlayer() {
  if (!selfPlayer) {
    tr::Log::Line("PlayerController: no local shopper to spawn");
    return;
  }
  // Without a spot the shopper keeps its position but is still tagged, named and listed.
  if (auto spot = TakeSpawnPoint()) selfPlayer->transform().SetPosition(spot->position());
  const std::string name = GetSelfPlayerName();
  MakeNameTag(*selfPlayer, name);
  selfPlayer->Name = name;
  // The search keeps a repeated call from listing the same shopper twice.
  if (std::find(players.begin(), players.end(), selfPlayer) == players.end()) players.push_back(selfPlayer);
}

void PlayerController::SpawnAIPlaer() {
  if (maxAIPlayers <= 0) return;
  if (!aiPlayerPrefab.valid()) {
    tr::Log::Line("PlayerController: no computer shopper template; no computer shoppers spawned");
    return;
  }
  tr::Scene& scene = gameObject().scene();
  for (int i = 0; i < maxAIPlayers; ++i) {
    // Held in a build so the shopper wakes at its spot.
    scene.BeginBuild();
    tr::GameObject& ai = scene.Instantiate(aiPlayerPrefab);
    PlaceAtOrigin(ai.transform());
    if (auto spot = TakeSpawnPoint()) ai.transform().SetPosition(spot->position());
    auto* view = ai.GetComponent<PlayerView>();
    if (view != nullptr) players.emplace_back(*view);
    // Set while the build is still open, so the index is in place when the shopper wakes.
    if (auto* brain = ai.GetComponent<AIPlayerView>()) brain->spawnIndex = i;
    ai.SetActive(true);
    scene.EndBuild();
    if (view == nullptr) tr::Log::Line("PlayerController: the computer shopper template has no PlayerView");
  }
}

// --- trolley ----------------------------------------------------------------

void PlayerController::PickedItem(PlayerView& playerView) {
  const double price = Price::Draw();
  // The slot comes back empty when none was free. The product is still recorded with its price, so
  // it is paid for at checkout, where CheckOut tests the slot before hiding it.
  tr::Ref<tr::GameObject> slot = AddToTrolly(playerView);
  playerView.pickedItems.push_back({GameController::GetRandomItemName(), price, slot});
  ++playerView.productsTaken;
  if (!playerView.self) return;
  ShowPopUp(0, "$", price);
  if (SoundManager::Instance) {
    SoundManager::Instance->HapticLight();
    SoundManager::Instance->PoolAndPlay(SoundManager::Instance->pointTemplate);
  }
}

tr::Ref<tr::GameObject> PlayerController::AddToTrolly(PlayerView& playerView) {
  if (playerView.trollyFill > 100) return {};
  ++playerView.trollyFill;
  playerView.UpdateCircle();
  for (const auto& layer : playerView.trollyItemLayers) {
    if (!layer) continue;
    for (std::size_t i = 0; i < layer->items.size(); ++i) {
      const tr::Ref<tr::GameObject>& slot = layer->items[i];
      // A slot's own active flag is the record of whether it is in use, so the first hidden one is
      // taken and CheckOut frees it simply by hiding it.
      if (!slot || slot->activeSelf()) continue;
      // Filters match items by index; a slot without one, or an empty list of looks, keeps the
      // mesh it has.
      if (i < layer->filters.size() && layer->filters[i] && !trolleyItemMeshes.empty()) {
        const auto look = static_cast<std::size_t>(tr::Random::Range(0, static_cast<int>(trolleyItemMeshes.size())));
        layer->filters[i]->SetMesh(trolleyItemMeshes[look]);
      }
      glm::vec3 angles = slot->transform().localEulerAngles();
      // Only the turn about y is random; the slot's other two angles stay as they were.
      angles.y = static_cast<float>(tr::Random::Range(0, 360));
      slot->transform().SetLocalEulerAngles(angles);
      slot->SetActive(true);
      return slot;
    }
  }
  return {};
}

// Changes the slots only: pickedItems and trollyFill keep their values, so a caller wanting an
// empty trolley has to reset those as well.
void PlayerController::ResetTrolly(PlayerView& playerView) {
  for (const auto& layer : playerView.trollyItemLayers)
    if (layer)
      for (const auto& slot : layer->items)
        if (slot) slot->SetActive(false);
}

void PlayerController::EmtyCartWarning(PlayerView& playerView) {
  if (!playerView.self) return;
  onTrolleyFull();
}

void PlayerController::ShowPopUp(int prefabIndex, const char* prefix, double amount) {
  if (!coinPopUpPool) return;
  // An index without a running total gets null here, and its pop-up then shows just the amount
  // passed in.
  PopUpTotal* burst = prefabIndex >= 0 && prefabIndex < static_cast<int>(popUpTotals_.size())
                          ? &popUpTotals_[static_cast<std::size_t>(prefabIndex)]
                          : nullptr;
  const double now = tr::Time::time;
  // The window runs from the last amount, not the first. Picks of 2.50 at 10.0 s, 1.25 at 10.3 s
  // and 1.00 at 10.7 s share one pop-up ending at 4.75, although 0.7 s have passed.
  const bool merge =
      burst != nullptr && burst->shown && burst->shown->activeSelf() && now - burst->at < POP_UP_MERGE_SECONDS;
  tr::Ref<tr::GameObject> popUp = merge ? burst->shown : coinPopUpPool->Pool(prefabIndex);
  if (!popUp) return;
  if (burst != nullptr) {
    burst->total = merge ? Price::RoundToCents(burst->total + amount) : amount;
    burst->shown = popUp;
    burst->at = now;
    amount = burst->total;
  }
  popUpText_.assign(prefix);
  Price::AppendText(popUpText_, amount);
  auto* view = popUp->GetComponent<PopUpPointView>();
  if (view != nullptr) view->SetText(popUpText_);
  if (merge) {
    if (view != nullptr) view->Refresh();  // at full size, its rise starting over
    return;
  }
  // A pooled pop-up may still have the pose of its last use, so it is reset; activation comes
  // last, once the text and place are set.
  PlaceAtOrigin(popUp->transform());
  popUp->SetActive(true);
}

// --- checkout ---------------------------------------------------------------

void PlayerController::CheckOut(PlayerView& playerView, std::size_t index) {
  // A reference into the vector, so the slot and price must be read before the erase below ends
  // the entry.
  GamePurchasedItem& item = playerView.pickedItems[index];
  if (item.gameItem) item.gameItem->SetActive(false);
  // Kept to whole cents: a sum of many prices never drifts below the
  // amount shown, so the best score's whole dollars match it.
  playerView.purchasedAmount = Price::RoundToCents(playerView.purchasedAmount + item.price);
  playerView.pickedItems.erase(playerView.pickedItems.begin() + static_cast<std::ptrdiff_t>(index));
  --playerView.trollyFill;
  playerView.UpdateCircle();
}

void PlayerController::EmptyCart(PlayerView& playerView) {
  if (playerView.emptyingCart || GlobalData::isGameOver) return;
  // Neither path below clears this flag once the trolley is empty, so further calls do nothing
  // until it is cleared; StopCheckouts does that for a checkout it cuts short.
  playerView.emptyingCart = true;
  if (playerView.self) {
    if (SoundManager::Instance) SoundManager::Instance->PlaySound(SoundManager::Instance->cashOutLoop);
    // A checkout left and re-entered within a pause of the previous one
    // replaces it, so two never empty the same trolley.
    StopRoutine(playerView.checkout_);
    playerView.checkout_ = StartRoutine(IE_EmptyCart(tr::Ref<PlayerView>(playerView)));
    onCheckoutStarted();
    return;
  }
  // Paying from the back means each erase removes the last entry and the remaining indices stay
  // valid.
  for (std::size_t n = playerView.pickedItems.size(); n > 0 && playerView.emptyingCart; --n)
    CheckOut(playerView, n - 1);
  UpdateLeaderboard();
}

tr::Routine PlayerController::IE_EmptyCart(tr::Ref<PlayerView> playerView) {
  // Signed, so an empty trolley gives -1: the loop is skipped but the closing steps still run.
  int index = static_cast<int>(playerView->pickedItems.size()) - 1;
  double sincePopUp = 0.0;  // paid since the last pop-up, which shows the running total
  while (playerView && playerView->emptyingCart && index >= 0) {
    // Products only join the trolley while it is emptied (a pick at the
    // counter), so `index` stays in range; the clamp keeps it so regardless.
    index = std::min(index, static_cast<int>(playerView->pickedItems.size()) - 1);
    if (index < 0) break;
    // With 23 products the indices 22 to 20 form the first burst, 19 to 10 the second and 9 to 0
    // the last, so a pause follows 3, 10 and 10 products.
    const bool endOfBurst = index % 10 == 0;
    sincePopUp = Price::RoundToCents(sincePopUp + playerView->pickedItems[static_cast<std::size_t>(index)].price);
    if (endOfBurst) {
      // Passes this burst's sum only. The pause is shorter than the merge window, so ShowPopUp
      // normally adds it to the total already on screen.
      ShowPopUp(1, "PURCHASED $", sincePopUp);
      sincePopUp = 0.0;
    }
    CheckOut(*playerView, static_cast<std::size_t>(index));
    // During this pause the shopper can leave the counter or be destroyed, which is why the loop
    // condition tests both again.
    if (endOfBurst) co_await Wait::pointOne;
    --index;
  }
  if (!playerView) co_return;
  // Assigned rather than added, as purchasedAmount already includes earlier checkouts, and set
  // before the event so handlers read the new amount.
  ScoreManager::score = playerView->purchasedAmount;
  onCheckedOut();
  if (SoundManager::Instance) {
    if (SoundManager::Instance->cashOutLoop) SoundManager::Instance->cashOutLoop->Stop();
    SoundManager::Instance->PlaySound(SoundManager::Instance->cashOutEnd);
  }
  UpdateLeaderboard();
  // Zero means no checkout is running. It is written before the last wait, so StopCheckouts passes
  // over one that has already finished.
  playerView->checkout_ = 0;
  co_await tr::NextFrame{};
}

void PlayerController::StopCheckouts() {
  bool stopped = false;
  for (const tr::Ref<PlayerView>& ref : players) {
    PlayerView* view = ref.get();
    if (view == nullptr || view->checkout_ == 0) continue;
    // Stopping the routine skips its closing steps, so the score, the looping sound and the
    // ranking are dealt with here; onCheckedOut is not raised.
    StopRoutine(view->checkout_);
    view->checkout_ = 0;
    view->emptyingCart = false;
    if (view->self) ScoreManager::score = view->purchasedAmount;
    stopped = true;
  }
  if (!stopped) return;
  if (SoundManager::Instance && SoundManager::Instance->cashOutLoop) SoundManager::Instance->cashOutLoop->Stop();
  UpdateLeaderboard();
}

void PlayerController::UpdateLeaderboard() {
  onRankingChanged();
}

// --- names ------------------------------------------------------------------

bool PlayerController::IsValidName(const std::string& name) {
  const int length = CodePoints(name);
  // CodePoints gives -1 for malformed or forbidden text, which the lower bound rejects; an empty
  // name counts 0 and passes.
  return length >= 0 && length <= MAX_NAME_LENGTH;
}

bool PlayerController::SetName(const std::string& name) {
  if (!IsValidName(name)) {
    tr::Log::Line("Player name refused: it must be UTF-8 text of at most {} characters", MAX_NAME_LENGTH);
    return false;
  }
  return tr::Preferences::SetString(PLAYER_NAME, name);
}

std::string PlayerController::GetSelfPlayerName() {
  if (!tr::Preferences::HasKey(PLAYER_NAME)) return kDefaultPlayerName;
  std::string name = tr::Preferences::GetString(PLAYER_NAME);
  if (!IsValidName(name)) {
    tr::Log::Line("Stored player name under \"{}\" is not a valid name; showing \"{}\"", PLAYER_NAME,
                  kDefaultPlayerName);
    return kDefaultPlayerName;
  }
  return name;
}

std::string PlayerController::TakeAIPlayerName() {
  if (aiPlayerName.empty()) {
    ++g_namePoolRound;
    for (const char* n : kAIPlayerNames) aiPlayerName.push_back(n + std::to_string(g_namePoolRound));
  }
  const auto index = static_cast<std::size_t>(tr::Random::Range(0, static_cast<int>(aiPlayerName.size())));
  // The move leaves an empty string in the pool, so the erase must follow before another draw.
  std::string name = std::move(aiPlayerName[index]);
  aiPlayerName.erase(aiPlayerName.begin() + static_cast<std::ptrdiff_t>(index));
  return name;
}
