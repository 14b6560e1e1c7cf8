#include "app/MatchRunner.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>

#include "engine/core/TerminalText.h"
#include "game/game_flow/GameManager.h"
#include "game/state/GlobalData.h"
#include "game/game_flow/Navigation.h"
#include "game/game_flow/UI.h"
#include "game/match/AIPlayerView.h"
#include "game/match/GameController.h"
#include "game/match/PlayerController.h"
#include "game/match/PlayerView.h"
#include "game/match/ScoreManager.h"
#include "game/screens/UIButton.h"
#include "game/utilities/CMath.h"

namespace app {
namespace {
// Game-over page on screen this long before the next match (or the
// screenshot of the last one).
constexpr double kGameOverSeconds = 1.5;
// A menu that never shows, or a match that never ends, within this long
// means the game is stuck.
constexpr double kMenuTimeout = 10.0;
constexpr double kMatchTimeout = 600.0;

// The menu has been on screen for a moment (a person looks before pressing
// Play; the scene's components have all started by then).
constexpr double kMenuPause = 0.5;

bool NavigationBusy() { return Navigation::Instance && Navigation::Instance->IsLoading(); }
bool MenuOnScreen() {
  UI* ui = UI::Instance.get();
  return ui != nullptr && !ui->isLoading && ui->currentActivePage && ui->currentActivePage->name() == "MenuPage";
}
}  // namespace

MatchRunner::MatchRunner(int matches, std::function<void()> onLastGameOver)
    : matches_(matches), onLastGameOver_(std::move(onLastGameOver)) {}

std::string MatchRunner::RankingTable(int match, int matches) {
  std::string out = fmt::format("Match {} of {}\n{:<6} {:<16} {:>12}\n", match, matches, "Place", "Name", "Amount");
  auto pc = PlayerController::Current();
  if (!pc) return out;
  int place = 1;
  for (const auto& ref : pc->players) {
    const PlayerView* p = ref.get();
    if (p == nullptr) continue;
    out += fmt::format("{:<6} {:<16} {:>12}{}\n", CMath::GetIndexPostFix(place++), tr::Printable(p->Name, 64),
                       "$" + CMath::FormatNumberWithK(p->purchasedAmount), p->self ? "  <- you" : "");
  }
  return out;
}

namespace {
// The computer shoppers of the match, in spawn order.
std::vector<const PlayerView*> ComputerShoppers() {
  std::vector<const PlayerView*> out;
  auto pc = PlayerController::Current();
  if (!pc) return out;
  for (const auto& ref : pc->players)
    if (const PlayerView* p = ref.get(); p != nullptr && !p->self) out.push_back(p);
  // The ranking reorders the players.
  auto spawnIndex = [](const PlayerView* p) {
    const auto* brain = p->GetComponent<AIPlayerView>();
    return brain != nullptr ? brain->spawnIndex : 0;
  };
  std::stable_sort(out.begin(), out.end(),
                   [&](const PlayerView* a, const PlayerView* b) { return spawnIndex(a) < spawnIndex(b); });
  return out;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) * 0.5;
}

// Lowest, median and highest of `v`, and the spread (highest less lowest,
// over the median).
std::string Spread(const std::vector<double>& v) {
  if (v.empty()) return "no computer shoppers";
  const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
  const double median = Median(v);
  return fmt::format("lowest ${:.2f}, median ${:.2f}, highest ${:.2f}, spread {:.0f}% of the median", *lo, median,
                     *hi, median > 0.0 ? (*hi - *lo) / median * 100.0 : 0.0);
}
}  // namespace

void MatchRunner::WatchRace() {
  if (lastMinuteSeen_) return;
  auto game = GameController::Current();
  if (!game || !GlobalData::isInGamePlay || game->seconds > kLastMinute) return;
  lastMinuteSeen_ = true;
  takenAtLastMinute_.clear();
  for (const PlayerView* p : ComputerShoppers()) takenAtLastMinute_.push_back(p->productsTaken);
}

