#pragma once
// NavMeshAgent: an agent of the navigation system's crowd. While it is
// enabled on an active object it belongs to the crowd (it joins when the
// mesh is built if there is none yet). The crowd owns its position: each
// frame (step 6) the agent's x and z drive the object's transform, which
// keeps its own y, and the object turns towards its velocity. Move it
// elsewhere with Warp, not through the transform.
//
// An agent with externallyDriven set is moved by the game instead: the crowd
// only reads its position from the transform each frame (and its velocity
// from the change) so that other agents avoid it, and never writes it.
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace tr {

class NavigationSystem;

class NavMeshAgent final : public Component {
 public:
  NavMeshAgent() = default;
  ~NavMeshAgent() override;

  // Tuning, picked up by the crowd every frame.
  float speed = 3.5f;            // m/s, top speed
  float acceleration = 8.0f;     // m/s², also used for braking
  float angularSpeed = 360.0f;   // degrees/s, turning towards the velocity
  float radius = 0.5f;           // m, footprint other agents keep clear of
  float height = 2.0f;           // m
  float stoppingDistance = 0.0f; // m; the agent comes to rest this close to the end of its path
  bool externallyDriven = false;

  // Snaps `position` to the nearest point of the mesh within the system's
  // search box and walks there. An unreachable point is approached as far as
  // the mesh allows; destination() keeps it. Returns false, changing
  // nothing, when no mesh is near. Before the mesh exists the request is
  // kept (returns true) and made when the agent joins the crowd.
  bool SetDestination(const glm::vec3& position);
  // The last accepted destination (snapped to the mesh once it is known).
  [[nodiscard]] const glm::vec3& destination() const noexcept { return destination_; }
  // Metres along the path still to walk; 0 without a path.
  [[nodiscard]] float remainingDistance() const;
  // m/s in x and z.
  [[nodiscard]] glm::vec3 velocity() const;
  // True from SetDestination until the agent arrives or the path is reset.
  [[nodiscard]] bool hasPath() const noexcept { return hasPath_; }
  // True while the path to the destination is still being searched.
  [[nodiscard]] bool pathPending() const;
  // A stopped agent brakes and stands, keeping its path; clearing it resumes.
  [[nodiscard]] bool isStopped() const noexcept { return stopped_; }
  void SetStopped(bool stopped);
  // In the crowd and on the mesh.
  [[nodiscard]] bool isOnNavMesh() const;
  // Moves the agent at once to the mesh point nearest `position` and drops
  // its path. False, changing nothing, when no mesh is near.
  bool Warp(const glm::vec3& position);
  // Drops the path; the agent brakes to a stop. destination() is kept.
  void ResetPath();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavigationSystem;

  NavigationSystem* system_ = nullptr;
  int crowdIndex_ = -1;
  glm::vec3 destination_{0.0f};
  glm::vec3 pathEnd_{0.0f};      // reachable end of the current or last path
  glm::vec3 lastPosition_{0.0f}; // externally driven: transform position at the previous step
  glm::vec3 measuredVelocity_{0.0f};
  bool hasPath_ = false;
  bool requestQueued_ = false;   // destination waits for the agent to join the crowd
  bool stopped_ = false;
  bool appliedExternal_ = false; // externallyDriven as last given to the crowd
};

}  // namespace tr
