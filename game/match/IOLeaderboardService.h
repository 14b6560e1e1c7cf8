#pragma once
// The live top-three board of the gameplay HUD: re-ranks the shoppers of
// the match by the money they have spent, fills the three top lines and the
// player's own line, and puts the crown on the leader.
#include <array>
#include <string>

#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"

namespace tr {
class Image;
class RectTransform;
class Text;
}  // namespace tr

class IOLeaderboardService : public tr::Component {
 public:
  // Lines 0..2: first, second and third place; line 3: the player's own
  // line, shown while the player is outside the top three.
  std::array<tr::Ref<tr::Text>, 4> scores;
  // Backgrounds of lines 0..2.
  std::array<tr::Ref<tr::Image>, 3> leadboardScoreBgs;
  // The container of line 3.
  tr::Ref<tr::GameObject> selfScore;
  // Background of the top-three line that belongs to the player, and of the
  // other top-three lines.
  glm::vec4 selfColor{0.13f, 0.55f, 0.95f, 0.85f};
  glm::vec4 otherColor{0.0f, 0.0f, 0.0f, 0.45f};

  // Sorts PlayerController::players by purchasedAmount, highest first; the
  // sort is stable, so equal amounts keep their previous order. Then fills
  // the lines ("1st name 1,234"; from the fourth place on "<n>th name
  // amount"), tints the player's top-three line, and shows the crown over
  // the leader once the leader has spent more than 0 (it is never hidden
  // again). Shoppers that no longer exist leave the list; places with no
  // shopper (fewer than three in the match) get an empty line.
  void UpdateScore();

  // One line's text: the place's prefix ("1st ", "2nd ", "3rd ", from the
  // fourth "<n>th "), the name, a space and the amount in K form. `place`
  // counts from 1.
  [[nodiscard]] static std::string LineText(int place, const std::string& name, double amount);
  // The same, written over `out` (which keeps its storage).
  static void WriteLineText(std::string& out, int place, const std::string& name, double amount);
};
