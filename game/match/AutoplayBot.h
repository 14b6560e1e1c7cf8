#pragma once
// A bot that plays the local shopper like a person, through the same input
// a person uses: it holds the pointer on the on-screen joystick's ring
// (tr::Input::PushPointerDown/Move/Up at screen pixels of the ring), which
// both drives the shopper and steers it, and drags towards where it wants
// to go; it releases the pointer to stand still.
//
// Its plan, re-made every replanInterval seconds: shop the nearest
// available products, following a path on the navigation mesh round the
// shelves; drive to the nearest checkout once the trolley is full or when
// the clock leaves just enough time to get there and empty it; stand at the
// counter until the trolley is empty; repeat. A product it cannot reach
// (no progress, or standing at it without taking it) is left alone for a
// while.
//
// It acts only while GlobalData::isToMove and isInGamePlay are set and the
// joystick's ring is on screen; otherwise it lets go of the pointer.
#include <utility>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace tr {
class Transform;
}
class CounterView;
class GameController;
class GameItem;
class PlayerView;
class VirtualJoystick;

class AutoplayBot : public tr::Component {
 public:
  enum class Goal { Idle, Shopping, CheckingOut, Emptying };

  // The shopper it plays: the player controller's selfPlayer when empty.
  tr::Ref<PlayerView> player;
  // The joystick it holds: the shopper's PlayerMovement's (else the player
  // controller's) when empty.
  tr::Ref<VirtualJoystick> joystick;

  // Seconds between plans.
  float replanInterval = 0.5f;
  // Seconds of the clock kept spare when deciding the last checkout.
  float safetySeconds = 3.0f;
  // How far from the ring's centre the bot holds, as a share of its
  // radius (the handle then shows the direction clearly).
  float holdRadius = 0.85f;

  [[nodiscard]] Goal goal() const noexcept { return goal_; }
  // Checkouts this bot has finished (trolley emptied at a counter).
  [[nodiscard]] int checkouts() const noexcept { return checkouts_; }
  // Whether the bot holds the pointer down now.
  [[nodiscard]] bool holding() const noexcept { return holding_; }

 protected:
  void Update() override;
  void OnDisable() override;

 private:
  struct Skip {
    tr::Ref<GameItem> item;
    double until;  // Time::time when it may be aimed at again
  };

  bool Resolve();
  void Plan(GameController& game);
  bool PlanShopping(GameController& game);
  // Straight-line path to `to` round obstacles; false when there is none.
  bool PathTo(const glm::vec3& to, std::vector<glm::vec3>& out, float& length) const;
  void Follow();
  void Hold(const glm::vec3& floorDirection);
  void Release();
  void SkipTarget(double seconds);
  [[nodiscard]] bool Skipped(const GameItem* item) const;
  [[nodiscard]] bool TargetValid() const;

  Goal goal_ = Goal::Idle;
  tr::Ref<GameItem> targetItem_;
  std::vector<glm::vec3> path_;  // corners, then the target itself
  std::size_t corner_ = 0;
  // Scratch kept between plans so planning allocates nothing once warm.
  std::vector<glm::vec3> scratch_;
  std::vector<glm::vec3> counterPath_;
  std::vector<std::pair<float, std::size_t>> ordered_;  // (path length bound, index) of what a plan measures
  std::vector<Skip> skipped_;
  double nextPlan_ = 0.0;
  // Progress watch: where the shopper was when it last made headway.
  glm::vec3 progressAt_{0.0f};
  double progressTime_ = 0.0;
  int lastFill_ = 0;
  double fillChangedAt_ = 0.0;
  float counterSeconds_ = 0.0f;  // estimated drive to the nearest counter
  bool holding_ = false;
  glm::vec2 heldAt_{0.0f};
  int checkouts_ = 0;
  bool wasEmptying_ = false;
};
