/*
 * Turns the match score and the stored best into text and writes each to up to two labels of the
 * registered display; with no live display the updates do nothing.
 */
#include "game/screens/UIGameOverScore.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/ui/Text.h"
#include "game/utilities/InstanceRegistry.h"

void UIGameOverScore::Awake() { RegisterInstance(Instance, *this); }

std::string UIGameOverScore::ScoreText(double score) {
  // Infinity and NaN have no cents to trim and are returned as the formatter writes them.
  if (!std::isfinite(score)) return fmt::format("{}", score);
  // Sums of prices carry binary noise (57.300000000000004): the amount is
  // shown in cents.
  std::string text = fmt::format("{:.2f}", score);
  // The decimal point stops the trimming, so whole zeros survive: 57.30 becomes 57.3, and 100.00
  // becomes "100." and then 100.
  text.erase(text.find_last_not_of('0') + 1);
  if (!text.empty() && text.back() == '.') text.pop_back();
  // A tiny negative such as -0.001 rounds to -0.00 and is trimmed to "-0".
  if (text == "-0") text = "0";
  return text;
}

void UIGameOverScore::UpdateCurrentScore(double score) {
  UIGameOverScore* display = Instance.get();
  if (display == nullptr) return;
  const std::string text = ScoreText(score);
  if (display->currentScoreText) display->currentScoreText->text = text;
  if (display->currentScoreText2) display->currentScoreText2->text = text;
}

void UIGameOverScore::UpdateBestScore(int score) {
  UIGameOverScore* display = Instance.get();
  if (display == nullptr) return;
  const std::string text = "BEST " + std::to_string(score);
  if (display->bestScoreText) display->bestScoreText->text = text;
  if (display->bestScoreText2) display->bestScoreText2->text = text;
}
