/*
 * Turns floor and obstacle rectangles into a Detour mesh through Recast's stages. Floors are
 * rasterised into a voxel field, the field is compacted, obstacles are cleared from it, the
 * walkable area is eroded by the agent radius, and regions, contours and polygons follow before
 * everything is packed into one tile. Each stage reads the one before, so the order is fixed. A
 * stage that fails returns the result with a null mesh and the messages so far, and the unique_ptr
 * deleters release the intermediate data.
 */
#include "engine/navigation/NavMeshBuilder.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Transform.h"

namespace tr {
namespace {

// Keeps Recast's warnings and errors for the log; progress lines and timers
// are off.
class BuildContext final : public rcContext {
 public:
  explicit BuildContext(std::vector<std::string>& messages) : rcContext(true), messages_(messages) {
    enableTimer(false);
  }

 protected:
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    if (category == RC_LOG_PROGRESS) return;
    // A negative length is clamped to 0 first, because the cast to size_t would turn it into a
    // huge one.
    messages_.push_back(
        fmt::format("Navigation build: {}", std::string_view(msg, static_cast<std::size_t>(std::max(len, 0)))));
  }

 private:
  std::vector<std::string>& messages_;
};

struct HeightfieldDeleter {
  void operator()(rcHeightfield* p) const noexcept { rcFreeHeightField(p); }
};
struct CompactDeleter {
  void operator()(rcCompactHeightfield* p) const noexcept { rcFreeCompactHeightfield(p); }
};
struct ContourDeleter {
  void operator()(rcContourSet* p) const noexcept { rcFreeContourSet(p); }
};
struct PolyMeshDeleter {
  void operator()(rcPolyMesh* p) const noexcept { rcFreePolyMesh(p); }
};

}  // namespace

NavFootprint MakeFootprint(const Transform& t, const glm::vec3& localCenter, const glm::vec3& localSize) {
  const glm::vec3 centre = t.TransformPoint(localCenter);
  // A mirrored object has a negative scale, so abs keeps the half extents positive. A size of (2,
  // 1, 4) at scale 1 gives (1, 0.5, 2).
  const glm::vec3 half = glm::abs(localSize * t.lossyScale()) * 0.5f;
  const glm::vec3 fwd = t.forward();
  // Yaw a turns +z towards +x: local (x, z) maps to (x cos a + z sin a, -x sin a + z cos a).
  const float yaw = (std::abs(fwd.x) + std::abs(fwd.z) > 1e-6f) ? std::atan2(fwd.x, fwd.z) : 0.0f;
  const float c = std::cos(yaw), sn = std::sin(yaw);
  // The box's local x and z axes as seen in world x,z. At a yaw of 90 degrees ax is (0, -1) and az
  // is (1, 0).
  const glm::vec2 ax(c, -sn), az(sn, c);
  const glm::vec2 mid(centre.x, centre.z);
  NavFootprint f;
  f.corners = {mid - ax * half.x - az * half.z, mid + ax * half.x - az * half.z, mid + ax * half.x + az * half.z,
               mid - ax * half.x + az * half.z};
  f.bottom = centre.y - half.y;
  f.top = centre.y + half.y;
  return f;
}

// Defined here so that users of the header need only the forward declaration of dtNavMesh.
void NavMeshDeleter::operator()(dtNavMesh* mesh) const noexcept { dtFreeNavMesh(mesh); }

