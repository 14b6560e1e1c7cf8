#include "game/match/GameController.h"

#include <algorithm>
#include <string_view>

#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "game/economy/StoreManager.h"
#include "game/state/Controller.h"
#include "game/state/GlobalData.h"
#include "game/match/PlayerController.h"
#include "game/match/PlayerView.h"
#include "game/services/SoundManager.h"
#include "game/utilities/Constants.h"

const std::array<std::string, 10> GameController::ITEM_NAMES = {"SHIRT", "PANT",   "DRUM",   "PEN",  "JWELRY",
                                                                "FOOD",  "BURGER", "GUITER", "BOOK", "WATCH"};

tr::Ref<GameController> GameController::Current() {
  return Controller::self ? Controller::self->gameController : tr::Ref<GameController>();
}

void GameController::Awake() {
  std::vector<GameItem*> items;
  gameObject().scene().FindObjectsOfType(items);
  availableItems.assign(items.begin(), items.end());
  // Each product is usually picked once; re-picks grow the list rarely.
  unavailableItems.reserve(availableItems.size());
}

void GameController::Start() {
  // One record per spot at most, so the coin pass never grows the list.
  unavailableCoinSpawnPoints.reserve(coinSpawnPoints.size());
  takenCoins_.reserve(coinSpawnPoints.size());
  for (const auto& point : coinSpawnPoints)
    if (point) SpawnCoin(*point);
}

void GameController::OnDisable() {
  // The warning routine stops with this component; its banner must not stay.
  if (warning_ != 0 && timeRemaining) timeRemaining->SetActive(false);
  warning_ = 0;
}

// --- clock ------------------------------------------------------------------

void GameController::Update() {
  // The clock stands unless a match runs and a match display shows it.
  if (!GlobalData::isInGamePlay || onClockText.empty()) return;
  const float dt = tr::Time::deltaTime;
  seconds -= dt;

  // Every frame of the 30th (and 10th) second asks for the warning; it is
  // started on the first of them only, so the banner goes 6 s after it.
  const int second = seconds > 0.0f ? static_cast<int>(std::min(seconds, 1.0e9f)) : 0;
  if (second == 30 && second != lastWarned_) {
    lastWarned_ = second;
    ShowTimeRemaining(second);
  }
  // The last seconds count down on the banner, one tick each, in step with
  // the clock's whole seconds.
  if (seconds < static_cast<float>(COUNTDOWN_SECONDS + 1) && second != countdownShown_) {
    countdownShown_ = second;
    ShowCountdown(second);
  }
  if (seconds <= 0.0f) {
    // The countdown is over: its banner must not sit on the game-over page.
    if (timeRemaining) timeRemaining->SetActive(false);
    onTimeUp();
    return;
  }
  ShowClock();

  if (dtForRespawnCoins < 1.0f) {
    dtForRespawnCoins += dt / 5.0f;
  } else {
    dtForRespawnCoins = 0.0f;
    RespawnCoins();
  }
  if (spawnUnAvailableItems) {
    if (dtForRespawnItems < 1.0f) {
      dtForRespawnItems += dt / 5.0f;
    } else {
      dtForRespawnItems = 0.0f;
      RespawnItems();
    }
  }
}

void GameController::ShowClock() {
  const int total = static_cast<int>(std::min(seconds, 1.0e9f));
  const auto r = fmt::format_to_n(clockText_, sizeof clockText_ - 1, "{:d}:{:02d}", total / 60, total % 60);
  const std::string_view text(clockText_, r.out);
  // Announced only when it changes, so the text is laid out once a second.
  if (text == shownClock_) return;
  shownClock_.assign(text);
  onClockText(text);
}

void GameController::ShowCountdown(int left) {
  StopRoutine(warning_);
  warning_ = 0;
  if (remainingText) {
    char digits[12];
    const auto r = fmt::format_to_n(digits, sizeof digits, "{}", left);
    remainingText->text.assign(digits, r.out);
  }
  if (timeRemaining) timeRemaining->SetActive(true);
  if (SoundManager::Instance) SoundManager::Instance->PlaySound(SoundManager::Instance->tick);
}

void GameController::ShowTimeRemaining(int second) {
  StopRoutine(warning_);
  warning_ = StartRoutine(WarningRoutine(second));
}

tr::Routine GameController::WarningRoutine(int second) {
  if (remainingText) {
    char digits[12];
    const auto r = fmt::format_to_n(digits, sizeof digits, "{}", second);
    remainingText->text.assign(digits, r.out);
  }
  if (timeRemaining) timeRemaining->SetActive(true);
  co_await Wait::two;
  co_await Wait::two;
  co_await Wait::two;
  if (timeRemaining) timeRemaining->SetActive(false);
  warning_ = 0;
}

