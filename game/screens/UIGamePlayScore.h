#pragma once
// Two texts for a score and a best score on the match display. Nothing
// writes them during a match (the player's running amount is on the live
// board), so they keep what the page gives them.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace tr {
class Text;
}

class UIGamePlayScore : public tr::Component {
 public:
  // Registered when it wakes unless a live one is.
  static inline tr::Ref<UIGamePlayScore> Instance;
  tr::Ref<tr::Text> currentScoreText;
  tr::Ref<tr::Text> bestScoreText;

  // Write the number into the registered display's text (nothing while
  // none is registered) and return the text: the score in dollars with up
  // to two decimals and no trailing zeros ("57.3"), the best score as
  // whole decimal digits.
  static std::string UpdateCurrentScore(double score);
  static std::string UpdateBestScore(int score);

 protected:
  void Awake() override;
};
