#pragma once
// Mesh: an indexed triangle list with positions, normals and texture
// coordinates, uploaded lazily by the render device. Generated primitives
// are shared (Mesh::Box() and friends); others are built from vertex arrays
// or combined from several meshes.
//
// Conventions: front faces wind counter-clockwise seen from outside (from
// where the normal points); v grows downwards in the image (v = 0 samples
// the texture's top row). Unit primitives are centred on the origin.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Bounds.h"

namespace tr {

struct Vertex {
  glm::vec3 position{0.0f};
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  glm::vec2 uv{0.0f};
};

// A run of a mesh's index list with the bounds of its triangles: a long
// mesh (a shelf with its stock) draws only the runs in view.
struct MeshChunk {
  std::uint32_t firstIndex = 0;
  std::uint32_t indexCount = 0;
  Bounds bounds;
};

// Every chunk of a mesh, as a chunk mask (bit i: chunks()[i]).
inline constexpr std::uint64_t kAllChunks = ~std::uint64_t{0};

class Mesh;
using MeshPtr = std::shared_ptr<Mesh>;

// One part of a combined mesh: the mesh and where its vertices go.
struct MeshInstance {
  const Mesh* mesh = nullptr;
  glm::mat4 transform{1.0f};
};

// How a transform places a mesh's vertices: positions through it, normals
// through its inverse transpose (unit length, or left as they are where
// that degenerates), and each triangle's winding turned over when it
// mirrors, so faces still face out.
class MeshPlacement {
 public:
  explicit MeshPlacement(const glm::mat4& transform) noexcept
      : transform_(transform),
        normalMatrix_(glm::transpose(glm::inverse(glm::mat3(transform)))),
        mirrored_(glm::determinant(glm::mat3(transform)) < 0.0f) {}
  [[nodiscard]] glm::vec3 Position(const glm::vec3& p) const noexcept {
    return glm::vec3(transform_ * glm::vec4(p, 1.0f));
  }
  [[nodiscard]] glm::vec3 Normal(const glm::vec3& n) const noexcept {
    const glm::vec3 placed = normalMatrix_ * n;
    const float len = glm::length(placed);
    return len > 0.0f ? placed / len : n;
  }
  // The corners of the triangle whose indices start at `indices[k]`, in
  // the placed winding.
  [[nodiscard]] std::array<std::uint32_t, 3> Triangle(std::span<const std::uint32_t> indices,
                                                      std::size_t k) const noexcept {
    return {indices[k], indices[mirrored_ ? k + 2 : k + 1], indices[mirrored_ ? k + 1 : k + 2]};
  }

 private:
  glm::mat4 transform_;
  glm::mat3 normalMatrix_;
  bool mirrored_;
};

class Mesh {
 public:
  Mesh() = default;
  // Indices refer to `vertices`, three per triangle; a list with an index
  // out of range is dropped with a log line.
  Mesh(std::vector<Vertex> vertices, std::vector<std::uint32_t> indices, std::string name = {});
  ~Mesh();
  // Copies share no device resource: a copy uploads its own buffers.
  Mesh(const Mesh& other);
  Mesh& operator=(const Mesh& other);

  void SetData(std::vector<Vertex> vertices, std::vector<std::uint32_t> indices);
  [[nodiscard]] const std::vector<Vertex>& vertices() const noexcept { return vertices_; }
  [[nodiscard]] const std::vector<std::uint32_t>& indices() const noexcept { return indices_; }
  [[nodiscard]] std::size_t triangleCount() const noexcept { return indices_.size() / 3; }
  // Local bounds of all vertices (unless set since the last SetData).
  [[nodiscard]] const Bounds& bounds() const noexcept { return bounds_; }
  // A lighter version of a mesh keeps the bounds of the full one, so what
  // is worked out from them (culling, shadows, aiming) stays the same.
  void SetBounds(const Bounds& bounds) noexcept { bounds_ = bounds; }
  // Sorts the triangles into square cells of `cell` units over x and z (by
  // their centres; the order inside a cell is kept) and records a chunk per
  // cell, so the renderer can leave out the cells outside the view. The
  // cells grow until there are at most kMaxChunks. SetData forgets them.
  static constexpr std::size_t kMaxChunks = 64;
  void SplitForCulling(float cell);
  [[nodiscard]] const std::vector<MeshChunk>& chunks() const noexcept { return chunks_; }
  // Bumped by SetData; the device re-uploads when it changes.
  [[nodiscard]] std::uint64_t version() const noexcept { return version_; }

