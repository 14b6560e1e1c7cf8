#include "game/scene/StoreShapes.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Transform.h"
#include "engine/render/RenderSettings.h"

namespace {

std::uint8_t Channel(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

std::uint32_t Pack(const glm::vec3& c) {
  return static_cast<std::uint32_t>(Channel(c.r)) << 16 | static_cast<std::uint32_t>(Channel(c.g)) << 8 |
         static_cast<std::uint32_t>(Channel(c.b));
}

// Low-poly unit primitives: the store holds many small parts, and these
// keep the merged meshes light.
constexpr int kLowSides = 7;
constexpr int kLowConeSides = 6;
constexpr int kLowTorusSegments = 10, kLowTorusSides = 4;

const tr::MeshPtr& UnitSphere(Detail d) {
  static const tr::MeshPtr normal = tr::Mesh::CreateSphere(0.5f, 14, 9);
  static const tr::MeshPtr low = tr::Mesh::CreateSphere(0.5f, kLowSides, 4);
  return d == Detail::Normal ? normal : low;
}
const tr::MeshPtr& UnitCylinder(Detail d) {
  static const tr::MeshPtr normal = tr::Mesh::CreateCylinder(0.5f, 1.0f, 16);
  static const tr::MeshPtr low = tr::Mesh::CreateCylinder(0.5f, 1.0f, kLowSides);
  return d == Detail::Normal ? normal : low;
}
const tr::MeshPtr& UnitCone(Detail d) {
  static const tr::MeshPtr normal = tr::Mesh::CreateCone(0.5f, 1.0f, 16);
  static const tr::MeshPtr low = tr::Mesh::CreateCone(0.5f, 1.0f, kLowConeSides);
  return d == Detail::Normal ? normal : low;
}

// Round parts this small (in their largest size for spheres, across for
// cylinders, cones and bands) are a few pixels on screen at the game's
// camera; at the least detail they take the fewest sides that still read
// as round there. A part's radius is widened by the given factor so its
// mean width (or, for a sphere, its outline's area) stays the round one's.
constexpr float kSpeck = 0.06f;
constexpr float kThin = 0.04f;
constexpr int kSpeckSegments = 4, kSpeckRings = 2;
constexpr float kSpeckWiden = 1.15f;
constexpr int kThinSides = 5;
constexpr float kThinWiden = 1.07f;  // pi / (5 sin(pi / 5))

const tr::MeshPtr& SpeckSphere() {
  static const tr::MeshPtr m = tr::Mesh::CreateSphere(0.5f * kSpeckWiden, kSpeckSegments, kSpeckRings);
  return m;
}
const tr::MeshPtr& ThinCylinder() {
  static const tr::MeshPtr m = tr::Mesh::CreateCylinder(0.5f * kThinWiden, 1.0f, kThinSides);
  return m;
}
const tr::MeshPtr& ThinCone() {
  static const tr::MeshPtr m = tr::Mesh::CreateCone(0.5f * kThinWiden, 1.0f, kThinSides);
  return m;
}

// Unit primitives by their number of sides, made on first use.
const tr::MeshPtr& ByCount(std::map<std::pair<int, int>, tr::MeshPtr>& cache, int a, int b,
                           const std::function<tr::MeshPtr()>& make) {
  auto it = cache.find({a, b});
  if (it == cache.end()) it = cache.emplace(std::make_pair(a, b), make()).first;
  return it->second;
}

// The side of a unit cylinder without its end discs.
const tr::MeshPtr& UnitBand(int sides) {
  static std::map<std::pair<int, int>, tr::MeshPtr> cache;
  return ByCount(cache, sides, 0, [&] {
    const tr::MeshPtr full = tr::Mesh::CreateCylinder(0.5f, 1.0f, sides);
    std::vector<std::uint32_t> side;
    const auto& v = full->vertices();
    const auto& idx = full->indices();
    for (std::size_t k = 0; k + 2 < idx.size(); k += 3)
      if (std::abs(v[idx[k]].normal.y) < 0.5f) side.insert(side.end(), {idx[k], idx[k + 1], idx[k + 2]});
    return std::make_shared<tr::Mesh>(v, std::move(side), "Band");
  });
}

}  // namespace

Detail ProductDetail() { return tr::RenderSettings::lowDetail ? Detail::Least : Detail::Low; }

Detail CloseUpDetail() { return tr::RenderSettings::lowDetail ? Detail::Low : Detail::Normal; }

// --- palette -----------------------------------------------------------------

StorePalette::StorePalette()
    : texture_(std::make_shared<tr::Texture>(kSize, kSize)), material_(tr::Material::Create("Lit")) {
  // One flat colour per texel, sampled at texel centres.
  texture_->filter = tr::Texture::Filter::Nearest;
  texture_->mipmaps = false;
  material_->name = "StorePalette";
  material_->SetColor(glm::vec4(1.0f));
  material_->SetMainTexture(texture_);
  // Each part has one colour: the texel is read per vertex, not per pixel.
  material_->EnableKeyword("_VERTEXTEX_ON");
}

StorePalette& StorePalette::Get() {
  static StorePalette palette;
  return palette;
}

const tr::MaterialPtr& StorePalette::Material() { return Get().material_; }
int StorePalette::colorCount() { return static_cast<int>(Get().colors_.size()); }

glm::vec2 StorePalette::UV(const glm::vec3& color) {
  StorePalette& p = Get();
  const std::uint32_t key = Pack(color);
  int index = -1;
  if (auto it = p.index_.find(key); it != p.index_.end()) {
    index = it->second;
  } else if (p.colors_.size() < static_cast<std::size_t>(kSize * kSize)) {
    index = static_cast<int>(p.colors_.size());
    p.colors_.push_back(key);
    p.index_.emplace(key, index);
    p.texture_->SetPixel(index % kSize, index / kSize, static_cast<std::uint8_t>(key >> 16),
                         static_cast<std::uint8_t>(key >> 8), static_cast<std::uint8_t>(key), 255);
    p.texture_->MarkChanged();
  } else {
    int best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (std::size_t i = 0; i < p.colors_.size(); ++i) {
      const std::uint32_t c = p.colors_[i];
      const int dr = static_cast<int>(c >> 16 & 255) - static_cast<int>(key >> 16 & 255);
      const int dg = static_cast<int>(c >> 8 & 255) - static_cast<int>(key >> 8 & 255);
      const int db = static_cast<int>(c & 255) - static_cast<int>(key & 255);
      const int d = dr * dr + dg * dg + db * db;
      if (d < bestDistance) {
        bestDistance = d;
        best = static_cast<int>(i);
      }
    }
    index = best;
  }
  return {(static_cast<float>(index % kSize) + 0.5f) / kSize, (static_cast<float>(index / kSize) + 0.5f) / kSize};
}

// --- shapes ------------------------------------------------------------------

glm::mat4 ShapeBuilder::Place(glm::vec3 position, glm::vec3 euler, glm::vec3 scale) {
  return glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(tr::Transform::Euler(euler)) *
         glm::scale(glm::mat4(1.0f), scale);
}

ShapeBuilder& ShapeBuilder::Part(const tr::MeshPtr& mesh, const glm::mat4& transform, glm::vec3 color) {
  return Part(mesh, transform, color, nullptr);
}

ShapeBuilder& ShapeBuilder::Part(const tr::MeshPtr& mesh, const glm::mat4& transform, glm::vec3 color,
                                 const tr::MeshPtr& outline) {
  if (mesh) parts_.push_back({mesh, transform, color, outline});
  return *this;
}

ShapeBuilder& ShapeBuilder::Box(glm::vec3 center, glm::vec3 size, glm::vec3 color, glm::vec3 euler) {
  return Part(tr::Mesh::Box(), Place(center, euler, size), color);
}

ShapeBuilder& ShapeBuilder::Sphere(glm::vec3 center, glm::vec3 size, glm::vec3 color, glm::vec3 euler) {
  const glm::mat4 place = Place(center, euler, size);
  if (detail_ == Detail::Least && std::max({size.x, size.y, size.z}) <= kSpeck)
    return Part(SpeckSphere(), place, color, UnitSphere(Detail::Low));
  return Part(UnitSphere(detail_), place, color);
}

ShapeBuilder& ShapeBuilder::Cylinder(glm::vec3 center, float radius, float height, glm::vec3 color, glm::vec3 euler) {
  const glm::mat4 place = Place(center, euler, glm::vec3(radius * 2.0f, height, radius * 2.0f));
  if (detail_ == Detail::Least && radius * 2.0f <= kThin)
    return Part(ThinCylinder(), place, color, UnitCylinder(Detail::Low));
  return Part(UnitCylinder(detail_), place, color);
}

ShapeBuilder& ShapeBuilder::Band(glm::vec3 center, float radius, float height, glm::vec3 color, glm::vec3 euler) {
  return Part(UnitBand(detail_ == Detail::Normal ? 16 : kLowSides),
              Place(center, euler, glm::vec3(radius * 2.0f, height, radius * 2.0f)), color);
}

ShapeBuilder& ShapeBuilder::Capsule(glm::vec3 center, float radius, float height, glm::vec3 color, glm::vec3 euler) {
  const bool low = detail_ != Detail::Normal;
  return Part(tr::Mesh::CreateCapsule(radius, height, low ? 8 : 13, low ? 2 : 4), Place(center, euler), color);
}

ShapeBuilder& ShapeBuilder::Cone(glm::vec3 center, float radius, float height, glm::vec3 color, glm::vec3 euler) {
  const glm::mat4 place = Place(center, euler, glm::vec3(radius * 2.0f, height, radius * 2.0f));
  if (detail_ == Detail::Least && radius * 2.0f <= kThin) return Part(ThinCone(), place, color, UnitCone(Detail::Low));
  return Part(UnitCone(detail_), place, color);
}

ShapeBuilder& ShapeBuilder::Torus(glm::vec3 center, float radius, float tube, glm::vec3 color, glm::vec3 euler) {
  if (detail_ == Detail::Least) {
    // A ring a pixel or two thick round a drum, a watch, a finger: as many
    // segments as the round things it goes with, three sides round its tube.
    return Part(tr::Mesh::CreateTorus(radius, tube, kLowSides, 3), Place(center, euler), color,
                tr::Mesh::CreateTorus(radius, tube, kLowTorusSegments, kLowTorusSides));
  }
  const bool low = detail_ == Detail::Low;
  return Part(tr::Mesh::CreateTorus(radius, tube, low ? kLowTorusSegments : 20, low ? kLowTorusSides : 8),
              Place(center, euler), color);
}

ShapeBuilder& ShapeBuilder::Append(const ShapeBuilder& other, const glm::mat4& transform) {
  for (const PartData& p : other.parts_) parts_.push_back({p.mesh, transform * p.transform, p.color, p.outline});
  return *this;
}

namespace {

// A box part as a solid: centre, unit axes and half sizes in the mesh's
// units.
struct Solid {
  glm::vec3 centre;
  glm::vec3 axis[3];
  glm::vec3 half;
  std::size_t part;
  glm::vec3 lo, hi;  // bounds
};

// Whether `p` lies in `s`, its surface included (within `eps`).
bool Inside(const Solid& s, const glm::vec3& p, float eps) {
  const glm::vec3 d = p - s.centre;
  for (int k = 0; k < 3; ++k)
    if (std::abs(glm::dot(d, s.axis[k])) > s.half[k] + eps) return false;
  return true;
}

// The solid of a box part, unless its transform shears it.
bool SolidOf(const glm::mat4& transform, std::size_t part, Solid& out) {
  const glm::mat3 m(transform);
  out.centre = glm::vec3(transform[3]);
  out.part = part;
  for (int k = 0; k < 3; ++k) {
    const float len = glm::length(m[k]);
    if (len <= 0.0f) return false;
    out.axis[k] = m[k] / len;
    out.half[k] = len * 0.5f;
  }
  for (int a = 0; a < 3; ++a)
    for (int b = a + 1; b < 3; ++b)
      if (std::abs(glm::dot(out.axis[a], out.axis[b])) > 1e-4f) return false;
  glm::vec3 reach(0.0f);
  for (int k = 0; k < 3; ++k) reach += glm::abs(out.axis[k]) * out.half[k];
  out.lo = out.centre - reach;
  out.hi = out.centre + reach;
  return true;
}

// Boxes looked up by where they are: a grid over x and z, each box in the
// cells its bounds cover.
class SolidGrid {
 public:
  SolidGrid(const std::vector<Solid>& solids, const glm::vec3& lo, const glm::vec3& hi) : solids_(solids) {
    origin_ = glm::vec2(lo.x, lo.z);
    const glm::vec2 size = glm::max(glm::vec2(hi.x, hi.z) - origin_, glm::vec2(1e-3f));
    cell_ = std::max(std::max(size.x, size.y) / 64.0f, 0.05f);
    nx_ = static_cast<int>(size.x / cell_) + 1;
    nz_ = static_cast<int>(size.y / cell_) + 1;
    cells_.resize(static_cast<std::size_t>(nx_ * nz_));
    for (std::size_t i = 0; i < solids_.size(); ++i) {
      const Solid& s = solids_[i];
      const int x0 = CellX(s.lo.x), x1 = CellX(s.hi.x), z0 = CellZ(s.lo.z), z1 = CellZ(s.hi.z);
      for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) cells_[static_cast<std::size_t>(z * nx_ + x)].push_back(static_cast<int>(i));
    }
    seen_.assign(solids_.size(), 0);
  }
  [[nodiscard]] int CellX(float x) const { return std::clamp(static_cast<int>((x - origin_.x) / cell_), 0, nx_ - 1); }
  [[nodiscard]] int CellZ(float z) const { return std::clamp(static_cast<int>((z - origin_.y) / cell_), 0, nz_ - 1); }
  // Calls `visit` once for each box in the cells that the bounds lo..hi
  // cover.
  template <class Visit>
  void ForEachNear(const glm::vec3& lo, const glm::vec3& hi, Visit&& visit) {
    ++stamp_;
    for (int z = CellZ(lo.z), z1 = CellZ(hi.z); z <= z1; ++z)
      for (int x = CellX(lo.x), x1 = CellX(hi.x); x <= x1; ++x)
        for (int i : cells_[static_cast<std::size_t>(z * nx_ + x)]) {
          if (seen_[static_cast<std::size_t>(i)] == stamp_) continue;
          seen_[static_cast<std::size_t>(i)] = stamp_;
          visit(solids_[static_cast<std::size_t>(i)]);
        }
  }

