#include "game/match/AutoplayBot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/navigation/NavMesh.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "game/state/GlobalData.h"
#include "game/match/AIPlayerView.h"
#include "game/match/CounterView.h"
#include "game/match/GameController.h"
#include "game/match/GameItem.h"
#include "game/match/PlayerController.h"
#include "game/match/PlayerMovement.h"
#include "game/match/PlayerView.h"
#include "game/match/VirtualJoystick.h"

namespace {

constexpr int kFullTrolley = 100;
// Products whose paths are measured per plan: the nearest by air.
constexpr std::size_t kCandidates = 6;
// Metres from a corner at which the next one is taken.
constexpr float kReach = 0.6f;
// No headway of this many metres within kStuckSeconds: the target is out
// of reach for now.
constexpr float kHeadway = 0.75f;
constexpr double kStuckSeconds = 1.5;
constexpr double kSkipSeconds = 8.0;
// A checkout whose trolley has not changed for this long is over (the
// shopper picked something while standing at the counter).
constexpr double kCheckoutStall = 1.5;
// A checkout empties ten products per 0.1 s.
constexpr float kCheckoutSecondsPerTen = 0.1f;
// Counter standing spots are this close to their counter at most.
constexpr float kCounterNear = 5.0f;

glm::vec3 Flat(glm::vec3 v) {
  v.y = 0.0f;
  return v;
}
float FlatDistance(const glm::vec3& a, const glm::vec3& b) { return glm::length(Flat(a - b)); }

// Whether a path at least `bound` long is sure to be longer than `best`,
// with room for the rounding of a sum of legs against one straight line.
bool CannotBeat(float bound, float best) { return bound > best + 1e-3f + best * 1e-4f; }

}  // namespace

bool AutoplayBot::Resolve() {
  const tr::Ref<PlayerController> controller = PlayerController::Current();
  if (!player && controller) player = controller->selfPlayer;
  if (!joystick && player)
    if (auto* movement = player->GetComponent<PlayerMovement>()) joystick = movement->joystick;
  if (!joystick && controller) joystick = controller->virtualJoystick;
  return player && joystick && joystick->bgImg && joystick->bgImg->gameObject().activeInHierarchy();
}

void AutoplayBot::Update() {
  const tr::Ref<GameController> game = GameController::Current();
  if (!GlobalData::isToMove || !GlobalData::isInGamePlay || !game || !Resolve()) {
    Release();
    goal_ = Goal::Idle;
    return;
  }
  const double now = tr::Time::time;
  PlayerView& pv = *player;
  const glm::vec3 position = pv.transform().position();
  if (pv.trollyFill != lastFill_) {
    lastFill_ = pv.trollyFill;
    fillChangedAt_ = now;
  }

  // At a counter: stand still while the trolley empties.
  if (pv.emptyingCart && pv.trollyFill > 0 && now - fillChangedAt_ < kCheckoutStall) {
    goal_ = Goal::Emptying;
    wasEmptying_ = true;
    Release();
    progressAt_ = position;
    progressTime_ = now;
    return;
  }
  if (wasEmptying_) {
    wasEmptying_ = false;
    if (pv.trollyFill == 0) ++checkouts_;
    nextPlan_ = now;
  }

  if (now >= nextPlan_ || !TargetValid()) {
    Plan(*game);
    nextPlan_ = now + replanInterval;
    progressAt_ = position;
    progressTime_ = now;
  }
  if (path_.empty()) {
    Release();
    return;
  }

  if (FlatDistance(position, progressAt_) > kHeadway) {
    progressAt_ = position;
    progressTime_ = now;
  } else if (now - progressTime_ > kStuckSeconds) {
    if (goal_ == Goal::Shopping) SkipTarget(kSkipSeconds);
    nextPlan_ = now;
    progressAt_ = position;
    progressTime_ = now;
  }
  Follow();
}

void AutoplayBot::OnDisable() { Release(); }

