#pragma once
// The match's referee for time and goods: counts the clock down and
// announces it (onClockText, onTimeUp), warns at 30 and 10 seconds, ends the match at 0, keeps the products
// that can be picked and were picked, places coins at their spots and puts
// products and coins back some time after they were taken.
//
// Tuning (seconds, spawnInterval, coinSpawnInterval, spawnUnAvailableItems)
// and the scene references are set by the scene builder; the defaults are
// those of a fresh component.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "game/match/CoinView.h"
#include "game/match/GameItem.h"

namespace tr {
class Text;
}
class PlayerView;

class GameController : public tr::Component {
 public:
  // The banner counts the last this many seconds down, with a tick each.
  static constexpr int COUNTDOWN_SECONDS = 10;
  // The game controller of the current scene (through Controller::self),
  // empty when there is none.
  [[nodiscard]] static tr::Ref<GameController> Current();

  // Products never picked in this match: every active GameItem of the
  // scene when this component wakes. The computer shoppers aim at these.
  std::vector<tr::Ref<GameItem>> availableItems;
  // One entry per successful pick; never removed.
  std::vector<UnavailableGameItem> unavailableItems;
  // The counters' standing spots (the computer shoppers' checkout targets).
  std::vector<tr::Ref<tr::Transform>> counterSpots;
  // Whether picked products come back at all.
  bool spawnUnAvailableItems = false;
  // Respawn pacing accumulators: a pass runs when one reaches 1, about
  // every 5 s of match time.
  float dtForRespawnItems = 0.0f;
  float dtForRespawnCoins = 0.0f;
  // Respawn thresholds, seconds, compared with the seconds component
  // (0..59) of the time since the pick (see IsDue).
  float spawnInterval = 50.0f;
  float coinSpawnInterval = 10.0f;
  // Remaining match time, seconds; counts down while the match runs.
  float seconds = 120.0f;
  // Where coins are placed when the scene starts.
  std::vector<tr::Ref<tr::Transform>> coinSpawnPoints;
  // Spots whose coin was taken and not yet put back.
  std::vector<UnavailableCoin> unavailableCoinSpawnPoints;
  // The coin: its root carries a CoinView (added when missing) and lies on
  // the coins layer with a trigger collider.
  tr::Template coinPrefab;
  // The time-warning banner, hidden except during a warning, and the
  // number shown in it.
  tr::Ref<tr::GameObject> timeRemaining;
  tr::Ref<tr::Text> remainingText;

  // News for the screens and the lifecycle, connected by the scene builder.
  // The clock's text ("m:ss"), raised while the match runs whenever it
  // changes; the view is valid during the call only. The clock stands
  // while nothing listens here (no match display on screen).
  tr::Event<std::string_view> onClockText;
  // The clock has run out: the match must end (the lifecycle's game over).
  tr::Event<> onTimeUp;
  // The clock text announced last ("" before the match runs).
  [[nodiscard]] const std::string& clockText() const noexcept { return shownClock_; }

  // The ten product labels, in the game's spelling.
  static const std::array<std::string, 10> ITEM_NAMES;

  // A shopper touched a product. A full trolley (100 or more) gets the
  // full-trolley warning and the product stays; otherwise the product is
  // taken and handed to the player controller.
  void PickItem(GameItem& item, PlayerView& playerView);
  // A shopper touched a coin: the local player gains one coin (with sound
  // and a light haptic pulse); the spot is remembered and the coin goes
  // (switched off and kept for SpawnCoin to place again).
  void PickCoin(CoinView& view, PlayerView& pv);
  // Places a coin at `point`'s world position (scale 1, no rotation)
  // remembering `point` in its CoinView: a taken one switched on again, else
  // a new one from coinPrefab. Empty (after a log line) without a coin
  // template.
  tr::Ref<tr::GameObject> SpawnCoin(tr::Transform& point);
  [[nodiscard]] static const std::string& GetRandomItemName();
  // Shows `second` in the warning banner for 6 s (restarting the 6 s if a
  // warning is already on).
  void ShowTimeRemaining(int second);
  // Banner on with `left` whole seconds and a tick.
  void ShowCountdown(int left);

  // Whether a record stamped `since` is due at `now`: the seconds component
  // of the span (the whole seconds beyond full minutes, 0..59; negative
  // when the clock went back) is strictly greater than `threshold`.
  [[nodiscard]] static bool IsDue(const tr::DateTime& since, std::int64_t nowSeconds, float threshold);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  tr::Routine WarningRoutine(int second);
  void RespawnCoins();
  void RespawnItems();
  void ShowClock();

  tr::RoutineId warning_ = 0;
  int lastWarned_ = -1;  // the number whose warning the clock started last
  int countdownShown_ = -1;  // the whole seconds the countdown shows
  char clockText_[16] = {};
  std::string shownClock_;  // the clock text announced last
  std::vector<tr::Ref<tr::GameObject>> takenCoins_;  // switched off, for SpawnCoin
};
