/*
 * Holds an agent's path state and hands the work to the NavigationSystem it is registered with.
 * OnEnable registers with the current system, which sets system_; OnDisable and the destructor
 * unregister, so the system's list keeps no dangling pointer. While system_ is null a destination
 * is only stored and queued, and the system requests it when it adds the agent to its crowd. The
 * system also writes this state: it clears hasPath_ on arrival or failure.
 */
#include "engine/navigation/NavMeshAgent.h"

#include <DetourCrowd.h>

#include "engine/core/GameObject.h"
#include "engine/navigation/NavigationSystem.h"

namespace tr {

NavMeshAgent::~NavMeshAgent() {
  if (system_ != nullptr) system_->Unregister(*this);
}

void NavMeshAgent::OnEnable() {
  if (NavigationSystem* sys = NavigationSystem::Current()) sys->Register(*this);
}

void NavMeshAgent::OnDisable() {
  if (system_ != nullptr) system_->Unregister(*this);
}

bool NavMeshAgent::SetDestination(const glm::vec3& position) {
  if (system_ != nullptr) return system_->RequestDestination(*this, position);
  if (externallyDriven) return false;
  // No navigation system yet: the request is made once one takes the agent.
  destination_ = position;
  pathEnd_ = position;
  hasPath_ = true;
  requestQueued_ = true;
  return true;
}

float NavMeshAgent::remainingDistance() const {
  if (!hasPath_) return 0.0f;
  const dtCrowdAgent* ag = system_ != nullptr ? system_->CrowdAgent(*this) : nullptr;
  // Only a valid target has a corridor to measure; in the other states the straight line in x,z
  // stands in for the path.
  if (ag != nullptr && !stopped_ && ag->targetState == DT_CROWDAGENT_TARGET_VALID) return system_->PathDistance(*this);
  const glm::vec3 p = transform().position();
  const glm::vec3& end = requestQueued_ || ag == nullptr ? destination_ : pathEnd_;
  return glm::length(glm::vec2(end.x - p.x, end.z - p.z));
}

glm::vec3 NavMeshAgent::velocity() const {
  if (externallyDriven) return measuredVelocity_;
  const dtCrowdAgent* ag = system_ != nullptr ? system_->CrowdAgent(*this) : nullptr;
  if (ag == nullptr) return glm::vec3(0.0f);
  return glm::vec3(ag->vel[0], 0.0f, ag->vel[2]);
}

bool NavMeshAgent::pathPending() const {
  if (requestQueued_) return true;
  if (!hasPath_ || stopped_) return false;
  const dtCrowdAgent* ag = system_ != nullptr ? system_->CrowdAgent(*this) : nullptr;
  if (ag == nullptr) return false;
  return ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
         ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

void NavMeshAgent::SetStopped(bool stopped) {
  if (stopped == stopped_) return;
  // Must change before RequestDestination below, which does not pass a goal to the crowd while
  // stopped_ is set.
  stopped_ = stopped;
  if (system_ == nullptr) return;
  if (stopped)
    system_->StopMove(*this);
  else if (hasPath_ && !requestQueued_ && !system_->RequestDestination(*this, destination_))
    hasPath_ = false;
}

bool NavMeshAgent::isOnNavMesh() const {
  const dtCrowdAgent* ag = system_ != nullptr ? system_->CrowdAgent(*this) : nullptr;
  return ag != nullptr && ag->state == DT_CROWDAGENT_STATE_WALKING;
}

bool NavMeshAgent::Warp(const glm::vec3& position) {
  if (system_ != nullptr) return system_->WarpAgent(*this, position);
  const float y = transform().position().y;
  // Without a system there is no mesh to snap to, so x and z are taken as given.
  transform().SetPosition(glm::vec3(position.x, y, position.z));
  hasPath_ = false;
  requestQueued_ = false;
  return true;
}

void NavMeshAgent::ResetPath() {
  hasPath_ = false;
  requestQueued_ = false;
  if (system_ != nullptr) system_->StopMove(*this);
}

}  // namespace tr
