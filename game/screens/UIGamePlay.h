#pragma once
// The match display page: the clock, the coin balance, the live top-three
// board and the button that ends the match. While no live page is
// registered, every update of the match display does nothing.
//
// When the page manager brings the page up (its UIPage announces
// "OnUIEnable" as the page starts) the match display shows the coin
// balance, ranks the shoppers on its board, marks the match as running
// (GlobalData::isInGamePlay, unless the menu's exit animation already did)
// and shows the joystick's ring. The joystick belongs to the scene and
// draws above the pages, so the page hides it again when it goes.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace tr {
class Text;
}
class IOLeaderboardService;

class UIGamePlay : public tr::Component {
 public:
  // Registered when the page is enabled unless a live one is.
  static inline tr::Ref<UIGamePlay> Instance;
  // The match clock, "m:ss".
  tr::Ref<tr::Text> time;
  // The live ranking board of the page.
  tr::Ref<IOLeaderboardService> IoLeaderboard;

  // Called after each of the player's checkouts; the page shows nothing of
  // the score during the match.
  void UpdateScore();
  // The page's end-match button: the button sound, then
  // GameManager::DoGameOver at once.
  void GoToGameOver();
  // Page contract: answers isFinished(true) at once.
  void OnUIDisabling(const std::function<void(bool)>& isFinished);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  // The start steps of the page, run on "OnUIEnable".
  void ShowPage();

  // The joystick this page showed, hidden with the page.
  tr::Ref<tr::GameObject> shownJoystick_;
};
