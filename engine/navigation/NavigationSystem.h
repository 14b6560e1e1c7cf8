#pragma once
// NavigationSystem: builds the navigation mesh from the scene's
// NavMeshSurface and NavMeshObstacle components (at every scene load and on
// Rebuild) and runs the crowd of NavMeshAgents in frame step 6, after Update
// has set destinations, with the scaled frame time (time scale 0 freezes it).
//
// The creator registers it with Engine::AddSystem; the latest one
// constructed is Current(), which agents and NavMesh queries use. It must
// outlive the engine or be destroyed first (it then removes itself).
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/navigation/NavMeshBuilder.h"
#include "engine/navigation/NavMesh.h"

class dtNavMeshQuery;
class dtCrowd;
struct dtCrowdAgent;

namespace tr {

class NavMeshAgent;

struct NavigationSettings {
  NavMeshBuildSettings build;
  int maxAgents = 256;           // crowd capacity; agents beyond it stand still
  float maxAgentRadius = 1.0f;   // m, largest NavMeshAgent::radius the crowd plans for
  // Half extents (m) of the box searched for the mesh point nearest a
  // destination, a warp target or a new agent.
  glm::vec3 searchExtents{8.0f, 4.0f, 8.0f};
  // A baked walking area (WriteBaked): taken instead of a build when it was
  // baked for the same footprints and settings. Empty: always build.
  std::filesystem::path bakedFile;
};

class NavigationSystem final : public EngineSystem {
 public:
  explicit NavigationSystem(NavigationSettings settings = {});
  ~NavigationSystem() override;
  NavigationSystem(const NavigationSystem&) = delete;
  NavigationSystem& operator=(const NavigationSystem&) = delete;

  // The most recently constructed live system, or nullptr.
  [[nodiscard]] static NavigationSystem* Current() noexcept;

  // Rebuilds the mesh from the surfaces and obstacles active in the current
  // scene and restarts the crowd, keeping each agent's place and
  // destination. Logs one line with the build time. False if nothing
  // walkable came out (the mesh is then empty).
  bool Rebuild();
  // Starts building the mesh on a worker thread from the surfaces and
  // obstacles that are active now, or will be once the scene being built
  // wakes. The next Rebuild takes that mesh, waiting for it, when it finds
  // the same footprints, and builds anew otherwise.
  void BuildAhead();
  // Writes the mesh of the last Rebuild, keyed by the footprints it was
  // built from, for NavigationSettings::bakedFile. False with `error` set
  // when there is no mesh or the file cannot be written.
  bool WriteBaked(const std::filesystem::path& file, std::string& error) const;
  [[nodiscard]] bool hasMesh() const noexcept { return static_cast<bool>(mesh_); }
  [[nodiscard]] int polygonCount() const noexcept { return polygons_; }
  // Wall-clock milliseconds the last Rebuild took.
  [[nodiscard]] double lastBuildMilliseconds() const noexcept { return lastBuildMs_; }
  [[nodiscard]] const NavigationSettings& settings() const noexcept { return settings_; }
  [[nodiscard]] int agentCount() const noexcept { return static_cast<int>(agents_.size()); }

  void SceneLoaded(int index) override;
  // Advances the crowd by Time::deltaTime.
  void Animate() override;

  // Queries behind NavMesh's static functions.
  bool SamplePosition(const glm::vec3& position, float maxDistance, NavMeshHit& hit) const;
  NavMeshPathStatus CalculatePath(const glm::vec3& from, const glm::vec3& to, std::vector<glm::vec3>& corners) const;
  [[nodiscard]] float PathLengthBound(const glm::vec3& from, const glm::vec3& to) const;
  bool Raycast(const glm::vec3& from, const glm::vec3& to, NavMeshHit& hit) const;

 private:
  friend class NavMeshAgent;
  struct QueryDeleter {
    void operator()(dtNavMeshQuery* q) const noexcept;
  };
  struct CrowdDeleter {
    void operator()(dtCrowd* c) const noexcept;
  };