NavMeshBuildResult BuildNavMesh(std::span<const NavFootprint> floors, std::span<const NavFootprint> obstacles,
                                const NavMeshBuildSettings& s) {
  NavMeshBuildResult result;
  // Also guards the read of floors[0] below, which seeds the bounds.
  if (floors.empty()) return result;
  BuildContext ctx(result.messages);

  // The floor is flat at y = 0; the field spans a little below it up to the
  // agent's height so obstacle footprints can be tested against that band.
  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = 45.0f;
  cfg.walkableHeight = std::max(3, static_cast<int>(std::ceil(s.agentHeight / s.cellHeight)));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
  // Rounded up so that the clearance is at least the radius: 0.5 m over 0.2 m cells is 2.5, so 3
  // cells, or 0.6 m, are eroded.
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
  cfg.maxEdgeLen = static_cast<int>(s.maxEdgeLength / s.cellSize);
  cfg.maxSimplificationError = 1.3f;
  // Recast wants an area in cells: 0.8 m over 0.2 m cells is 4, so regions under 16 cells are
  // dropped.
  const int minRegionCells = static_cast<int>(s.minRegionSize / s.cellSize);
  cfg.minRegionArea = minRegionCells * minRegionCells;
  cfg.mergeRegionArea = 400;
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;

  glm::vec2 lo(floors[0].corners[0]), hi(lo);
  for (const NavFootprint& f : floors)
    for (const glm::vec2& c : f.corners) {
      lo = glm::min(lo, c);
      hi = glm::max(hi, c);
    }
  const float floorLow = -1.0f;
  // One cell of margin on each side in x and z keeps the floor's border inside the grid.
  cfg.bmin[0] = lo.x - s.cellSize;
  cfg.bmin[1] = floorLow;
  cfg.bmin[2] = lo.y - s.cellSize;
  cfg.bmax[0] = hi.x + s.cellSize;
  cfg.bmax[1] = s.agentHeight + 1.0f;
  cfg.bmax[2] = hi.y + s.cellSize;
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

  std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return result;

  // Two triangles per floor rectangle; rasterising ignores winding.
  std::vector<float> verts;
  std::vector<int> tris;
  verts.reserve(floors.size() * 12);
  tris.reserve(floors.size() * 6);
  for (const NavFootprint& f : floors) {
    // Floors share no vertices, so each one's indices start at its own base: the second floor
    // starts at 4 and gives triangles 4, 5, 6 and 4, 6, 7.
    const int base = static_cast<int>(verts.size() / 3);
    for (const glm::vec2& c : f.corners) verts.insert(verts.end(), {c.x, 0.0f, c.y});
    tris.insert(tris.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  const int triCount = static_cast<int>(tris.size() / 3);
  std::vector<unsigned char> areas(static_cast<std::size_t>(triCount), RC_WALKABLE_AREA);
  if (!rcRasterizeTriangles(&ctx, verts.data(), static_cast<int>(verts.size() / 3), tris.data(), areas.data(),
                            triCount, *solid, cfg.walkableClimb))
    return result;

  std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) return result;
  // The later stages read only the compact field, so the solid one is released early.
  solid.reset();

  // Rasterised boxes would leave their tops walkable, so obstacles are not
  // rasterised: their footprints are cleared from the floor instead, then
  // erosion pushes every edge (obstacles and floor border) back by the radius.
  for (const NavFootprint& o : obstacles) {
    // Skips boxes outside the walking band. With the default height of 2.0 m, a box whose bottom
    // is at 2.0 blocks nothing, while one at 1.9 is carved.
    if (o.top < -s.agentMaxClimb || o.bottom >= s.agentHeight) continue;
    float poly[12];
    for (int i = 0; i < 4; ++i) {
      poly[i * 3 + 0] = o.corners[static_cast<std::size_t>(i)].x;
      poly[i * 3 + 1] = 0.0f;
      poly[i * 3 + 2] = o.corners[static_cast<std::size_t>(i)].y;
    }
    rcMarkConvexPolyArea(&ctx, poly, 4, floorLow, s.agentHeight, RC_NULL_AREA, *chf);
    ++result.carvedObstacles;
  }
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return result;
  if (!rcBuildDistanceField(&ctx, *chf)) return result;
  if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return result;

  std::unique_ptr<rcContourSet, ContourDeleter> contours(rcAllocContourSet());
  if (!contours || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
    return result;
  std::unique_ptr<rcPolyMesh, PolyMeshDeleter> pmesh(rcAllocPolyMesh());
  if (!pmesh || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *pmesh)) return result;
  // Floors wholly covered by obstacles end here, with a null mesh.
  if (pmesh->npolys == 0) return result;
  for (int i = 0; i < pmesh->npolys; ++i) {
    // The flag is derived from Recast's area id, so it has to be set before the area is
    // overwritten with 0 on the next line.
    pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kNavWalkableFlag : 0;
    pmesh->areas[i] = 0;
  }

  // The floor is flat, so Detour's own triangulation of each polygon serves
  // as the height detail.
  dtNavMeshCreateParams params{};
  // These are pointers into pmesh, which must stay alive until dtCreateNavMeshData has packed its
  // contents.
  params.verts = pmesh->verts;
  params.vertCount = pmesh->nverts;
  params.polys = pmesh->polys;
  params.polyAreas = pmesh->areas;
  params.polyFlags = pmesh->flags;
  params.polyCount = pmesh->npolys;
  params.nvp = pmesh->nvp;
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentMaxClimb;
  rcVcopy(params.bmin, pmesh->bmin);
  rcVcopy(params.bmax, pmesh->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;

  unsigned char* data = nullptr;
  int dataSize = 0;
  if (!dtCreateNavMeshData(&params, &data, &dataSize)) {
    result.messages.push_back(
        fmt::format("Navigation build: could not create the mesh data ({} polygons)", pmesh->npolys));
    return result;
  }
  NavMeshPtr mesh(dtAllocNavMesh());
  if (!mesh) {
    // No mesh has taken the data yet, so it is freed by hand.
    dtFree(data);
    return result;
  }
  // With DT_TILE_FREE_DATA the mesh owns `data` once init succeeds.
  if (dtStatusFailed(mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
    dtFree(data);
    result.messages.emplace_back("Navigation build: could not initialise the mesh");
    return result;
  }
  result.mesh = std::move(mesh);
  result.polygons = pmesh->npolys;
  return result;
}

}  // namespace tr
