/*
 * Owns the navigation mesh, a query object and a Detour crowd, and moves the registered agents
 * with them. Rebuild gathers footprints, takes a mesh from BuildAhead, the baked file or a fresh
 * build, then recreates query and crowd and adds the agents again. Animate pushes each agent's
 * settings into the crowd, updates it and copies the results back to the transforms. Queries snap
 * their ends to the mesh first; path queries and raycasts share scratch buffers, so they must not
 * run on two threads at once.
 */
#include "engine/navigation/NavigationSystem.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <future>
#include <string>
#include <type_traits>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/navigation/BakedNavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/navigation/NavMeshSurface.h"

namespace tr {

static_assert(std::is_same_v<dtPolyRef, unsigned>, "the header's scratch arrays assume 32-bit polygon refs");

namespace {

// The system constructed last. A destructor clears it only if it still points to that system, so
// the end of an older one does not unset a newer one.
NavigationSystem* g_current = nullptr;

// Nodes for this system's own path queries: a whole large store fits.
constexpr int kQueryNodes = 4096;
// An agent closer than this to the end of its path has arrived, even with a
// stopping distance of 0 (the crowd slows down near the end and would creep).
constexpr float kArrivalDistance = 0.05f;
// Below this speed (m/s) an agent keeps its heading.
constexpr float kTurnMinSpeed = 0.05f;
// An externally driven agent that jumps further than this (m) in one frame
// was teleported: its velocity reads as zero rather than a spike.
constexpr float kTeleportDistance = 2.0f;
// Externally driven agents take the measured velocity without lag.
constexpr float kExternalAcceleration = 1000.0f;

const dtQueryFilter& Filter() {
  static const dtQueryFilter filter;  // includes every flag; polygons carry kNavWalkableFlag
  return filter;
}

// Distance in x,z; height is left out, as everywhere that path lengths are measured here.
float Flat(const float* a, const float* b) { return std::sqrt(dtVdist2DSqr(a, b)); }

glm::vec3 ToVec(const float* p) { return {p[0], p[1], p[2]}; }

// Metres along the crowd's corners to the end of the path, or -1 when the
// end lies beyond the corners the crowd keeps.
float CornerDistance(const dtCrowdAgent& ag) {
  if (ag.ncorners == 0) return Flat(ag.npos, ag.corridor.getTarget());
  // Only the corner at the end of the path carries this flag. Without it the sum would stop short
  // of the target, so callers have to handle -1.
  if ((ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END) == 0) return -1.0f;
  // Adds up the legs: from (0, 0) with corners at (3, 0) and (3, 4) this gives 3 + 4 = 7.
  float d = Flat(ag.npos, ag.cornerVerts);
  for (int i = 1; i < ag.ncorners; ++i) d += Flat(&ag.cornerVerts[(i - 1) * 3], &ag.cornerVerts[i * 3]);
  return d;
}

// Builds the whole parameter set from the agent's public fields, so a changed field reaches the
// crowd at the next ApplyParameters. The clamps keep sizes above zero and speeds from going
// negative.
dtCrowdAgentParams MakeParams(const NavMeshAgent& a, float maxSpeed) {
  dtCrowdAgentParams p{};
  p.radius = std::max(a.radius, 0.01f);
  p.height = std::max(a.height, 0.01f);
  // Neighbours and walls within six radii (2.7 m for a shopper) steer an
  // agent: near enough to pass each other in an aisle, and short enough
  // that a crowd twice as dense costs about twice as much, not three times.
  p.collisionQueryRange = p.radius * 6.0f;
  p.pathOptimizationRange = p.radius * 30.0f;
  p.obstacleAvoidanceType = 0;
  p.queryFilterType = 0;
  if (a.externallyDriven) {
    // The game decides this agent's motion, so separation and all steering flags are off.
    p.maxAcceleration = kExternalAcceleration;
    p.maxSpeed = std::max(a.speed, 0.0f);
    p.separationWeight = 0.0f;
    p.updateFlags = 0;
  } else {
    p.maxAcceleration = std::max(a.acceleration, 0.0f);
    p.maxSpeed = std::max(maxSpeed, 0.0f);
    p.separationWeight = 2.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
  }
  return p;
}

// Compares what can differ between two results of MakeParams. The two ranges are left out because
// they follow from the radius. A new parameter that can vary has to be added here, or its changes
// will not reach the crowd.
bool SameParams(const dtCrowdAgentParams& a, const dtCrowdAgentParams& b) {
  return a.radius == b.radius && a.height == b.height && a.maxAcceleration == b.maxAcceleration &&
         a.maxSpeed == b.maxSpeed && a.updateFlags == b.updateFlags && a.separationWeight == b.separationWeight;
}

// Brings an angle into -pi to pi so that a turn takes the short way: from 170 to -170 degrees the
// plain difference is -340, which becomes 20.
float WrapAngle(float a) {
  constexpr float kPi = 3.14159265358979f;
  while (a > kPi) a -= 2.0f * kPi;
  while (a < -kPi) a += 2.0f * kPi;
  return a;
}

}  // namespace

void NavigationSystem::QueryDeleter::operator()(dtNavMeshQuery* q) const noexcept { dtFreeNavMeshQuery(q); }
void NavigationSystem::CrowdDeleter::operator()(dtCrowd* c) const noexcept { dtFreeCrowd(c); }

// A mesh prepared before Rebuild asks for it. The footprints are kept so that Rebuild can tell
// whether the result still fits the scene. Either `baked` holds a mesh or `built` holds a running
// or finished worker, not both.
struct NavigationSystem::Ahead {
  std::vector<NavFootprint> floors, obstacles;
  struct Built {
    NavMeshBuildResult result;
    double milliseconds = 0.0;  // on the worker
  };
  std::future<Built> built;
  std::optional<NavMeshBuildResult> baked;  // taken from the baked file instead
};

NavigationSystem::NavigationSystem(NavigationSettings settings) : settings_(std::move(settings)) {
  g_current = this;
  // Agents enabled before this system existed join it now.
  if (Scene::HasCurrent()) {
    // There is no crowd yet, so Register only lists these agents; Rebuild gives them their places.
    std::vector<NavMeshAgent*> found;
    Scene::Current().FindObjectsOfType(found);
    for (NavMeshAgent* a : found)
      if (a->isActiveAndEnabled() && a->system_ == nullptr) Register(*a);
  }
}

NavigationSystem::~NavigationSystem() {
  // Waits for a worker that is still running, because the destructor of a future from std::async
  // blocks until the task ends.
  ahead_.reset();
  // Agents can outlive the system; with system_ cleared, their own destructor or OnDisable does
  // not reach back into it.
  for (NavMeshAgent* a : agents_) {
    a->system_ = nullptr;
    a->crowdIndex_ = -1;
  }
  agents_.clear();
  if (Engine::Exists()) Engine::Get().RemoveSystem(*this);
  if (g_current == this) g_current = nullptr;
}

NavigationSystem* NavigationSystem::Current() noexcept { return g_current; }

void NavigationSystem::SceneLoaded(int /*index*/) { Rebuild(); }

void NavigationSystem::Gather(std::vector<NavFootprint>& floors, std::vector<NavFootprint>& obstacles, bool ahead) {
  if (!Scene::HasCurrent()) return;
  std::vector<NavMeshSurface*> surfaces;
  std::vector<NavMeshObstacle*> boxes;
  Scene::Current().FindObjectsOfType(surfaces);
  Scene::Current().FindObjectsOfType(boxes);
  // Ahead of time only the component's own flag is asked, not whether its object is active. If
  // that makes the lists differ from those Rebuild gathers, the prepared mesh is dropped.
  const auto counts = [ahead](const Component& c) { return ahead ? c.enabled() : c.isActiveAndEnabled(); };
  for (NavMeshSurface* s : surfaces)
    if (counts(*s)) floors.push_back(s->Footprint());
  for (NavMeshObstacle* o : boxes)
    if (counts(*o)) obstacles.push_back(o->Footprint());
}

std::optional<NavMeshBuildResult> NavigationSystem::TakeBaked(std::uint64_t key) const {
  if (settings_.bakedFile.empty()) return std::nullopt;
  std::string why;
  auto baked = ReadBakedNavMesh(settings_.bakedFile, key, why);
  // A missing file leaves `why` empty and is passed over silently; only a refused file is worth a
  // log line.
  if (!baked && !why.empty())
    Log::Line("Navigation: the baked walking area {} is not used: {}", settings_.bakedFile.string(), why);
  return baked;
}

bool NavigationSystem::WriteBaked(const std::filesystem::path& file, std::string& error) const {
  if (!mesh_) {
    error = "there is no walking area to write";
    return false;
  }
  // builtKey_ belongs to the footprints and settings of the current mesh, so a later start with
  // the same inputs can accept the file.
  return WriteBakedNavMesh(file, builtKey_, *mesh_, polygons_, carvedObstacles_, error);
}

void NavigationSystem::BuildAhead() {
  auto ahead = std::make_unique<Ahead>();
  Gather(ahead->floors, ahead->obstacles, true);
  // The assignment inside the condition is intended: a baked mesh that fits means no worker has to
  // start.
  if ((ahead->baked = TakeBaked(NavBuildKey(ahead->floors, ahead->obstacles, settings_.build)))) {
    ahead_ = std::move(ahead);
    return;
  }
  // The worker reads only what it was given.
  ahead->built = std::async(std::launch::async, [floors = ahead->floors, obstacles = ahead->obstacles,
                                                 build = settings_.build] {
    const auto start = std::chrono::steady_clock::now();
    Ahead::Built done{BuildNavMesh(floors, obstacles, build), 0.0};
    done.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return done;
  });
  // Replaces the result of an earlier call, if there is one, and waits for that call's worker to
  // end.
  ahead_ = std::move(ahead);
}

// Tries the sources from cheapest to dearest: the prepared mesh if its footprints match, the baked
// file, then a build on this thread. The old mesh is replaced even when the new one turns out
// empty, and then the agents stay listed without a place in a crowd.
bool NavigationSystem::Rebuild() {
  const auto start = std::chrono::steady_clock::now();
  std::vector<NavFootprint> floors, obstacles;
  Gather(floors, obstacles, false);
  NavMeshBuildResult built;
  double aheadMs = -1.0;  // >= 0: built ahead, in that time on the worker
  const std::uint64_t key = NavBuildKey(floors, obstacles, settings_.build);
  // The comparison is exact and in order, so a footprint that moved at all, or was found in
  // another order, rules the prepared mesh out.
  const bool sameAhead = ahead_ && ahead_->floors == floors && ahead_->obstacles == obstacles;
  bool baked = false;
  if (sameAhead && ahead_->baked) {
    built = std::move(*ahead_->baked);
    baked = true;
  } else if (sameAhead) {
    // Blocks until the worker is done, so a Rebuild that comes early still waits for the rest of
    // the build.
    Ahead::Built done = ahead_->built.get();
    built = std::move(done.result);
    aheadMs = done.milliseconds;
  } else if (auto fromFile = TakeBaked(key)) {
    built = std::move(*fromFile);
    baked = true;
  } else {
    built = BuildNavMesh(floors, obstacles, settings_.build);
  }
  ahead_.reset();  // a build for other footprints is waited for and dropped
  for (const std::string& line : built.messages) Log::Line("{}", line);

  // The crowd refers to the mesh: release it first, with every agent's slot.
  for (NavMeshAgent* a : agents_) a->crowdIndex_ = -1;
  crowd_.reset();
  query_.reset();
  // Remembered answers hold polygon refs of the old mesh, which mean nothing in the new one.
  snapMemoCount_ = 0;
  snapMemoNext_ = 0;
  mesh_ = std::move(built.mesh);
  polygons_ = mesh_ ? built.polygons : 0;
  carvedObstacles_ = mesh_ ? built.carvedObstacles : 0;
  builtKey_ = key;
  // Needs the new mesh_ in place and must come before the agents are added, since AddToCrowd can
  // request destinations, which look up islands.
  BuildIslands();
  if (mesh_) {
    query_.reset(dtAllocNavMeshQuery());
    crowd_.reset(dtAllocCrowd());
    // The crowd is sized for the larger of the two radii, so agents as wide as the build assumed
    // are covered whatever maxAgentRadius says.
    const float maxRadius = std::max(settings_.maxAgentRadius, settings_.build.agentRadius);
    if (!query_ || dtStatusFailed(query_->init(mesh_.get(), kQueryNodes)) || !crowd_ ||
        !crowd_->init(std::max(settings_.maxAgents, 1), maxRadius, mesh_.get())) {
      Log::Line("Navigation: could not start the crowd");
      // Leaves the system as if no mesh had been built: queries find nothing and Rebuild returns
      // false.
      crowd_.reset();
      query_.reset();
      mesh_.reset();
      polygons_ = 0;
    } else {
      // Adaptive sampling at moderate depth: smooth enough for shoppers and
      // cheap enough for a couple of hundred agents.
      dtObstacleAvoidanceParams avoid = *crowd_->getObstacleAvoidanceParams(0);
      avoid.velBias = 0.5f;
      // Keep the direction count odd: with an even one the library's
      // adaptive pattern leaves a sample per ring unwritten and scores
      // garbage, so seeded matches no longer replay.
      avoid.adaptiveDivs = 5;
      avoid.adaptiveRings = 2;
      avoid.adaptiveDepth = 2;
      // Slot 0 is the one MakeParams selects through obstacleAvoidanceType.
      crowd_->setObstacleAvoidanceParams(0, &avoid);
    }
  }
  // Lets a full crowd be reported once more after each rebuild, but not once per agent.
  warnedFull_ = false;
  // The new crowd is empty, so each agent needs a new slot. An agent that still has a path gets
  // its destination requested again inside AddToCrowd.
  if (crowd_)
    for (NavMeshAgent* a : agents_) AddToCrowd(*a);

  lastBuildMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  if (mesh_)
    Log::Line("Navigation mesh {} in {:.1f} ms{}: {} polygons from {} surfaces and {} obstacles",
              baked ? "loaded" : "built", lastBuildMs_,
              aheadMs >= 0.0 ? fmt::format(" (built ahead in {:.1f} ms)", aheadMs) : std::string(), polygons_,
              floors.size(), built.carvedObstacles);
  else
    Log::Line("Navigation mesh is empty after {:.1f} ms ({} surfaces, {} obstacles)", lastBuildMs_, floors.size(),
              obstacles.size());
  return static_cast<bool>(mesh_);
}

// Finds the polygon and point nearest `position` inside a box of half size `extents`. On failure
// `ref` is 0 and `out` is left as it was.
bool NavigationSystem::Snap(const glm::vec3& position, const glm::vec3& extents, unsigned& ref, glm::vec3& out) const {
  ref = 0;
  if (!query_) return false;
  float nearest[3];
  // Detour reports success with a ref of 0 when the box holds no polygon, so the status alone is
  // not enough.
  if (dtStatusFailed(query_->findNearestPoly(&position.x, &extents.x, &Filter(), &ref, nearest)) || ref == 0) {
    ref = 0;
    return false;
  }
  out = ToVec(nearest);
  return true;
}

// Snap with a small memory of earlier answers, matched on exactly equal position and extents.
// Misses are remembered as well as hits. The answers hold for one mesh only, which is why Rebuild
// empties the memory.
bool NavigationSystem::SnapRemembered(const glm::vec3& position, const glm::vec3& extents, unsigned& ref,
                                      glm::vec3& out) const {
  for (std::size_t i = 0; i < snapMemoCount_; ++i) {
    SnapMemo& m = snapMemos_[i];
    if (m.position == position && m.extents == extents) {
      m.askedAgain = true;
      ref = m.ref;
      if (m.found) out = m.out;
      return m.found;
    }
  }
  const bool found = Snap(position, extents, ref, out);
  // Without a query object nothing was searched, so there is no answer to keep.
  if (!query_) return found;
  // An answer asked for again since the last pass stays (the fixed goals a
  // planner measures every time); the oldest of the others makes room.
  if (snapMemoCount_ == kSnapMemos)
    while (snapMemos_[snapMemoNext_].askedAgain) {
      // Clearing each mark in passing ends the loop after at most one full round, even when every
      // slot was marked.
      snapMemos_[snapMemoNext_].askedAgain = false;
      snapMemoNext_ = (snapMemoNext_ + 1) % kSnapMemos;
    }
  SnapMemo& m = snapMemos_[snapMemoNext_];
  m = SnapMemo{position, extents, found ? out : glm::vec3(0.0f), ref, found, false};
  snapMemoNext_ = (snapMemoNext_ + 1) % kSnapMemos;
  // While the ring fills, the count follows the next free slot. When that slot wraps to 0 the ring
  // is full, and max keeps the count at kSnapMemos from then on.
  snapMemoCount_ = std::max(snapMemoCount_, snapMemoNext_ == 0 ? kSnapMemos : snapMemoNext_);
  return found;
}

// Numbers the connected parts of the tile by a flood fill over the polygons' links. Two polygons
// share a number exactly when links join them, so reachability can be judged by comparing two
// integers instead of searching for a path.
void NavigationSystem::BuildIslands() {
  islands_.clear();
  everyPolygonPasses_ = false;
  if (!mesh_) return;
  const dtNavMesh& mesh = *mesh_;
  const dtMeshTile* tile = mesh.getTile(0);
  if (tile == nullptr || tile->header == nullptr) return;
  const int count = tile->header->polyCount;
  islands_.assign(static_cast<std::size_t>(count), -1);
  // The fill below follows links whatever the polygons' flags, so a shared island promises a
  // passable way only if the filter accepts every polygon. PathLengthBound relies on this.
  everyPolygonPasses_ = std::all_of(tile->polys, tile->polys + count, [&](const dtPoly& p) {
    return p.getType() == DT_POLYTYPE_GROUND && (p.flags & Filter().getIncludeFlags()) != 0 &&
           (p.flags & Filter().getExcludeFlags()) == 0;
  });
  std::vector<int> stack;
  int next = 0;
  for (int seed = 0; seed < count; ++seed) {
    if (islands_[static_cast<std::size_t>(seed)] >= 0) continue;
    islands_[static_cast<std::size_t>(seed)] = next;
    stack.push_back(seed);
    while (!stack.empty()) {
      const int i = stack.back();
      stack.pop_back();
      for (unsigned l = tile->polys[i].firstLink; l != DT_NULL_LINK; l = tile->links[l].next) {
        const int j = static_cast<int>(mesh.decodePolyIdPoly(tile->links[l].ref));
        // Marking a polygon when it is pushed keeps it from entering the stack twice. With
        // polygons 0 and 1 linked and 2 alone, islands_ ends as 0, 0, 1.
        if (j < count && islands_[static_cast<std::size_t>(j)] < 0) {
          islands_[static_cast<std::size_t>(j)] = next;
          stack.push_back(j);
        }
      }
    }
    ++next;
  }
}

// Gives -1 for a missing mesh, a zero ref or an index outside the table; real islands count from
// 0.
int NavigationSystem::Island(unsigned ref) const {
  if (!mesh_ || ref == 0) return -1;
  const unsigned i = mesh_->decodePolyIdPoly(ref);
  return i < islands_.size() ? islands_[i] : -1;
}

namespace {
// Collects the point nearest a target over the polygons of one island.
class NearestOnIsland final : public dtPolyQuery {
 public:
  NearestOnIsland(const dtNavMeshQuery& q, const std::vector<int>& islands, const dtNavMesh& mesh, int island,
                  const float* target)
      : q_(q), islands_(islands), mesh_(mesh), island_(island), target_(target) {}
  // Detour hands over the polygons in batches and may call this several times in one query, so the
  // best hit so far lives in the members.
  void process(const dtMeshTile* /*tile*/, dtPoly** /*polys*/, dtPolyRef* refs, int count) override {
    for (int i = 0; i < count; ++i) {
      const unsigned p = mesh_.decodePolyIdPoly(refs[i]);
      if (p >= islands_.size() || islands_[p] != island_) continue;
      float pt[3];
      // A polygon whose closest point cannot be computed is passed over; the others still count.
      if (dtStatusFailed(q_.closestPointOnPoly(refs[i], target_, pt, nullptr))) continue;
      const float d = dtVdistSqr(pt, target_);
      // A ref of 0 means no hit yet, so `best` needs no large starting value. On equal distances
      // the first polygon stays.
      if (ref == 0 || d < best) {
        best = d;
        ref = refs[i];
        dtVcopy(point, pt);
      }
    }
  }
  dtPolyRef ref = 0;
  float point[3] = {};
  float best = 0.0f;

