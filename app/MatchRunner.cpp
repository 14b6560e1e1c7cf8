#include "app/MatchRunner.h"

#include <fmt/format.h>

#include <cstdio>

#include "engine/core/TerminalText.h"
#include "game/game_flow/GameManager.h"
#include "game/state/GlobalData.h"
#include "game/game_flow/Navigation.h"
#include "game/game_flow/UI.h"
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
      if (GlobalData::isGameOver) {
        ++played_;
        const std::string table = RankingTable(played_, matches_);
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
