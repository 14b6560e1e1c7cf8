#pragma once
// Plays whole matches without a person (--autoplay --matches N): starts a
// match from the menu, lets the autoplay bot drive the player's shopper,
// prints the final ranking of each match, replays, and stops after N.
#include <functional>
#include <string>

namespace app {

class MatchRunner {
 public:
  // `onLastGameOver` runs once, a moment after the last game-over page is
  // up (the app saves a screenshot there when it renders).
  MatchRunner(int matches, std::function<void()> onLastGameOver);

  // Call before every frame. Returns false once every match has been
  // played and reported.
  bool BeforeFrame(double frameSeconds);
  [[nodiscard]] int played() const noexcept { return played_; }
  // The game stopped making progress (no menu, or a match without end).
  [[nodiscard]] bool stuck() const noexcept { return stuck_; }

  // The ranking table of the current match, as printed.
  static std::string RankingTable(int match, int matches);

 private:
  enum class Phase { WaitForMenu, Playing, ShowingGameOver, Reloading, Done };
  int matches_;
  int played_ = 0;
  Phase phase_ = Phase::WaitForMenu;
  double timer_ = 0.0;
  bool stuck_ = false;
  std::function<void()> onLastGameOver_;
};

}  // namespace app
