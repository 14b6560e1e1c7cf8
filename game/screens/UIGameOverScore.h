#pragma once
// The score and the best score on the game-over page. Each number goes into
// two texts, so the page can show it twice (as the number and its shadow).
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace tr {
class Text;
}

class UIGameOverScore : public tr::Component {
 public:
  // Registered when it wakes unless a live one is.
  static inline tr::Ref<UIGameOverScore> Instance;
  tr::Ref<tr::Text> currentScoreText, currentScoreText2;
  tr::Ref<tr::Text> bestScoreText, bestScoreText2;

  // The match score (dollars) into both score texts, as ScoreText gives it.
  // Nothing while no display is registered.
  static void UpdateCurrentScore(double score);
  // "BEST " and the decimal digits into both best-score texts.
  static void UpdateBestScore(int score);

  // A dollar amount rounded to cents, without trailing zeros or a trailing
  // point: 57.30 gives "57.3", 120 gives "120", 0.004 gives "0".
  [[nodiscard]] static std::string ScoreText(double score);

 protected:
  void Awake() override;
};