bool AutoplayBot::TargetValid() const {
  switch (goal_) {
    case Goal::Shopping:
      return targetItem_ && targetItem_->IsPickable();
    case Goal::CheckingOut:
      return !path_.empty();
    default:
      return false;
  }
}

void AutoplayBot::Plan(GameController& game) {
  std::erase_if(skipped_, [](const Skip& s) { return !s.item || s.until <= tr::Time::time; });
  PlayerView& pv = *player;
  const int fill = pv.trollyFill;

  // The drive to the nearest counter, when there is anything to check out.
  std::vector<glm::vec3>& counterPath = counterPath_;
  counterPath.clear();
  float counterLength = 0.0f;
  const bool haveCounter = fill > 0 && [&] {
    // The shortest path, the first spot among equals; spots whose bound
    // cannot beat the best so far are not measured.
    ordered_.clear();
    const glm::vec3 from = player->transform().position();
    for (std::size_t i = 0; i < game.counterSpots.size(); ++i) {
      const tr::Ref<tr::Transform>& spot = game.counterSpots[i];
      if (!spot || !spot->gameObject().activeInHierarchy()) continue;
      ordered_.push_back({tr::NavMesh::PathLengthBound(from, spot->position()), i});
    }
    std::sort(ordered_.begin(), ordered_.end());
    bool found = false;
    float best = std::numeric_limits<float>::infinity();
    std::size_t bestIndex = 0;
    for (const auto& [bound, i] : ordered_) {
      if (CannotBeat(bound, best)) break;
      float length = 0.0f;
      if (!PathTo(game.counterSpots[i]->position(), scratch_, length)) continue;
      if (length > best || (length == best && i > bestIndex)) continue;
      best = length;
      bestIndex = i;
      counterPath = scratch_;
      found = true;
    }
    counterLength = best;
    return found;
  }();
  if (haveCounter) {
    // Into the counter itself from its spot, so the trigger is met even when
    // the spot lies just outside it.
    const glm::vec3 spot = counterPath.back();
    const CounterView* nearest = nullptr;
    float nearestDistance = kCounterNear;
    for (const CounterView* c : CounterView::Live()) {
      const float d = FlatDistance(c->transform().position(), spot);
      if (d < nearestDistance) {
        nearestDistance = d;
        nearest = c;
      }
    }
    if (nearest != nullptr) counterPath.push_back(nearest->transform().position());
  }
  const float speed = std::max(pv.speed, 0.1f);
  counterSeconds_ = haveCounter ? counterLength / speed : 0.0f;
  const float emptying = std::ceil(static_cast<float>(fill) / 10.0f) * kCheckoutSecondsPerTen;
  // Paths bend more than their corners: allow a quarter more for the drive.
  const bool clockLow = haveCounter && game.seconds < counterSeconds_ * 1.25f + emptying + safetySeconds;

  auto checkOut = [&] {
    goal_ = Goal::CheckingOut;
    targetItem_.Reset();
    path_.swap(counterPath);
    corner_ = 0;
  };
  if (haveCounter && (fill >= kFullTrolley || clockLow)) {
    checkOut();
    return;
  }
  if (fill < kFullTrolley && PlanShopping(game)) return;
  if (haveCounter) {
    checkOut();
    return;
  }
  goal_ = Goal::Idle;
  targetItem_.Reset();
  path_.clear();
}