 private:
  const dtNavMeshQuery& q_;
  const std::vector<int>& islands_;
  const dtNavMesh& mesh_;
  int island_;
  const float* target_;
};
}  // namespace

bool NavigationSystem::ClosestOnIsland(unsigned fromRef, const glm::vec3& target, unsigned& ref,
                                       glm::vec3& out) const {
  const int island = Island(fromRef);
  if (island < 0) return false;
  const dtMeshTile* tile = static_cast<const dtNavMesh&>(*mesh_).getTile(0);
  const float* lo = tile->header->bmin;
  const float* hi = tile->header->bmax;
  // The longer side of the tile in x,z, at least 1 m. It bounds the search: once both half sizes
  // exceed twice this without a hit, the loop gives up.
  const float reach = std::max({hi[0] - lo[0], hi[2] - lo[2], 1.0f});
  // Widen the box around the target until it holds part of the island; the
  // first box with a hit holds the nearest point up to the box's corners, so
  // one more doubling settles it.
  glm::vec3 half = settings_.searchExtents;
  // Only x and z are widened in the loop, so the height is made to span more than the tile's own
  // from the start.
  half.y = std::max(half.y, hi[1] - lo[1] + 1.0f);
  bool found = false;
  for (;;) {
    NearestOnIsland nearest(*query_, islands_, *mesh_, island, &target.x);
    query_->queryPolygons(&target.x, &half.x, &Filter(), &nearest);
    if (nearest.ref != 0) {
      ref = nearest.ref;
      out = ToVec(nearest.point);
      if (found || std::sqrt(nearest.best) <= std::min(half.x, half.z)) return true;
      found = true;
    } else if (half.x > 2.0f * reach && half.z > 2.0f * reach) {
      return false;
    }
    half.x *= 2.0f;
    half.z *= 2.0f;
  }
}

bool NavigationSystem::ReachableTarget(unsigned fromRef, unsigned& targetRef, glm::vec3& target) const {
  // An unknown start cannot be judged and passes unchanged, as does a target already on the
  // start's island.
  if (fromRef == 0 || Island(fromRef) == Island(targetRef)) return true;
  return ClosestOnIsland(fromRef, target, targetRef, target);
}

// --- agents ---------------------------------------------------------------

void NavigationSystem::Register(NavMeshAgent& agent) {
  // Registering twice must not list the agent twice, or it would be stepped twice a frame.
  if (agent.system_ == this) return;
  agent.system_ = this;
  agent.crowdIndex_ = -1;
  agents_.push_back(&agent);
  if (crowd_) AddToCrowd(agent);
}

void NavigationSystem::Unregister(NavMeshAgent& agent) {
  if (agent.system_ != this) return;
  // The crowd's slot has to be freed while the index is still known.
  if (crowd_ && agent.crowdIndex_ >= 0) crowd_->removeAgent(agent.crowdIndex_);
  agent.crowdIndex_ = -1;
  agent.system_ = nullptr;
  std::erase(agents_, &agent);
}

// Gives a listed agent a slot in the crowd, which must exist. An agent the crowd moves has to
// start on the mesh; an externally driven one is taken wherever it stands. On failure the agent
// stays listed with crowdIndex_ at -1, so a warp or the next Rebuild can try again.
void NavigationSystem::AddToCrowd(NavMeshAgent& agent) {
  Transform& t = agent.transform();
  const glm::vec3 pos = t.position();
  glm::vec3 place = pos;
  if (!agent.externallyDriven) {
    unsigned ref = 0;
    if (!Snap(pos, settings_.searchExtents, ref, place)) {
      Log::Line("NavMeshAgent \"{}\" at ({:.2f}, {:.2f}) is not near the navigation mesh; it stays out of the crowd",
                agent.name(), pos.x, pos.z);
      return;
    }
    // The object moves to where the crowd will place the agent, keeping its own y. Nothing is
    // written when x and z already match.
    if (place.x != pos.x || place.z != pos.z) t.SetPosition(glm::vec3(place.x, pos.y, place.z));
  }
  const dtCrowdAgentParams params = MakeParams(agent, agent.speed);
  const int idx = crowd_->addAgent(&place.x, &params);
  if (idx < 0) {
    if (!warnedFull_)
      Log::Line("Navigation crowd is full ({} agents): \"{}\" and later agents stand still", settings_.maxAgents,
                agent.name());
    warnedFull_ = true;
    return;
  }
  agent.crowdIndex_ = idx;
  agent.appliedExternal_ = agent.externallyDriven;
  // Measurement starts from here, so the first velocity does not include a jump from an old
  // position.
  agent.lastPosition_ = pos;
  agent.measuredVelocity_ = glm::vec3(0.0f);
  // Covers a destination set before the agent joined as well as one carried over from before a
  // rebuild. If it cannot be requested, the path is dropped so that hasPath() does not stay true
  // for good.
  if (agent.hasPath_ && !agent.externallyDriven && !RequestDestination(agent, agent.destination_)) {
    Log::Line("NavMeshAgent \"{}\": destination ({:.2f}, {:.2f}) is not near the navigation mesh", agent.name(),
              agent.destination_.x, agent.destination_.z);
    agent.hasPath_ = false;
    agent.requestQueued_ = false;
  }
}

// Null covers both a missing crowd and an agent without a slot. The pointer refers to the crowd's
// own storage, so it must not be kept across a Rebuild.
const dtCrowdAgent* NavigationSystem::CrowdAgent(const NavMeshAgent& agent) const {
  if (!crowd_ || agent.crowdIndex_ < 0) return nullptr;
  return crowd_->getAgent(agent.crowdIndex_);
}

bool NavigationSystem::RequestDestination(NavMeshAgent& agent, const glm::vec3& position) {
  if (agent.externallyDriven) return false;
  if (!crowd_) {
    // No mesh yet (the scene is being built): ask again when it exists.
    agent.destination_ = position;
    agent.pathEnd_ = position;
    agent.hasPath_ = true;
    agent.requestQueued_ = true;
    return true;
  }
  if (agent.crowdIndex_ < 0) return false;
  unsigned ref = 0;
  glm::vec3 target;
  if (!Snap(position, settings_.searchExtents, ref, target)) return false;
  // The crowd's own partial paths end wherever its search gave up; aim an
  // unreachable target at the nearest point the agent can reach instead.
  unsigned goalRef = ref;
  glm::vec3 goal = target;
  // The corridor's first polygon is the one the agent stands on, which decides the island it can
  // walk on.
  if (!ReachableTarget(crowd_->getAgent(agent.crowdIndex_)->corridor.getFirstPoly(), goalRef, goal)) return false;
  // A stopped agent only has its goal stored; SetStopped(false) comes back here to give it to the
  // crowd.
  if (!agent.stopped_ && !crowd_->requestMoveTarget(agent.crowdIndex_, goalRef, &goal.x)) return false;
  // Fields change only after the crowd has accepted, so each refusal above leaves the agent's old
  // path intact. destination_ keeps the snapped wish, while pathEnd_ is the point really walked
  // to.
  agent.destination_ = target;
  agent.pathEnd_ = goal;
  agent.hasPath_ = true;
  agent.requestQueued_ = false;
  return true;
}

void NavigationSystem::StopMove(NavMeshAgent& agent) {
  if (crowd_ && agent.crowdIndex_ >= 0) crowd_->resetMoveTarget(agent.crowdIndex_);
}

bool NavigationSystem::WarpAgent(NavMeshAgent& agent, const glm::vec3& position) {
  Transform& t = agent.transform();
  const float y = t.position().y;
  if (!crowd_) {
    t.SetPosition(glm::vec3(position.x, y, position.z));
    agent.hasPath_ = false;
    agent.requestQueued_ = false;
    return true;
  }
  unsigned ref = 0;
  glm::vec3 place;
  if (!Snap(position, settings_.searchExtents, ref, place)) return false;
  // Leaving and joining again gives the agent a new corridor at the new place and drops its old
  // velocity. Its index may change.
  if (agent.crowdIndex_ >= 0) crowd_->removeAgent(agent.crowdIndex_);
  agent.crowdIndex_ = -1;
  // Has to be cleared before AddToCrowd, which would otherwise request the old destination again.
  agent.hasPath_ = false;
  agent.requestQueued_ = false;
  t.SetPosition(glm::vec3(place.x, y, place.z));
  AddToCrowd(agent);
  return agent.crowdIndex_ >= 0;
}

float NavigationSystem::PathDistance(const NavMeshAgent& agent) const {
  const dtCrowdAgent* ag = CrowdAgent(agent);
  if (ag == nullptr) return 0.0f;
  const float d = CornerDistance(*ag);
  if (d >= 0.0f) return d;
  int n = 0;
  const dtPathCorridor& c = ag->corridor;
  // The crowd keeps only the next few corners, so for a longer path all corners are worked out
  // from the corridor's polygons. If that fails, the straight line to the target is returned.
  if (dtStatusFailed(query_->findStraightPath(ag->npos, c.getTarget(), c.getPath(), c.getPathCount(),
                                              cornerScratch_.data(), nullptr, nullptr, &n, kMaxCorners)) ||
      n == 0)
    return Flat(ag->npos, c.getTarget());
  float sum = Flat(ag->npos, cornerScratch_.data());
  for (int i = 1; i < n; ++i) sum += Flat(&cornerScratch_[static_cast<std::size_t>((i - 1) * 3)],
                                          &cornerScratch_[static_cast<std::size_t>(i * 3)]);
  return sum;
}

// Called for each agent in the crowd every frame, so the crowd is only told when something
// differs.
void NavigationSystem::ApplyParameters(NavMeshAgent& agent, float maxSpeed) {
  const dtCrowdAgentParams wanted = MakeParams(agent, maxSpeed);
  if (!SameParams(crowd_->getAgent(agent.crowdIndex_)->params, wanted))
    crowd_->updateAgentParameters(agent.crowdIndex_, &wanted);
}

// Writes the transform's position and measured velocity into the crowd's agent before the update,
// so that the others steer around it. `dt` must be above 0, which Animate checks.
void NavigationSystem::FeedExternal(NavMeshAgent& agent, float dt) {
  const glm::vec3 pos = agent.transform().position();
  glm::vec3 delta = pos - agent.lastPosition_;
  delta.y = 0.0f;
  // At a dt of 0.02 s a move of 0.1 m reads as 5 m/s, while a jump of 3 m reads as 0.
  agent.measuredVelocity_ = glm::length(delta) > kTeleportDistance ? glm::vec3(0.0f) : delta / dt;
  agent.lastPosition_ = pos;

  dtCrowdAgent* ag = crowd_->getEditableAgent(agent.crowdIndex_);
  // The game can push this agent into the margin between mesh and walls, so the search reaches two
  // radii: 1 m for a radius of 0.5.
  const float r = std::max(agent.radius, settings_.build.agentRadius) * 2.0f;
  const glm::vec3 extents(r, std::max(agent.height, 1.0f), r);
  unsigned ref = 0;
  glm::vec3 nearest;
  if (Snap(pos, extents, ref, nearest)) {
    // The agent got here without the crowd's steering, so its corridor is restarted at the polygon
    // found. Its x and z stay those of the transform, and only y comes from the mesh.
    ag->corridor.reset(ref, &nearest.x);
    ag->state = DT_CROWDAGENT_STATE_WALKING;
    dtVset(ag->npos, pos.x, nearest.y, pos.z);
  } else {
    ag->state = DT_CROWDAGENT_STATE_INVALID;
    dtVset(ag->npos, pos.x, pos.y, pos.z);
  }
  const glm::vec3& v = agent.measuredVelocity_;
  dtVset(ag->vel, v.x, 0.0f, v.z);
  // Actual, desired and adjusted velocity are set alike, so the update has no gap between them to
  // close.
  dtVcopy(ag->dvel, ag->vel);
  dtVcopy(ag->nvel, ag->vel);
  crowd_->requestMoveVelocity(agent.crowdIndex_, ag->vel);
  ApplyParameters(agent, agent.speed);
}

void NavigationSystem::Brake(NavMeshAgent& agent) {
  // Limit the speed so that braking at `acceleration` ends at the stopping
  // distance: v = sqrt(2 a d) with d the distance left before it.
  float maxSpeed = agent.speed;
  const dtCrowdAgent* ag = crowd_->getAgent(agent.crowdIndex_);
  if (agent.hasPath_ && ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
    const float d = CornerDistance(*ag);
    // With an acceleration of 8 and 1 m left the limit is 4 m/s, so a speed of 3.5 stands; with
    // 0.25 m left it drops to 2 m/s. A distance of -1 means the end is still beyond the known
    // corners, so no limit is needed.
    if (d >= 0.0f)
      maxSpeed = std::min(maxSpeed, std::sqrt(2.0f * std::max(agent.acceleration, 0.0f) *
                                              std::max(d - agent.stoppingDistance, 0.0f)));
  }
  ApplyParameters(agent, maxSpeed);
}

// Copies one agent's result from the crowd to its object after the update: position first, then
// heading, then the check for arrival or failure.
void NavigationSystem::FollowCrowd(NavMeshAgent& agent, float dt) {
  dtCrowdAgent* ag = crowd_->getEditableAgent(agent.crowdIndex_);
  Transform& t = agent.transform();
  if (ag->state == DT_CROWDAGENT_STATE_WALKING) {
    const glm::vec3 p = t.position();
    if (p.x != ag->npos[0] || p.z != ag->npos[2]) t.SetPosition(glm::vec3(ag->npos[0], p.y, ag->npos[2]));
  }

  const float vx = ag->vel[0], vz = ag->vel[2];
  if (vx * vx + vz * vz > kTurnMinSpeed * kTurnMinSpeed && agent.angularSpeed > 0.0f) {
    const glm::vec3 fwd = t.forward();
    // Yaw as in MakeFootprint: 0 faces +z and 90 degrees faces +x.
    const float current = std::atan2(fwd.x, fwd.z);
    const float wanted = std::atan2(vx, vz);
    const float step = glm::radians(agent.angularSpeed) * dt;
    // At 360 degrees/s and a dt of 0.02 s the step is 7.2 degrees, so a quarter turn takes 13
    // frames. The clamp also stops the turn from overshooting.
    const float turn = std::clamp(WrapAngle(wanted - current), -step, step);
    // The whole rotation is replaced by a turn about y, so a tilt on the object is lost once the
    // agent moves.
    t.SetRotation(glm::angleAxis(current + turn, glm::vec3(0.0f, 1.0f, 0.0f)));
  }

  if (!agent.hasPath_ || agent.stopped_) return;
  if (ag->targetState == DT_CROWDAGENT_TARGET_FAILED) {
    agent.hasPath_ = false;
    return;
  }
  if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) return;
  // Read back each frame because the crowd may have changed the corridor's end while replanning.
  agent.pathEnd_ = ToVec(ag->corridor.getTarget());
  const float d = CornerDistance(*ag);
  // Also the end of a partial path: the crowd has already replanned from
  // close by, so this is as near as the mesh lets it get.
  if (d >= 0.0f && d <= std::max(agent.stoppingDistance, kArrivalDistance)) {
    crowd_->resetMoveTarget(agent.crowdIndex_);
    // Dropping the target alone leaves the current velocity, which would carry the agent on past
    // its end while it brakes.
    dtVset(ag->vel, 0.0f, 0.0f, 0.0f);
    dtVset(ag->dvel, 0.0f, 0.0f, 0.0f);
    dtVset(ag->nvel, 0.0f, 0.0f, 0.0f);
    agent.hasPath_ = false;
  }
}