  // Agent side, called by NavMeshAgent.
  void Register(NavMeshAgent& agent);
  void Unregister(NavMeshAgent& agent);
  bool RequestDestination(NavMeshAgent& agent, const glm::vec3& position);
  bool WarpAgent(NavMeshAgent& agent, const glm::vec3& position);
  void StopMove(NavMeshAgent& agent);
  [[nodiscard]] const dtCrowdAgent* CrowdAgent(const NavMeshAgent& agent) const;
  [[nodiscard]] float PathDistance(const NavMeshAgent& agent) const;

  void AddToCrowd(NavMeshAgent& agent);
  void ApplyParameters(NavMeshAgent& agent, float maxSpeed);
  void FeedExternal(NavMeshAgent& agent, float dt);
  void Brake(NavMeshAgent& agent);
  void FollowCrowd(NavMeshAgent& agent, float dt);
  bool Snap(const glm::vec3& position, const glm::vec3& extents, unsigned& ref, glm::vec3& out) const;
  // Snap with a memory of the last few exact questions: a planner asks for
  // paths from one spot to several goals, and to the same goals again.
  bool SnapRemembered(const glm::vec3& position, const glm::vec3& extents, unsigned& ref, glm::vec3& out) const;
  // Islands: polygons reachable from each other share an island number.
  void BuildIslands();
  [[nodiscard]] int Island(unsigned ref) const;
  // The point nearest `target` on the island of `fromRef`.
  bool ClosestOnIsland(unsigned fromRef, const glm::vec3& target, unsigned& ref, glm::vec3& out) const;
  // The point to walk to for `target` starting on `fromRef`: the target if it
  // is reachable, otherwise the nearest reachable point.
  bool ReachableTarget(unsigned fromRef, unsigned& targetRef, glm::vec3& target) const;

  // The footprints the mesh is built from: those active now, or with
  // `ahead`, those enabled in active objects (a scene being built wakes
  // its components only at the end).
  static void Gather(std::vector<NavFootprint>& floors, std::vector<NavFootprint>& obstacles, bool ahead);
  // The baked walking area for `key` (NavBuildKey of the footprints), if
  // the settings name one that fits; says in the log why one there does not.
  [[nodiscard]] std::optional<NavMeshBuildResult> TakeBaked(std::uint64_t key) const;

  NavigationSettings settings_;
  struct Ahead;
  std::unique_ptr<Ahead> ahead_;  // a build running on a worker, waited for by Rebuild or the destructor
  NavMeshPtr mesh_;
  std::unique_ptr<dtNavMeshQuery, QueryDeleter> query_;
  std::unique_ptr<dtCrowd, CrowdDeleter> crowd_;
  std::vector<NavMeshAgent*> agents_;  // registered, in registration order
  std::vector<int> islands_;           // per polygon index of the single tile
  bool everyPolygonPasses_ = false;    // the query filter lets every polygon through
  int polygons_ = 0;
  int carvedObstacles_ = 0;
  std::uint64_t builtKey_ = 0;  // NavBuildKey of the footprints the mesh came from
  double lastBuildMs_ = 0.0;
  bool warnedFull_ = false;
  // Scratch for path queries, so they allocate nothing.
  static constexpr int kMaxPathPolys = 512;
  static constexpr int kMaxCorners = 256;
  mutable std::array<unsigned, kMaxPathPolys> pathScratch_{};
  mutable std::array<float, kMaxCorners * 3> cornerScratch_{};
  struct SnapMemo {
    glm::vec3 position{0.0f}, extents{0.0f}, out{0.0f};
    unsigned ref = 0;
    bool found = false;
    bool askedAgain = false;
  };
  static constexpr std::size_t kSnapMemos = 32;
  mutable std::array<SnapMemo, kSnapMemos> snapMemos_{};
  mutable std::size_t snapMemoCount_ = 0;  // emptied whenever the mesh is rebuilt
  mutable std::size_t snapMemoNext_ = 0;
};

}  // namespace tr
