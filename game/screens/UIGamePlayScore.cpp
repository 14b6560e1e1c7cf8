/*
 * Formats a score and a best score for the registered match display; the text is built before the
 * display is checked, so the caller gets it back even when nothing is shown.
 */
#include "game/screens/UIGamePlayScore.h"

#include "engine/ui/Text.h"
#include "game/screens/UIGameOverScore.h"
#include "game/utilities/InstanceRegistry.h"

void UIGamePlayScore::Awake() { RegisterInstance(Instance, *this); }

std::string UIGamePlayScore::UpdateCurrentScore(double score) {
  std::string text = UIGameOverScore::ScoreText(score);
  if (Instance && Instance->currentScoreText) Instance->currentScoreText->text = text;
  return text;
}

std::string UIGamePlayScore::UpdateBestScore(int score) {
  std::string text = std::to_string(score);
  if (Instance && Instance->bestScoreText) Instance->bestScoreText->text = text;
  return text;
}