// Steps the crowd in a fixed order: settings and external positions go in for all agents, the
// crowd updates once, then results come out. Agents without a slot are skipped throughout.
void NavigationSystem::Animate() {
  const float dt = Time::deltaTime;
  // A paused game has a dt of 0, which FeedExternal would divide by.
  if (!crowd_ || dt <= 0.0f) return;
  for (NavMeshAgent* a : agents_) {
    if (a->crowdIndex_ < 0) continue;
    // Control changed hands since the last frame. The crowd's old target no longer applies, and
    // lastPosition_ is reset so that the first measured velocity is 0.
    if (a->externallyDriven != a->appliedExternal_) {
      crowd_->resetMoveTarget(a->crowdIndex_);
      a->hasPath_ = false;
      a->appliedExternal_ = a->externallyDriven;
      a->lastPosition_ = a->transform().position();
    }
    if (a->externallyDriven)
      FeedExternal(*a, dt);
    else
      Brake(*a);
  }
  crowd_->update(dt, nullptr);
  for (NavMeshAgent* a : agents_)
    if (a->crowdIndex_ >= 0 && !a->externallyDriven) FollowCrowd(*a, dt);
}

// --- queries --------------------------------------------------------------

bool NavigationSystem::SamplePosition(const glm::vec3& position, float maxDistance, NavMeshHit& hit) const {
  unsigned ref = 0;
  glm::vec3 nearest;
  if (maxDistance < 0.0f || !Snap(position, glm::vec3(maxDistance), ref, nearest)) return false;
  const float d = glm::distance(position, nearest);
  // The search box reaches further at its corners than along its axes: for 1 m, up to about 1.73
  // m. The true distance is therefore checked too.
  if (d > maxDistance) return false;
  hit = NavMeshHit{nearest, glm::vec3(0.0f), d};
  return true;
}

