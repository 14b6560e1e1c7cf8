#pragma once
// The gameplay HUD page (the part the match uses): the clock text and the
// live ranking. While no live page is registered, every HUD update of the
// match does nothing.
#include "engine/core/Component.h"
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

 protected:
  void OnEnable() override;
};