// --- picks ------------------------------------------------------------------

void GameController::PickItem(GameItem& item, PlayerView& playerView) {
  // A product taken by another shopper earlier in the same physics step.
  if (!item.IsPickable()) return;
  if (playerView.trollyFill >= 100) {
    if (auto players = PlayerController::Current()) players->EmtyCartWarning(playerView);
    return;
  }
  const auto it = std::find(availableItems.begin(), availableItems.end(), &item);
  if (it != availableItems.end()) availableItems.erase(it);
  unavailableItems.push_back({tr::Ref<GameItem>(item), tr::WallClock::Now()});
  item.Disable();
  if (auto players = PlayerController::Current()) players->PickedItem(playerView);
}

void GameController::PickCoin(CoinView& view, PlayerView& pv) {
  // Already taken by another shopper earlier in the same physics step.
  if (view.gameObject().destroyPending() || !view.isActiveAndEnabled()) return;
  if (pv.self) {
    if (SoundManager::Instance) {
      SoundManager::Instance->PlaySound(SoundManager::Instance->coin);
      SoundManager::Instance->HapticLight();
    }
    static const std::string coins = StoreManager::DEFAULT_VIRTUAL_CURENCY;  // made once, not per coin
    StoreManager::GiveProduct(coins, 1);
  }
  if (view.spawnPoint) unavailableCoinSpawnPoints.push_back({view.spawnPoint, tr::WallClock::Now()});
  view.gameObject().SetActive(false);
  takenCoins_.emplace_back(view.gameObject());
}

tr::Ref<tr::GameObject> GameController::SpawnCoin(tr::Transform& point) {
  if (!coinPrefab.valid()) {
    tr::Log::Line("GameController: no coin template; no coin placed");
    return {};
  }
  tr::GameObject* taken = nullptr;
  while (taken == nullptr && !takenCoins_.empty()) {
    taken = takenCoins_.front().get();  // the longest taken, usually this spot's own
    takenCoins_.erase(takenCoins_.begin());
    if (taken != nullptr && (taken->destroyPending() || taken->activeSelf())) taken = nullptr;
  }
  tr::Scene& scene = gameObject().scene();
  // Held in a build (or switched off) so the coin wakes where it belongs.
  scene.BeginBuild();
  tr::GameObject& coin = taken != nullptr ? *taken : scene.Instantiate(coinPrefab);
  coin.transform().SetLocalRotation(glm::identity<glm::quat>());
  coin.transform().SetLocalScale(Vect::one);
  coin.transform().SetPosition(point.position());
  auto* view = coin.GetComponent<CoinView>();
  if (view == nullptr) view = &coin.AddComponent<CoinView>();
  view->spawnPoint = point;
  scene.EndBuild();
  if (taken != nullptr) coin.SetActive(true);
  return coin;
}

const std::string& GameController::GetRandomItemName() {
  return ITEM_NAMES[static_cast<std::size_t>(tr::Random::Range(0, static_cast<int>(ITEM_NAMES.size())))];
}

// --- respawn ----------------------------------------------------------------

bool GameController::IsDue(const tr::DateTime& since, std::int64_t nowSeconds, float threshold) {
  // Truncating remainder: a span of -75 s has the seconds component -15.
  const std::int64_t secondsComponent = (nowSeconds - tr::WallClock::ToSeconds(since)) % 60;
  return static_cast<float>(secondsComponent) > threshold;
}

void GameController::RespawnCoins() {
  const std::int64_t now = tr::WallClock::NowSeconds();
  // After a removal the entry that moved into the freed place waits for the
  // next pass: the index advances regardless.
  for (std::size_t i = 0; i < unavailableCoinSpawnPoints.size(); ++i) {
    const UnavailableCoin& entry = unavailableCoinSpawnPoints[i];
    const bool gone = !entry.spawnPoint;
    if (!gone && !IsDue(entry.time, now, coinSpawnInterval)) continue;
    if (!gone) SpawnCoin(*entry.spawnPoint);
    unavailableCoinSpawnPoints.erase(unavailableCoinSpawnPoints.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void GameController::RespawnItems() {
  const std::int64_t now = tr::WallClock::NowSeconds();
  for (const UnavailableGameItem& entry : unavailableItems)
    if (entry.item && IsDue(entry.time, now, spawnInterval)) entry.item->Enable();
}