 private:
  const std::vector<Solid>& solids_;
  std::vector<std::vector<int>> cells_;
  std::vector<unsigned> seen_;
  unsigned stamp_ = 0;
  glm::vec2 origin_{0.0f};
  float cell_ = 1.0f;
  int nx_ = 1, nz_ = 1;
};

// A box that may hide triangles of a part, with the cells it covers.
struct Cover {
  const Solid* solid;
  int x0, x1, z0, z1;
};

}  // namespace

tr::MeshPtr ShapeBuilder::Build(std::string name) const { return BuildWith(PaletteUVs(), std::move(name)); }

ColouredShapes ShapeBuilder::Colour() && {
  std::vector<glm::vec2> uvs = PaletteUVs();
  return {std::move(*this), std::move(uvs)};
}

std::vector<glm::vec2> ShapeBuilder::PaletteUVs() const {
  std::vector<glm::vec2> uvs;
  uvs.reserve(parts_.size());
  for (const PartData& p : parts_) uvs.push_back(StorePalette::UV(p.color));
  return uvs;
}

tr::MeshPtr ShapeBuilder::BuildWith(const std::vector<glm::vec2>& uvs, std::string name) const {
  // Each part is recoloured through its texture coordinates and placed by
  // its transform (normals through the inverse transpose, the winding kept
  // for mirrored parts). The parts are placed twice, once for their bounds
  // and once to keep what shows, rather than merged into one copy first.
  const std::size_t partCount = parts_.size();
  std::vector<glm::vec3> partLo(partCount, glm::vec3(std::numeric_limits<float>::max()));
  std::vector<glm::vec3> partHi(partCount, glm::vec3(-std::numeric_limits<float>::max()));
  std::vector<float> top(partCount, -std::numeric_limits<float>::max());
  std::vector<glm::vec3> at;  // the part being placed
  const auto place = [&](const PartData& p) {
    const tr::MeshPlacement placement(p.transform);
    const std::vector<tr::Vertex>& source = p.mesh->vertices();
    at.resize(source.size());
    for (std::size_t i = 0; i < source.size(); ++i) at[i] = placement.Position(source[i].position);
  };
  std::size_t vertexCount = 0, indexCount = 0;
  for (std::size_t part = 0; part < partCount; ++part) {
    const PartData& p = parts_[part];
    place(p);
    for (const glm::vec3& v : at) {
      partLo[part] = glm::min(partLo[part], v);
      partHi[part] = glm::max(partHi[part], v);
    }
    for (std::uint32_t k : p.mesh->indices()) top[part] = std::max(top[part], at[k].y);
    vertexCount += at.size();
    indexCount += p.mesh->indices().size();
  }

  // Triangles nobody can see are left out: those without area, and those
  // inside a box part or lying on its surface, facing into it (the bottom
  // of a thing standing on a box, the back of a label on a box's face).
  // On the software path the rims of plates thinner than kPlate (labels,
  // a fraction of a pixel wide on screen) go too.
  constexpr float kPlate = 0.008f;
  const bool software = tr::RenderSettings::lowDetail;
  std::vector<Solid> solids;
  std::vector<glm::vec3> plateAxis(partCount, glm::vec3(0.0f));
  for (std::size_t i = 0; i < partCount; ++i) {
    Solid s{};
    if (parts_[i].mesh != tr::Mesh::Box() || !SolidOf(parts_[i].transform, i, s)) continue;
    solids.push_back(s);
    const int thin = s.half.x < s.half.y ? (s.half.x < s.half.z ? 0 : 2) : (s.half.y < s.half.z ? 1 : 2);
    const float others = std::min(s.half[(thin + 1) % 3], s.half[(thin + 2) % 3]);
    if (software && s.half[thin] * 2.0f < kPlate && others > s.half[thin] * 2.0f) plateAxis[i] = s.axis[thin];
  }
  constexpr float kEps = 1e-4f;   // on a surface
  constexpr float kStep = 1e-3f;  // a step off the face, along its normal
  // A box whose bounds, widened by kReach, miss a part's bounds holds none
  // of its corners (Inside allows kEps and rounding, far less than kReach).
  constexpr float kReach = 0.01f;

  // A box hides a triangle of another part only where its cells cover the
  // triangle's centre, on a grid over the bounds of every part.
  glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
  for (std::size_t part = 0; part < partCount; ++part) {
    lo = glm::min(lo, partLo[part]);
    hi = glm::max(hi, partHi[part]);
  }
  const tr::Bounds all = vertexCount == 0 ? tr::Bounds{} : tr::Bounds::FromMinMax(lo, hi);
  SolidGrid grid(solids, all.min(), all.max());

  // Parts go in order of their tops, highest first: seen from above, what
  // stands on a step is drawn before the step, and the depth test spares
  // the pixels it hides.
  std::vector<std::size_t> order(partCount);
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return top[a] > top[b]; });

  // The kept triangles' vertices, each in the order of its first use.
  std::vector<tr::Vertex> used;
  std::vector<std::uint32_t> kept;
  used.reserve(vertexCount);
  kept.reserve(indexCount);
  std::vector<std::uint32_t> remap;
  std::vector<Cover> covers;
  for (std::size_t part : order) {
    const PartData& p = parts_[part];
    place(p);
    const std::vector<tr::Vertex>& source = p.mesh->vertices();
    const std::vector<std::uint32_t>& src = p.mesh->indices();
    const tr::MeshPlacement placement(p.transform);
    remap.assign(source.size(), std::numeric_limits<std::uint32_t>::max());
    const auto keep = [&](std::uint32_t i) {
      if (remap[i] == std::numeric_limits<std::uint32_t>::max()) {
        remap[i] = static_cast<std::uint32_t>(used.size());
        used.push_back({at[i], placement.Normal(source[i].normal), uvs[part]});
      }
      kept.push_back(remap[i]);
    };

    // Only the boxes near this part can hide any of it.
    const glm::vec3 near0 = partLo[part] - kReach, near1 = partHi[part] + kReach;
    covers.clear();
    grid.ForEachNear(near0, near1, [&](const Solid& s) {
      if (s.part != part && s.lo.x <= near1.x && s.lo.y <= near1.y && s.lo.z <= near1.z && near0.x <= s.hi.x &&
          near0.y <= s.hi.y && near0.z <= s.hi.z)
        covers.push_back({&s, grid.CellX(s.lo.x), grid.CellX(s.hi.x), grid.CellZ(s.lo.z), grid.CellZ(s.hi.z)});
    });

    const bool plate = plateAxis[part] != glm::vec3(0.0f);
    for (std::size_t k = 0; k + 2 < src.size(); k += 3) {
      const auto [i0, i1, i2] = placement.Triangle(src, k);
      const glm::vec3& a = at[i0];
      const glm::vec3& b = at[i1];
      const glm::vec3& c = at[i2];
      const glm::vec3 face = glm::cross(b - a, c - a);
      const float area2 = glm::dot(face, face);
      if (area2 <= 1e-14f) continue;
      const float length = std::sqrt(area2);
      if (plate && std::abs(glm::dot(face, plateAxis[part])) < 0.5f * length) continue;
      bool hidden = false;
      if (!covers.empty()) {
        const glm::vec3 centroid = (a + b + c) / 3.0f;
        const glm::vec3 off = centroid + face * (kStep / length);
        const int cx = grid.CellX(centroid.x), cz = grid.CellZ(centroid.z);
        for (const Cover& cover : covers) {
          if (cx < cover.x0 || cx > cover.x1 || cz < cover.z0 || cz > cover.z1) continue;
          const Solid& s = *cover.solid;
          if (Inside(s, off, kEps) && Inside(s, a, kEps) && Inside(s, b, kEps) && Inside(s, c, kEps)) {
            hidden = true;
            break;
          }
        }
      }
      if (hidden) continue;
      keep(i0);
      keep(i1);
      keep(i2);
    }
  }

  auto mesh = std::make_shared<tr::Mesh>(std::move(used), std::move(kept));
  mesh->name = std::move(name);
  // The bounds of every part as built at the low detail, left out faces
  // and fewer sides notwithstanding.
  lo = glm::vec3(std::numeric_limits<float>::max());
  hi = glm::vec3(-std::numeric_limits<float>::max());
  for (std::size_t part = 0; part < partCount; ++part) {
    const PartData& p = parts_[part];
    if (!p.outline) {
      lo = glm::min(lo, partLo[part]);
      hi = glm::max(hi, partHi[part]);
      continue;
    }
    for (const tr::Vertex& v : p.outline->vertices()) {
      const glm::vec3 point(p.transform * glm::vec4(v.position, 1.0f));
      lo = glm::min(lo, point);
      hi = glm::max(hi, point);
    }
  }
  if (!parts_.empty()) mesh->SetBounds(tr::Bounds::FromMinMax(lo, hi));
  return mesh;
}