// Snaps both ends, finds the polygons between them, then pulls a straight line through those.
// `corners` is cleared first, so it is empty whenever the result is Invalid.
NavMeshPathStatus NavigationSystem::CalculatePath(const glm::vec3& from, const glm::vec3& to,
                                                  std::vector<glm::vec3>& corners) const {
  corners.clear();
  unsigned startRef = 0, endRef = 0;
  glm::vec3 start, end;
  if (!SnapRemembered(from, settings_.searchExtents, startRef, start) ||
      !SnapRemembered(to, settings_.searchExtents, endRef, end))
    return NavMeshPathStatus::Invalid;
  // Kept to notice below that ReachableTarget moved the end to another island, which makes the
  // path partial even though the search reaches its goal.
  const glm::vec3 asked = end;
  if (!ReachableTarget(startRef, endRef, end)) return NavMeshPathStatus::Invalid;
  int count = 0;
  const dtStatus status =
      query_->findPath(startRef, endRef, &start.x, &end.x, &Filter(), pathScratch_.data(), &count, kMaxPathPolys);
  if (dtStatusFailed(status) || count == 0) return NavMeshPathStatus::Invalid;
  const unsigned last = pathScratch_[static_cast<std::size_t>(count - 1)];
  // A search that ran out of room can also stop at a polygon other than the target's, so the last
  // polygon is compared as well as the status.
  const bool partial = dtStatusDetail(status, DT_PARTIAL_RESULT) || last != endRef || end != asked;
  if (partial) {
    glm::vec3 closest;
    // The end may lie outside the last polygon reached, so it is pulled onto it before the corners
    // are computed.
    if (dtStatusSucceed(query_->closestPointOnPoly(last, &end.x, &closest.x, nullptr))) end = closest;
  }
  int n = 0;
  if (dtStatusFailed(query_->findStraightPath(&start.x, &end.x, pathScratch_.data(), count, cornerScratch_.data(),
                                              nullptr, nullptr, &n, kMaxCorners)))
    return NavMeshPathStatus::Invalid;
  corners.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) corners.push_back(ToVec(&cornerScratch_[static_cast<std::size_t>(i * 3)]));
  return partial ? NavMeshPathStatus::Partial : NavMeshPathStatus::Complete;
}

