/*
 * Steers one shopper by handing destinations to its navigation agent, which does the walking
 * between decisions. Update counts dt up and, once an interval is full, raises isToFindItem or
 * isToGoToCounter; FindItem and GoToCounter clear them in the same frame. Both draw on the lists
 * of the current GameController, so without one no new destination is set. The give-up rule links
 * successive searches: FindItem judges the previous destination through aimingAtProduct_ and
 * foundItem before it overwrites them.
 */
#include "game/match/AIPlayerView.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/render/MeshRenderer.h"
#include "game/state/GlobalData.h"
#include "game/match/GameController.h"
#include "game/match/GameItem.h"
#include "game/match/PlayerView.h"

namespace {
constexpr int kFullTrolley = 100;

float DistanceSquared(const glm::vec3& a, const glm::vec3& b) {
  const glm::vec3 d = a - b;
  return glm::dot(d, d);
}
}  // namespace

void AIPlayerView::Awake() {
  // References that are already set win; the lookup fills just the empty ones. Either may still be
  // missing afterwards, which is why the methods below test them.
  if (!playerView) playerView = GetComponent<PlayerView>();
  if (!agent) agent = GetComponent<tr::NavMeshAgent>();
  givenUp_.reserve(8);
  // A phase from the spawn order (golden-ratio steps spread any number of
  // shoppers evenly over the second): no random draw and nothing that other
  // objects of the store could shift.
  const float phase = std::fmod(static_cast<float>(std::max(spawnIndex, 0)) * 0.618034f, 1.0f);
  // Index 1 starts at 0.618 and makes its first timed decision after about 0.38 s; index 2 starts
  // at 0.236 and waits about 0.76 s.
  dt = phase * kDecisionInterval;
}

void AIPlayerView::Start() {
  // Computer shoppers run all the time.
  if (playerView) playerView->StartRunningAnimation();
}

void AIPlayerView::Update() {
  // Outside play dt stands still, so the spread set in Awake survives the wait for the match to
  // begin.
  if (!GlobalData::isInGamePlay) return;
  if (dt < kDecisionInterval) {
    dt += tr::Time::deltaTime;
  } else {
    if (isToGoToCounter || (playerView && playerView->trollyFill >= kFullTrolley) || ClockRunsOut())
      isToGoToCounter = true;
    else
      isToFindItem = true;
    dt = 0.0f;
  }
  // FindItem goes first because it can raise isToGoToCounter when no product is left; the drive to
  // the checkout then starts in this same frame.
  if (isToFindItem) FindItem();
  if (isToGoToCounter) GoToCounter();
}

void AIPlayerView::FindItem() {
  // Standing where the last product was aimed at and still not holding it:
  // it is out of reach from the walkable floor. Look elsewhere from now on.
  if (aimingAtProduct_ && foundItem && Arrived())
    if (auto* last = foundItem->GetComponent<GameItem>(); last != nullptr && last->IsPickable() && !GaveUp(last))
      givenUp_.emplace_back(last);

  // Has to follow the give-up check: Arrived() there still measures the old destination, and a
  // product given up a moment ago is already skipped by this search.
  targetItem = GetClosestItem();
  if (targetItem) {
    foundItem = &targetItem->gameObject();
    if (agent) agent->SetDestination(AimPoint(*targetItem));
    aimingAtProduct_ = true;
    targetItem.Reset();
  } else if (playerView && playerView->trollyFill > 0) {
    // Nothing left to aim at: check out what the trolley holds.
    isToGoToCounter = true;
  }
  isToFindItem = false;
}

void AIPlayerView::GoToCounter() {
  // Cleared before the search, so a request that finds no counter is dropped; a later decision
  // raises it again if the reason still holds.
  isToGoToCounter = false;
  tr::Transform* counter = GetClosestCounter();
  if (counter == nullptr) {
    if (!warnedNoCounter_) tr::Log::Line("AIPlayerView \"{}\": no visible checkout spot to drive to", name());
    warnedNoCounter_ = true;
    return;
  }
  if (agent) agent->SetDestination(counter->position());
  // Without this, standing at the counter would pass for having reached foundItem, and the next
  // FindItem could wrongly give that product up.
  aimingAtProduct_ = false;
}

