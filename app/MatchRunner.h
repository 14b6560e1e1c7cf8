#pragma once
// Plays whole matches without a person (--autoplay --matches N): starts a
// match from the menu, lets the autoplay bot drive the player's shopper,
// prints the final ranking of each match, replays, and stops after N.
#include <functional>
#include <string>
#include <vector>

namespace app {

class MatchRunner {
 public:
  // `onLastGameOver` runs once, a moment after the last game-over page is
  // up (the app saves a screenshot there when it renders).
  MatchRunner(int matches, std::function<void()> onLastGameOver);

  // With the race report, each match's ranking is followed by what every
  // computer shopper did (products taken, those taken in the last minute of
  // the clock, the amount), and the last match by a summary over all.
  void EnableRaceReport() noexcept { raceReport_ = true; }

  // Call before every frame. Returns false once every match has been
  // played and reported.
  bool BeforeFrame(double frameSeconds);
  [[nodiscard]] int played() const noexcept { return played_; }
  // The game stopped making progress (no menu, or a match without end).
  [[nodiscard]] bool stuck() const noexcept { return stuck_; }

  // The ranking table of the current match, as printed.
  static std::string RankingTable(int match, int matches);

  // Seconds on the clock from which picks count as the last minute's.
  static constexpr float kLastMinute = 60.0f;

 private:
  enum class Phase { WaitForMenu, Playing, ShowingGameOver, Reloading, Done };
  int matches_;
  int played_ = 0;
  Phase phase_ = Phase::WaitForMenu;
  double timer_ = 0.0;
  bool stuck_ = false;
  std::function<void()> onLastGameOver_;

  // The race report: the computer shoppers' products taken when the clock
  // passed kLastMinute (spawn order), and over all matches so far the final
  // amounts, the fewest picks a shopper made in a last minute and the fewest
  // products left to aim at when a match ended.
  void WatchRace();
  std::string RaceTable();
  std::string RaceSummary() const;
  bool raceReport_ = false;
  bool lastMinuteSeen_ = false;
  std::vector<int> takenAtLastMinute_;
  std::vector<double> amounts_;
  int fewestLastMinutePicks_ = -1;
  long fewestTargetsLeft_ = -1;
};

}  // namespace app