float NavigationSystem::PathLengthBound(const glm::vec3& from, const glm::vec3& to) const {
  // With every polygon passable and the search and corner buffers larger
  // than the mesh, a path between polygons of one island always reaches
  // its end; no polyline is shorter than the line between its ends.
  if (!everyPolygonPasses_ || polygons_ >= kQueryNodes || polygons_ > kMaxPathPolys || polygons_ + 2 > kMaxCorners)
    return 0.0f;
  unsigned startRef = 0, endRef = 0;
  glm::vec3 start, end;
  // Uses the same extents as CalculatePath, so both snap alike and each can reuse answers the
  // other has remembered.
  if (!SnapRemembered(from, settings_.searchExtents, startRef, start) ||
      !SnapRemembered(to, settings_.searchExtents, endRef, end))
    return 0.0f;
  const int island = Island(startRef);
  // Across islands the path stops early at an end that is not known here and may be shorter than
  // the line, so no bound can be given.
  if (island < 0 || island != Island(endRef)) return 0.0f;
  // For snapped ends at (0, 0) and (3, 4) the bound is 5, so a planner that already has a path of
  // 4.5 can skip the search.
  return Flat(&start.x, &end.x);
}

bool NavigationSystem::Raycast(const glm::vec3& from, const glm::vec3& to, NavMeshHit& hit) const {
  // Set to blocked at the start beforehand, so the early returns below only have to return true.
  hit = NavMeshHit{from, glm::vec3(0.0f), 0.0f};
  const float r = settings_.build.agentRadius * 2.0f;
  unsigned ref = 0;
  glm::vec3 start;
  if (!Snap(from, glm::vec3(r, settings_.build.agentHeight, r), ref, start)) return true;
  dtRaycastHit rh{};
  // Detour writes the polygons the ray crosses here; they are not read afterwards.
  rh.path = pathScratch_.data();
  rh.maxPath = kMaxPathPolys;
  if (dtStatusFailed(query_->raycast(ref, &start.x, &to.x, &Filter(), 0, &rh))) return true;
  // Detour sets t to a huge value when the ray reaches its end without meeting a wall; at a wall,
  // t is the fraction of the way covered.
  if (rh.t > 1.0f) {
    hit.position = glm::vec3(to.x, start.y, to.z);
    hit.distance = glm::length(glm::vec2(to.x - from.x, to.z - from.z));
    return false;
  }
  // From x = 0 to x = 10 with t = 0.4 the ray stops at x = 4. The height is then taken from the
  // start, as the floor is flat.
  const glm::vec3 p = start + (to - start) * rh.t;
  hit.position = glm::vec3(p.x, start.y, p.z);
  hit.normal = ToVec(rh.hitNormal);
  // Measured from the caller's `from`, not from the snapped start, so it can differ a little from
  // the length the ray covered.
  hit.distance = glm::length(glm::vec2(p.x - from.x, p.z - from.z));
  return true;
}

}  // namespace tr
