/*
 * Builds, validates and reorders triangle lists. The Create functions describe a shape as flat
 * faces, discs and revolved profiles, which Builder turns into vertices and indices; Make then
 * moves them into a Mesh. The vertex constructor, and so Combine too, goes through SetData, which
 * checks the indices, forgets the chunks and recomputes the bounds. SplitForCulling is an optional
 * last step, as it sorts the indices already stored. Whatever changes the stored data bumps
 * version_, which tells the device that its uploaded buffers are stale.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/core/Log.h"
#include "engine/render/DeviceHooks.h"

namespace tr {
namespace {

constexpr float kPi = glm::pi<float>();

struct Builder {
  std::vector<Vertex> v;
  std::vector<std::uint32_t> i;

  [[nodiscard]] std::uint32_t next() const { return static_cast<std::uint32_t>(v.size()); }

  // A flat grid face: u and v span the face (cross(u, v) = outward normal),
  // `n` cells along each side.
  void Face(const glm::vec3& center, const glm::vec3& u, const glm::vec3& vv, int n) {
    // u and vv are half extents and must be neither zero nor parallel, or there is no normal to
    // work out. Swapping them turns the face over.
    const glm::vec3 normal = glm::normalize(glm::cross(u, vv));
    const std::uint32_t base = next();
    for (int y = 0; y <= n; ++y)
      for (int x = 0; x <= n; ++x) {
        const float fx = static_cast<float>(x) / static_cast<float>(n);
        const float fy = static_cast<float>(y) / static_cast<float>(n);
        // The grid runs from -1 to 1 along both axes; 1 - fy puts the image's top row at the +vv
        // edge.
        v.push_back({center + u * (fx * 2.0f - 1.0f) + vv * (fy * 2.0f - 1.0f), normal, {fx, 1.0f - fy}});
      }
    const auto row = static_cast<std::uint32_t>(n + 1);
    for (std::uint32_t y = 0; y < static_cast<std::uint32_t>(n); ++y)
      for (std::uint32_t x = 0; x < static_cast<std::uint32_t>(n); ++x) {
        // With n = 1, row is 2 and the cell gives 0, 1, 3 and 0, 3, 2: both counter-clockwise
        // about the normal.
        const std::uint32_t a = base + y * row + x;
        i.insert(i.end(), {a, a + 1, a + row + 1, a, a + row + 1, a + row});
      }
  }

  // A profile point of a surface of revolution about +y: radius, height,
  // outward normal in the (radius, y) plane and the v coordinate.
  struct Ring {
    float r, y, nr, ny, v;
  };
  // Rings run from top to bottom so that the outside winds counter-clockwise.
  void Revolve(const std::vector<Ring>& rings, int segments) {
    const std::uint32_t base = next();
    // One column more than segments: the last repeats the first position with u = 1 instead of 0,
    // so the texture does not run backwards across the seam. A sphere of 32 segments and 16 rings
    // has 33 * 17 = 561 vertices.
    const auto cols = static_cast<std::uint32_t>(segments + 1);
    for (const Ring& ring : rings)
      for (int s = 0; s <= segments; ++s) {
        const float u = static_cast<float>(s) / static_cast<float>(segments);
        const float a = u * 2.0f * kPi;
        const float c = std::cos(a), sn = std::sin(a);
        const glm::vec3 n = glm::normalize(glm::vec3(ring.nr * c, ring.ny, ring.nr * sn));
        v.push_back({{ring.r * c, ring.y, ring.r * sn}, n, {u, ring.v}});
      }
    for (std::uint32_t r = 0; r + 1 < rings.size(); ++r)
      for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
        // a and c lie on the upper ring, b and d below them. A ring of radius 0 collapses one
        // triangle of each pair to no area, which leaves a closed pole.
        const std::uint32_t a = base + r * cols + s, b = a + cols, c = a + 1, d = b + 1;
        i.insert(i.end(), {a, c, b, b, c, d});
      }
  }

  // A flat disc at height y facing up (+y) or down: a fan from its first
  // rim point, so `segments` sides take segments - 2 triangles.
  void Disc(float y, float radius, bool up, int segments) {
    const std::uint32_t first = next();
    const glm::vec3 n(0.0f, up ? 1.0f : -1.0f, 0.0f);
    // The rim gets vertices of its own, since those of the side carry normals pointing outwards.
    // No column is repeated, as the texture is laid flat over the disc.
    for (int s = 0; s < segments; ++s) {
      const float a = static_cast<float>(s) / static_cast<float>(segments) * 2.0f * kPi;
      const float c = std::cos(a), sn = std::sin(a);
      v.push_back({{radius * c, y, radius * sn}, n, {0.5f + 0.5f * c, 0.5f + 0.5f * sn}});
    }
    for (std::uint32_t s = 1; s + 1 < static_cast<std::uint32_t>(segments); ++s) {
      const std::uint32_t a = first + s;
      // Angles grow from +x towards +z, which is clockwise seen from above, so the upward disc
      // takes its rim points in reverse.
      if (up)
        i.insert(i.end(), {first, a + 1, a});
      else
        i.insert(i.end(), {first, a, a + 1});
    }
  }

  // Moves the arrays out, so it must be the last call on a builder.
  MeshPtr Make(const char* name) { return std::make_shared<Mesh>(std::move(v), std::move(i), name); }
};

void Hemisphere(std::vector<Builder::Ring>& out, float radius, float centreY, bool top, int rings, float v0,
                float v1) {
  for (int k = 0; k <= rings; ++k) {
    const float t = static_cast<float>(k) / static_cast<float>(rings);
    // top covers phi from 0 to a quarter turn and bottom carries on to a half turn, so calling top
    // first keeps the rings running downwards as Revolve needs.
    const float phi = top ? t * kPi * 0.5f : kPi * 0.5f + t * kPi * 0.5f;  // from the top pole down
    const float sr = std::sin(phi), cy = std::cos(phi);
    out.push_back({radius * sr, centreY + radius * cy, sr, cy, v0 + (v1 - v0) * t});
  }
}

}  // namespace

Mesh::Mesh(std::vector<Vertex> vertices, std::vector<std::uint32_t> indices, std::string meshName)
    : name(std::move(meshName)) {
  // The name is set before this call because SetData logs it.
  SetData(std::move(vertices), std::move(indices));
}

Mesh::~Mesh() {
  if (deviceHandle != 0 && DeviceHooks::releaseMesh != nullptr) DeviceHooks::releaseMesh(deviceHandle);
}

// deviceHandle, uploadedVersion and version_ keep their initial values: a copied handle would be
// released twice, once by each mesh.
Mesh::Mesh(const Mesh& other)
    : name(other.name),
      vertices_(other.vertices_),
      indices_(other.indices_),
      chunks_(other.chunks_),
      bounds_(other.bounds_) {}

Mesh& Mesh::operator=(const Mesh& other) {
  if (this != &other) {
    name = other.name;
    vertices_ = other.vertices_;
    indices_ = other.indices_;
    chunks_ = other.chunks_;
    bounds_ = other.bounds_;
    // The target keeps its own handle and counts on from its own version. Taking over the other's
    // number could match uploadedVersion and leave the old buffers in use.
    ++version_;
  }
  return *this;
}

void Mesh::SetData(std::vector<Vertex> vertices, std::vector<std::uint32_t> indices) {
  const bool inRange = std::all_of(indices.begin(), indices.end(),
                                   [n = vertices.size()](std::uint32_t k) { return k < n; });
  // Three vertices with an index of 3, or four indices in all, fail here. The vertices are kept,
  // so the mesh still has bounds but draws nothing.
  if (!inRange || indices.size() % 3 != 0) {
    Log::Line("Mesh \"{}\": {} indices for {} vertices are not a valid triangle list; triangles dropped", name,
              indices.size(), vertices.size());
    indices.clear();
  }
  vertices_ = std::move(vertices);
  indices_ = std::move(indices);
  // Chunks point into the old index list, so they cannot outlive it.
  chunks_.clear();
  RecalculateBounds();
  ++version_;
}

void Mesh::SplitForCulling(float cell) {
  chunks_.clear();
  const std::size_t triangles = indices_.size() / 3;
  // Written as a negation so that a NaN cell is turned away too, which would otherwise never end
  // the loop below.
  if (triangles == 0 || !(cell > 0.0f)) return;
  std::vector<glm::vec3> centres(triangles);
  for (std::size_t t = 0; t < triangles; ++t)
    centres[t] = (vertices_[indices_[t * 3]].position + vertices_[indices_[t * 3 + 1]].position +
                  vertices_[indices_[t * 3 + 2]].position) /
                 3.0f;
  glm::vec3 mn = centres[0], mx = mn;
  for (const glm::vec3& c : centres) {
    mn = glm::min(mn, c);
    mx = glm::max(mx, c);
  }
  int nx = 1, nz = 1;
  // Doubling merges cells until each chunk can have its bit in a 64-bit mask. Centres spread over
  // 30 x 10 with cell 2 give 16 * 6 = 96 cells; cell 4 gives 8 * 3 = 24, and the loop stops.
  for (;; cell *= 2.0f) {
    nx = static_cast<int>((mx.x - mn.x) / cell) + 1;
    nz = static_cast<int>((mx.z - mn.z) / cell) + 1;
    if (static_cast<std::size_t>(nx) * static_cast<std::size_t>(nz) <= kMaxChunks) break;
  }
  std::vector<int> cellOf(triangles);
  std::vector<std::uint32_t> counts(static_cast<std::size_t>(nx * nz), 0);
  for (std::size_t t = 0; t < triangles; ++t) {
    const glm::vec3& c = centres[t];
    const int ix = std::min(nx - 1, static_cast<int>((c.x - mn.x) / cell));
    const int iz = std::min(nz - 1, static_cast<int>((c.z - mn.z) / cell));
    cellOf[t] = iz * nx + ix;
    ++counts[static_cast<std::size_t>(cellOf[t])];
  }
  // Triangles of a cell become one run, in their old order.
  std::vector<std::uint32_t> start(counts.size(), 0);
  // A running sum, counted in triangles: counts 2, 0, 3 give starts 0, 2, 2.
  for (std::size_t c = 1; c < counts.size(); ++c) start[c] = start[c - 1] + counts[c - 1];
  std::vector<std::uint32_t> sorted(indices_.size());
  std::vector<std::uint32_t> next = start;
  for (std::size_t t = 0; t < triangles; ++t) {
    // next holds the free slot of each cell and moves on by one triangle; start must stay
    // untouched, as the chunks are made from it.
    const std::uint32_t at = next[static_cast<std::size_t>(cellOf[t])]++ * 3;
    for (int k = 0; k < 3; ++k) sorted[at + k] = indices_[t * 3 + static_cast<std::size_t>(k)];
  }
  indices_ = std::move(sorted);
  for (std::size_t c = 0; c < counts.size(); ++c) {
    // Empty cells take no indices, so the chunks that remain still lie end to end. ForEachChunkRun
    // relies on this when it joins neighbours.
    if (counts[c] == 0) continue;
    MeshChunk chunk{start[c] * 3, counts[c] * 3, {}};
    // Bounds come from the corners, not the centres, because a triangle may reach beyond its cell.
    glm::vec3 lo = vertices_[indices_[chunk.firstIndex]].position, hi = lo;
    for (std::uint32_t i = chunk.firstIndex; i < chunk.firstIndex + chunk.indexCount; ++i) {
      lo = glm::min(lo, vertices_[indices_[i]].position);
      hi = glm::max(hi, vertices_[indices_[i]].position);
    }
    chunk.bounds = Bounds::FromMinMax(lo, hi);
    chunks_.push_back(chunk);
  }
  // One cell holding everything is no help.
  if (chunks_.size() == 1) chunks_.clear();
  // The index order has changed even when no chunks are kept, so the device must upload again.
  ++version_;
}

void Mesh::RecalculateBounds() {
  // Without vertices there is no first position to start from, so the bounds go back to their
  // default.
  if (vertices_.empty()) {
    bounds_ = {};
    return;
  }
  glm::vec3 mn = vertices_[0].position, mx = mn;
  for (const Vertex& v : vertices_) {
    mn = glm::min(mn, v.position);
    mx = glm::max(mx, v.position);
  }
  bounds_ = Bounds::FromMinMax(mn, mx);
}

MeshPtr Mesh::CreateBox(const glm::vec3& size) {
  Builder b;
  const glm::vec3 h = size * 0.5f;
  // Half extents along each axis, ordered in each call so that the cross product points outwards:
  // -Z with Y gives +X. Faces share no corners, which keeps the normals flat and makes 24
  // vertices.
  const glm::vec3 X(h.x, 0, 0), Y(0, h.y, 0), Z(0, 0, h.z);
  b.Face(X, -Z, Y, 1);
  b.Face(-X, Z, Y, 1);
  b.Face(Z, X, Y, 1);
  b.Face(-Z, -X, Y, 1);
  b.Face(Y, X, -Z, 1);
  b.Face(-Y, X, Z, 1);
  return b.Make("Box");
}

MeshPtr Mesh::CreateSphere(float radius, int segments, int rings) {
  Builder b;
  std::vector<Builder::Ring> profile;
  for (int k = 0; k <= rings; ++k) {
    const float t = static_cast<float>(k) / static_cast<float>(rings);
    const float phi = t * kPi;
    profile.push_back({radius * std::sin(phi), radius * std::cos(phi), std::sin(phi), std::cos(phi), t});
  }
  b.Revolve(profile, segments);
  return b.Make("Sphere");
}

MeshPtr Mesh::CreateCylinder(float radius, float height, int segments) {
  Builder b;
  const float h = height * 0.5f;
  b.Revolve({{radius, h, 1, 0, 0}, {radius, -h, 1, 0, 1}}, segments);
  b.Disc(h, radius, true, segments);
  b.Disc(-h, radius, false, segments);
  return b.Make("Cylinder");
}

MeshPtr Mesh::CreateCapsule(float radius, float height, int segments, int rings) {
  Builder b;
  // A height below the diameter leaves no straight part, and the shape becomes a sphere of the
  // given radius.
  const float straight = std::max(0.0f, height - 2.0f * radius);
  const float total = straight + kPi * radius;
  // v follows the length along the profile, so the texture is not squeezed at the caps. Radius 0.5
  // and height 2 give 0.785 / 2.571, about 0.31 for each cap.
  const float capV = (kPi * radius * 0.5f) / total;
  std::vector<Builder::Ring> profile;
  Hemisphere(profile, radius, straight * 0.5f, true, rings, 0.0f, capV);
  // This starts with a second ring at the equator; the band between the two equators is the
  // straight side.
  Hemisphere(profile, radius, -straight * 0.5f, false, rings, 1.0f - capV, 1.0f);
  b.Revolve(profile, segments);
  return b.Make("Capsule");
}

MeshPtr Mesh::CreateCone(float radius, float height, int segments) {
  Builder b;
  const float h = height * 0.5f;
  // The side falls by height while it moves out by radius, so (height, radius) is perpendicular to
  // it: radius 0.5 and height 1 give about (0.89, 0.45).
  const glm::vec2 n = glm::normalize(glm::vec2(height, radius));  // slant normal in (r, y)
  b.Revolve({{0.0f, h, n.x, n.y, 0}, {radius, -h, n.x, n.y, 1}}, segments);
  b.Disc(-h, radius, false, segments);
  return b.Make("Cone");
}

MeshPtr Mesh::CreateTorus(float radius, float tube, int segments, int sides) {
  Builder b;
  std::vector<Builder::Ring> profile;
  for (int k = 0; k <= sides; ++k) {
    const float t = static_cast<float>(k) / static_cast<float>(sides);
    // Going outwards first makes the outer side run downwards, which is the order Revolve needs to
    // wind the faces outwards.
    const float phi = kPi * 0.5f - t * 2.0f * kPi;  // from the top of the tube, outwards first
    const float c = std::cos(phi), s = std::sin(phi);
    profile.push_back({radius + tube * c, tube * s, c, s, t});
  }
  b.Revolve(profile, segments);
  return b.Make("Torus");
}

MeshPtr Mesh::CreatePlane(const glm::vec2& size, int subdivisions) {
  Builder b;
  // Face divides by the cell count, so at least one is needed.
  b.Face({0, 0, 0}, {size.x * 0.5f, 0, 0}, {0, 0, -size.y * 0.5f}, std::max(1, subdivisions));
  return b.Make("Plane");
}

MeshPtr Mesh::CreateQuad(const glm::vec2& size) {
  Builder b;
  // u runs towards -x so that the cross product with +y faces -z.
  b.Face({0, 0, 0}, {-size.x * 0.5f, 0, 0}, {0, size.y * 0.5f, 0}, 1);
  return b.Make("Quad");
}

const MeshPtr& Mesh::Box() {
  static const MeshPtr m = CreateBox(glm::vec3(1.0f));
  return m;
}
const MeshPtr& Mesh::Sphere() {
  static const MeshPtr m = CreateSphere(0.5f);
  return m;
}
const MeshPtr& Mesh::Cylinder() {
  static const MeshPtr m = CreateCylinder(0.5f, 1.0f);
  return m;
}
const MeshPtr& Mesh::Capsule() {
  static const MeshPtr m = CreateCapsule(0.5f, 2.0f);
  return m;
}
const MeshPtr& Mesh::Cone() {
  static const MeshPtr m = CreateCone(0.5f, 1.0f);
  return m;
}
const MeshPtr& Mesh::Torus() {
  static const MeshPtr m = CreateTorus(0.4f, 0.1f);
  return m;
}
const MeshPtr& Mesh::Plane() {
  static const MeshPtr m = CreatePlane(glm::vec2(1.0f));
  return m;
}
const MeshPtr& Mesh::Quad() {
  static const MeshPtr m = CreateQuad(glm::vec2(1.0f));
  return m;
}

MeshPtr Mesh::Combine(std::span<const MeshInstance> parts) {
  std::vector<Vertex> verts;
  std::vector<std::uint32_t> idx;
  for (const MeshInstance& part : parts) {
    if (part.mesh == nullptr) continue;
    const MeshPlacement place(part.transform);
    // Indices of a part count from its own first vertex, so they are shifted by what is already
    // there: after one box, index 0 of the next becomes 24.
    const auto base = static_cast<std::uint32_t>(verts.size());
    for (const Vertex& v : part.mesh->vertices())
      verts.push_back({place.Position(v.position), place.Normal(v.normal), v.uv});
    const auto& src = part.mesh->indices();
    for (std::size_t k = 0; k + 2 < src.size(); k += 3)
      for (std::uint32_t i : place.Triangle(src, k)) idx.push_back(base + i);
  }
  // The result gets fresh bounds and no chunks, whatever the parts had; without usable parts it is
  // an empty mesh, not null.
  return std::make_shared<Mesh>(std::move(verts), std::move(idx), "Combined");
}

}  // namespace tr