std::string MatchRunner::RaceTable() {
  std::string out = fmt::format("{:<16} {:>8} {:>16} {:>12}\n", "Computer shopper", "Products", "In the last 60 s",
                                "Amount");
  const std::vector<const PlayerView*> shoppers = ComputerShoppers();
  std::vector<double> amounts;
  for (std::size_t i = 0; i < shoppers.size(); ++i) {
    const PlayerView& p = *shoppers[i];
    // A clock shorter than a minute: every pick is a last-minute pick.
    const int before = lastMinuteSeen_ && i < takenAtLastMinute_.size() ? takenAtLastMinute_[i] : 0;
    const int last = p.productsTaken - before;
    out += fmt::format("{:<16} {:>8} {:>16} {:>12}\n", tr::Printable(p.Name, 64), p.productsTaken, last,
                       fmt::format("${:.2f}", p.purchasedAmount));
    fewestLastMinutePicks_ = fewestLastMinutePicks_ < 0 ? last : std::min(fewestLastMinutePicks_, last);
    amounts.push_back(p.purchasedAmount);
    amounts_.push_back(p.purchasedAmount);
  }
  auto game = GameController::Current();
  const long left = game ? static_cast<long>(game->availableItems.size()) : 0;
  fewestTargetsLeft_ = fewestTargetsLeft_ < 0 ? left : std::min(fewestTargetsLeft_, left);
  out += fmt::format("Products never picked at the end: {}\nComputer shoppers' amounts: {}\n", left, Spread(amounts));
  lastMinuteSeen_ = false;
  return out;
}

std::string MatchRunner::RaceSummary() const {
  return fmt::format(
      "Race over {} matches: fewest picks by a computer shopper in a last minute {}, fewest products never picked "
      "at an end {}\nAll computer shoppers' amounts: {}\n",
      played_, fewestLastMinutePicks_, fewestTargetsLeft_, Spread(amounts_));
}

bool MatchRunner::BeforeFrame(double frameSeconds) {
  timer_ += frameSeconds;
  switch (phase_) {
    case Phase::WaitForMenu:
      // A freshly loaded scene sits on the menu with no phase flag set; the
      // runner presses Play as a person would.
      if (timer_ >= kMenuPause && MenuOnScreen() && !NavigationBusy() && !GlobalData::isInGamePlay &&
          !GlobalData::isGameOver && !GlobalData::isToMove) {
        UIButton::Play();
        phase_ = Phase::Playing;
        timer_ = 0.0;
      } else if (GlobalData::isToMove) {
        phase_ = Phase::Playing;  // a revive goes straight into the match
        timer_ = 0.0;
      } else if (timer_ > kMenuTimeout) {
        std::fprintf(stderr, "trolley-rush: the menu never came up; stopping the matches\n");
        phase_ = Phase::Done;
        stuck_ = true;
        return false;
      }
      return true;
    case Phase::Playing:
      if (timer_ > kMatchTimeout) {
        std::fprintf(stderr, "trolley-rush: the match never ended; stopping the matches\n");
        phase_ = Phase::Done;
        stuck_ = true;
        return false;
      }
      if (raceReport_) WatchRace();
      if (GlobalData::isGameOver) {
        ++played_;
        std::string table = RankingTable(played_, matches_);
        if (raceReport_) table += RaceTable();
        std::fwrite(table.data(), 1, table.size(), stdout);
        std::fflush(stdout);
        phase_ = Phase::ShowingGameOver;
        timer_ = 0.0;
      }
      return true;
    case Phase::ShowingGameOver:
      if (timer_ < kGameOverSeconds) return true;
      // The game-over page has stored a new best score by now.
      std::printf("Best score: %d\n\n", ScoreManager::GetBestScore());
      if (raceReport_ && played_ >= matches_) std::fputs(RaceSummary().c_str(), stdout);
      std::fflush(stdout);
      if (played_ >= matches_) {
        if (onLastGameOver_) onLastGameOver_();
        phase_ = Phase::Done;
        return false;
      }
      GameManager::DoReplay();
      phase_ = Phase::Reloading;
      timer_ = 0.0;
      return true;
    case Phase::Reloading:
      // The reload clears the game-over flag in the new scene's reset.
      if (!GlobalData::isGameOver) {
        phase_ = Phase::WaitForMenu;
        timer_ = 0.0;
      }
      return true;
    case Phase::Done: return false;
  }
  return false;
}

}  // namespace app
