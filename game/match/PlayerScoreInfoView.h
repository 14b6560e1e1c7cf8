#pragma once
// One row of the game-over ranking: the shopper's place, name and amount
// over a tinted background.
#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"

namespace tr {
class Image;
class Text;
class Transform;
}  // namespace tr
class PlayerView;

class PlayerScoreInfoView : public tr::Component {
 public:
  // The shopper of the row; no behaviour reads it.
  tr::Ref<PlayerView> pv;
  // The shopper's name, a space and the amount in K form.
  tr::Ref<tr::Text> score;
  // The ordinal place ("1st", "2nd", "3rd", "4th"...).
  tr::Ref<tr::Text> index;
  // No behaviour reads it.
  tr::Ref<tr::Transform> root;
  // The row background.
  tr::Ref<tr::Image> bg;

  // Writes the row for `shopper` at `place` (from 1) over `background`.
  void Fill(int place, PlayerView& shopper, const glm::vec4& background);
};
