#include "game/game_flow/ModalBox.h"

#include "game/utilities/Actions.h"

namespace modal_box {

tr::Routine ZoomOut(tr::Ref<tr::GameObject> box) {
  if (box) {
    tr::Routine swell = Actions::ZoomTo(*box, BoxScale(1.1f), kStepSeconds);
    co_await swell;
  }
  if (box) {
    tr::Routine vanish = Actions::ZoomTo(*box, BoxScale(0.0f), kStepSeconds);
    co_await vanish;
  }
}

}  // namespace modal_box
