/*
 * Plays the closing zoom that a dialog awaits and merges the callbacks of overlapping closes.
 */
#include "game/game_flow/ModalBox.h"

#include <utility>

#include "game/utilities/Actions.h"

namespace modal_box {

tr::Routine ZoomOut(tr::Ref<tr::GameObject> box) {
  if (box) {
    tr::Routine swell = Actions::ZoomTo(*box, BoxScale(1.1f), kStepSeconds);
    co_await swell;
  }
  // Checked again, because the box may be destroyed during the first step.
  if (box) {
    tr::Routine vanish = Actions::ZoomTo(*box, BoxScale(0.0f), kStepSeconds);
    co_await vanish;
  }
}

void JoinClose(std::function<void(bool)>& pending, std::function<void(bool)> then) {
  if (!then) return;
  // Nesting keeps the order of asking: after three closes the first caller is answered first.
  pending = [first = std::move(pending), then = std::move(then)](bool) {
    if (first) first(true);
    then(true);
  };
}

}  // namespace modal_box
