#pragma once
// The brain of a computer shopper: about once a second, while the match
// runs, it points the shopper's navigation agent at the nearest available
// product, or, with a full trolley (100 units), at the nearest checkout
// spot. Picking and checking out happen through the shopper's pick-up
// trigger like the player's; this component only chooses destinations.
//
// Beyond the bare rule it never stands idle for good and never ends a match
// with its shopping unpaid: a product it has reached without taking it (out
// of reach behind its shelf) is given up for this shopper; when no product
// is left to aim at, or when the match clock leaves just the time to reach
// the nearest checkout, it takes what its trolley holds there.
//
// Each shopper's decisions fall at its own phase within the second, so a
// crowd of them never re-aims all in one frame. The phase comes from the
// shopper's place in the spawn order, so whatever else the store holds, a
// seeded match replays the same.
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace tr {
class NavMeshAgent;
class Transform;
}  // namespace tr
class GameItem;
class PlayerView;

class AIPlayerView : public tr::Component {
 public:
  // The shopper it drives; this object's PlayerView when left empty.
  tr::Ref<PlayerView> playerView;
  // Moves the shopper on the walkable mesh; this object's agent when left
  // empty. Its speed, acceleration and stopping distance are template data.
  tr::Ref<tr::NavMeshAgent> agent;
  // Working slot of the product search: the result until the destination is
  // set, empty otherwise.
  tr::Ref<tr::Transform> targetItem;
  // A product search is due (from creation on, so the first frame of a
  // match already aims).
  bool isToFindItem = true;
  // A drive to a checkout is due.
  bool isToGoToCounter = false;
  // The product last chosen as destination; informational.
  tr::Ref<tr::GameObject> foundItem;
  // This shopper's place among the computer shoppers in spawn order (0 for
  // the first), set before it wakes; it sets the decisions' phase.
  int spawnIndex = 0;

  // Seconds between decisions.
  static constexpr float kDecisionInterval = 1.0f;
  // Metres: an agent with less than this left to walk has arrived.
  static constexpr float kArrivedDistance = 0.35f;
  // Seconds of the match clock kept spare for the last checkout, on top of
  // the drive to the nearest counter.
  static constexpr float kLastCheckoutMargin = 2.0f;

  // The nearest shown product of GameController::availableItems by squared
  // distance from this shopper; the first listed wins a tie. Products this
  // shopper gave up are skipped. nullptr when none qualifies.
  [[nodiscard]] tr::Transform* GetClosestItem() const;
  // The same search over GameController::counterSpots, skipping hidden spots.
  [[nodiscard]] tr::Transform* GetClosestCounter() const;
  // Where a shopper heads for a product: the centre of its rendered bounds
  // (its renderers and its children's), else its position.
  [[nodiscard]] static glm::vec3 AimPoint(const tr::Transform& product);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void FindItem();
  void GoToCounter();
  // The clock leaves only the time to drive to the nearest counter.
  [[nodiscard]] bool ClockRunsOut() const;
  [[nodiscard]] bool Arrived() const;
  [[nodiscard]] bool GaveUp(const GameItem* item) const;

  float dt = 0.0f;  // seconds since the last decision
  // Products this shopper reached without taking them.
  std::vector<tr::Ref<GameItem>> givenUp_;
  bool aimingAtProduct_ = false;  // the agent's destination is foundItem
  bool warnedNoCounter_ = false;
};
