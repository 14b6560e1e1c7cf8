/*
 * Each late update decides afresh whether the arrow shows: the trolley's fill and two state flags
 * gate a search of the counter spots, and the flattened direction to the nearest one gives the
 * arrow both its place and its heading. A zero direction stands for every reason to hide, so one
 * length test covers them all.
 */
#include "game/match/CheckoutPointer.h"

#include <limits>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/match/GameController.h"
#include "game/match/PlayerMovement.h"
#include "game/match/PlayerView.h"
#include "game/state/GlobalData.h"

namespace {
constexpr float kArrowHeight = 3.0f;  // over the name, clear of the trolley and the messages
constexpr float kTiny = 1e-4f;

glm::vec3 Flat(glm::vec3 v) { return {v.x, 0.0f, v.z}; }
}  // namespace

bool CheckoutPointer::NearestCheckout(const glm::vec3& from, glm::vec3& spot) {
  const tr::Ref<GameController> game = GameController::Current();
  if (!game) return false;
  float best = std::numeric_limits<float>::infinity();
  for (const tr::Ref<tr::Transform>& counter : game->counterSpots) {
    if (!counter) continue;
    const glm::vec3 to = Flat(counter->position() - from);
    // Squared distances rank the counters just as true ones would; on a tie the earlier counter
    // stays.
    const float d = glm::dot(to, to);
    if (d < best) {
      best = d;
      spot = counter->position();
    }
  }
  return best < std::numeric_limits<float>::infinity();
}

void CheckoutPointer::LateUpdate() {
  if (!arrow) return;
  const PlayerView* view = pv.get();
  glm::vec3 spot{0.0f};
  const bool full = view != nullptr && GlobalData::isToMove && view->trollyFill >= FULL_TROLLEY && !view->emptyingCart;
  glm::vec3 way{0.0f};
  if (full && NearestCheckout(view->transform().position(), spot)) way = Flat(spot - view->transform().position());
  // Also true when the shopper stands on the spot itself, where normalizing would divide by zero.
  if (glm::length(way) < kTiny) {
    if (arrow->activeSelf()) arrow->SetActive(false);
    return;
  }
  way = glm::normalize(way);
  // `view` cannot be null here, because a null one leaves `way` at zero and returns above.
  const glm::vec3 at = view->transform().position();
  arrow->transform().SetPosition({at.x + way.x * DISTANCE, kArrowHeight, at.z + way.z * DISTANCE});
  arrow->transform().SetRotation(PlayerMovement::LookRotation(way));
  if (!arrow->activeSelf()) arrow->SetActive(true);
}