  std::string name;

  // Shared unit primitives (never modify them; combine or copy instead).
  static const MeshPtr& Box();       // 1 x 1 x 1
  static const MeshPtr& Sphere();    // diameter 1
  static const MeshPtr& Cylinder();  // diameter 1, height 1, along y
  static const MeshPtr& Capsule();   // diameter 1, height 2, along y
  static const MeshPtr& Cone();      // base diameter 1 at y = -0.5, apex at y = 0.5
  static const MeshPtr& Torus();     // ring radius 0.4, tube radius 0.1, hole along y
  static const MeshPtr& Plane();     // 1 x 1 in the x-z plane, facing +y
  static const MeshPtr& Quad();      // 1 x 1 in the x-y plane, facing -z (seen by a camera looking along +z)

  static MeshPtr CreateBox(const glm::vec3& size);
  static MeshPtr CreateSphere(float radius, int segments = 32, int rings = 16);
  static MeshPtr CreateCylinder(float radius, float height, int segments = 32);
  static MeshPtr CreateCapsule(float radius, float height, int segments = 32, int rings = 8);
  static MeshPtr CreateCone(float radius, float height, int segments = 32);
  static MeshPtr CreateTorus(float radius, float tube, int segments = 40, int sides = 16);
  static MeshPtr CreatePlane(const glm::vec2& size, int subdivisions = 1);
  static MeshPtr CreateQuad(const glm::vec2& size);
  // One mesh holding every part, transformed (normals too; mirrored parts
  // keep their outside facing out).
  static MeshPtr Combine(std::span<const MeshInstance> parts);

  // Device-side handle, owned by the render device (0 = not uploaded).
  mutable std::uint32_t deviceHandle = 0;
  mutable std::uint64_t uploadedVersion = 0;

 private:
  void RecalculateBounds();
  std::vector<Vertex> vertices_;
  std::vector<std::uint32_t> indices_;
  std::vector<MeshChunk> chunks_;
  Bounds bounds_;
  std::uint64_t version_ = 1;
};

// Calls draw(firstIndex, indexCount) for each run of the index list that
// `chunks` selects, neighbouring chunks joined into one run; a mesh
// without chunks, or kAllChunks, is one run of the whole list.
template <class Draw>
void ForEachChunkRun(const Mesh& mesh, std::uint64_t chunks, Draw&& draw) {
  const std::vector<MeshChunk>& list = mesh.chunks();
  if (list.empty() || chunks == kAllChunks) {
    if (!mesh.indices().empty()) draw(std::uint32_t{0}, static_cast<std::uint32_t>(mesh.indices().size()));
    return;
  }
  for (std::size_t i = 0; i < list.size();) {
    if (((chunks >> i) & 1u) == 0) {
      ++i;
      continue;
    }
    const std::uint32_t first = list[i].firstIndex;
    std::uint32_t count = 0;
    for (; i < list.size() && ((chunks >> i) & 1u) != 0; ++i) count += list[i].indexCount;
    draw(first, count);
  }
}

// Indices drawn for `chunks`.
[[nodiscard]] inline std::size_t DrawnIndexCount(const Mesh& mesh, std::uint64_t chunks) {
  std::size_t n = 0;
  ForEachChunkRun(mesh, chunks, [&](std::uint32_t, std::uint32_t count) { n += count; });
  return n;
}

}  // namespace tr