bool AutoplayBot::PlanShopping(GameController& game) {
  const glm::vec3 from = player->transform().position();
  // The nearest products by air; their paths decide.
  std::pair<float, GameItem*> nearest[kCandidates];
  std::size_t count = 0;
  // The distance test first: most products are too far to matter, and the
  // other tests only keep one out.
  std::pair<float, GameItem*>* worst = nullptr;  // once all are taken: the first of the farthest
  auto consider = [&](GameItem* item) {
    if (item == nullptr) return;
    const glm::vec3 d = item->transform().position() - from;
    const float distance = glm::dot(d, d);
    if (worst != nullptr && distance >= worst->first) return;
    if (!item->IsPickable() || Skipped(item)) return;
    for (std::size_t i = 0; i < count; ++i)
      if (nearest[i].second == item) return;
    if (worst == nullptr)
      nearest[count++] = {distance, item};
    else
      *worst = {distance, item};
    if (count == kCandidates) worst = std::max_element(nearest, nearest + count);
  };
  for (const tr::Ref<GameItem>& item : game.availableItems) consider(item.get());
  // Products put back on the shelves are fair game for a person too.
  for (const UnavailableGameItem& record : game.unavailableItems) consider(record.item.get());

  // The shortest drive, the first candidate among equals; candidates whose
  // bound cannot beat the best so far are not measured.
  glm::vec3 aims[kCandidates];
  ordered_.clear();
  for (std::size_t i = 0; i < count; ++i) {
    aims[i] = AIPlayerView::AimPoint(nearest[i].second->transform());
    ordered_.push_back({tr::NavMesh::PathLengthBound(from, aims[i]), i});
  }
  std::sort(ordered_.begin(), ordered_.end());
  GameItem* best = nullptr;
  std::size_t bestIndex = 0;
  float bestLength = std::numeric_limits<float>::infinity();
  for (const auto& [bound, i] : ordered_) {
    if (CannotBeat(bound, bestLength)) break;
    const glm::vec3& aim = aims[i];
    float length = 0.0f;
    if (!PathTo(aim, scratch_, length)) continue;
    length += FlatDistance(scratch_.back(), aim);
    if (length < bestLength || (length == bestLength && i < bestIndex)) {
      bestLength = length;
      best = nearest[i].second;
      bestIndex = i;
      path_ = scratch_;
      path_.push_back(aim);
    }
  }
  if (best == nullptr) return false;
  goal_ = Goal::Shopping;
  targetItem_ = best;
  corner_ = 0;
  return true;
}

bool AutoplayBot::PathTo(const glm::vec3& to, std::vector<glm::vec3>& out, float& length) const {
  const glm::vec3 from = player->transform().position();
  if (tr::NavMesh::CalculatePath(from, to, out) == tr::NavMeshPathStatus::Invalid || out.empty()) {
    // No mesh (or no mesh near): head straight for it.
    out.assign({from, to});
  }
  length = 0.0f;
  for (std::size_t i = 1; i < out.size(); ++i) length += FlatDistance(out[i - 1], out[i]);
  return true;
}

void AutoplayBot::Follow() {
  const glm::vec3 position = player->transform().position();
  while (corner_ + 1 < path_.size() && FlatDistance(position, path_[corner_]) < kReach) ++corner_;
  glm::vec3 direction = Flat(path_[corner_] - position);
  if (glm::length(direction) < 0.05f) direction = Flat(player->transform().forward());
  Hold(direction);
}

void AutoplayBot::Hold(const glm::vec3& floorDirection) {
  glm::vec3 stick = PlayerMovement::FloorToJoystick(floorDirection, tr::Camera::main().get());
  stick = glm::length(stick) < 1e-4f ? glm::vec3(0.0f, 0.0f, 1.0f) : glm::normalize(stick);
  glm::vec2 point;
  if (!joystick->ScreenPointForDirection(stick * holdRadius, point)) {
    Release();
    return;
  }
  if (!holding_) {
    tr::Input::PushPointerDown(point);
    holding_ = true;
    heldAt_ = point;
  } else if (glm::length(point - heldAt_) > 0.5f) {
    tr::Input::PushPointerMove(point);
    heldAt_ = point;
  }
}

void AutoplayBot::Release() {
  if (!holding_) return;
  tr::Input::PushPointerUp(heldAt_);
  holding_ = false;
}

void AutoplayBot::SkipTarget(double seconds) {
  if (targetItem_) skipped_.push_back({targetItem_, tr::Time::time + seconds});
  targetItem_.Reset();
}

bool AutoplayBot::Skipped(const GameItem* item) const {
  return std::any_of(skipped_.begin(), skipped_.end(), [item](const Skip& s) { return s.item == item; });
}