bool AIPlayerView::ClockRunsOut() const {
  if (!playerView || playerView->trollyFill <= 0 || !agent) return false;
  const tr::Ref<GameController> controller = GameController::Current();
  const tr::Transform* counter = GetClosestCounter();
  if (!controller || counter == nullptr) return false;
  // Aisles make the walk longer than the straight line.
  constexpr float kDetour = 1.5f;
  const float distance = glm::length(counter->position() - transform().position()) * kDetour;
  const float drive = distance / std::max(agent->speed, 0.1f);
  // The interval is added because the next chance to decide is that far away. A counter 10 m off
  // at speed 3 counts as 15 m, or 5 s, so the shopper leaves once fewer than 8 s remain.
  return controller->seconds < drive + kDecisionInterval + kLastCheckoutMargin;
}

bool AIPlayerView::Arrived() const {
  // While a path is pending the remaining distance can't be relied on for the new destination, so
  // the shopper counts as still under way.
  if (!agent || agent->pathPending()) return false;
  return agent->remainingDistance() <= std::max(agent->stoppingDistance, 0.0f) + kArrivedDistance;
}

bool AIPlayerView::GaveUp(const GameItem* item) const {
  return std::any_of(givenUp_.begin(), givenUp_.end(), [item](const tr::Ref<GameItem>& r) { return r == item; });
}

tr::Transform* AIPlayerView::GetClosestItem() const {
  const tr::Ref<GameController> controller = GameController::Current();
  if (!controller) return nullptr;
  const glm::vec3 from = transform().position();
  tr::Transform* best = nullptr;
  float bestDistance = std::numeric_limits<float>::infinity();
  for (const tr::Ref<GameItem>& ref : controller->availableItems) {
    GameItem* item = ref.get();
    if (item == nullptr) continue;
    // The distance first: only a nearer product needs the other tests.
    const float d = DistanceSquared(from, item->transform().position());
    // A tie fails the strict comparison, which keeps the first listed product. Squared distances
    // order the same way as real ones, so no root is needed.
    if (!(d < bestDistance) || !item->IsPickable()) continue;
    if (!givenUp_.empty() && GaveUp(item)) continue;
    bestDistance = d;
    best = &item->transform();
  }
  return best;
}

tr::Transform* AIPlayerView::GetClosestCounter() const {
  const tr::Ref<GameController> controller = GameController::Current();
  if (!controller) return nullptr;
  const glm::vec3 from = transform().position();
  tr::Transform* best = nullptr;
  float bestDistance = std::numeric_limits<float>::infinity();
  for (const tr::Ref<tr::Transform>& ref : controller->counterSpots) {
    tr::Transform* spot = ref.get();
    if (spot == nullptr || !spot->gameObject().activeInHierarchy()) continue;
    const float d = DistanceSquared(from, spot->position());
    if (d < bestDistance) {
      bestDistance = d;
      best = spot;
    }
  }
  return best;
}

glm::vec3 AIPlayerView::AimPoint(const tr::Transform& product) {
  static std::vector<tr::MeshRenderer*> renderers;  // reused: aiming allocates nothing
  renderers.clear();
  product.gameObject().GetComponentsInChildren(renderers);
  bool any = false;
  tr::Bounds box;
  for (tr::MeshRenderer* r : renderers) {
    if (!r->mesh()) continue;
    const tr::Bounds b = r->bounds();
    if (!any) {
      // The first bounds replace the default box instead of growing it, so the default can't pull
      // the centre. Boxes spanning x 0 to 1 and 3 to 4 give a centre at x 2.
      box = b;
      any = true;
    } else {
      box.Encapsulate(b.min());
      box.Encapsulate(b.max());
    }
  }
  renderers.clear();
  return any ? box.center : product.position();
}
