// Generated meshes: sizes, normals, winding and uv ranges of every
// primitive, and combining meshes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Mesh.h"
#include "tests/support/TestWorld.h"

namespace tr {
namespace {

struct PrimitiveCase {
  const char* name;
  const MeshPtr& (*mesh)();
  glm::vec3 size;
};

const PrimitiveCase kPrimitives[] = {
    {"Box", &Mesh::Box, {1, 1, 1}},
    {"Sphere", &Mesh::Sphere, {1, 1, 1}},
    {"Cylinder", &Mesh::Cylinder, {1, 1, 1}},
    {"Capsule", &Mesh::Capsule, {1, 2, 1}},
    {"Cone", &Mesh::Cone, {1, 1, 1}},
    {"Torus", &Mesh::Torus, {1, 0.2f, 1}},
    {"Plane", &Mesh::Plane, {1, 0, 1}},
    {"Quad", &Mesh::Quad, {1, 1, 0}},
};

// Every non-degenerate triangle winds counter-clockwise seen from where its
// vertex normals point, and its normals are unit length.
void ExpectOutwardWinding(const Mesh& m, const char* name) {
  const auto& v = m.vertices();
  const auto& idx = m.indices();
  int checked = 0;
  for (std::size_t k = 0; k + 2 < idx.size(); k += 3) {
    const Vertex &a = v[idx[k]], &b = v[idx[k + 1]], &c = v[idx[k + 2]];
    const glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
    if (glm::length(face) < 1e-7f) continue;
    ASSERT_GT(glm::dot(face, a.normal + b.normal + c.normal), 0.0f) << name << " triangle " << k / 3;
    ++checked;
  }
  EXPECT_GT(checked, 0) << name;
  for (const Vertex& x : v) {
    ASSERT_NEAR(glm::length(x.normal), 1.0f, 1e-4f) << name;
    ASSERT_GE(x.uv.x, -1e-5f) << name;
    ASSERT_LE(x.uv.x, 1.0f + 1e-5f) << name;
    ASSERT_GE(x.uv.y, -1e-5f) << name;
    ASSERT_LE(x.uv.y, 1.0f + 1e-5f) << name;
  }
}

TEST(MeshTest, PrimitivesHaveTheirSizeOutwardFacesAndUnitNormals) {
  for (const auto& p : kPrimitives) {
    const Mesh& m = *p.mesh();
    EXPECT_EQ(m.indices().size() % 3, 0u) << p.name;
    for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(m.bounds().size()[axis], p.size[axis], 1e-3f) << p.name;
    EXPECT_NEAR(glm::length(m.bounds().center), 0.0f, 1e-4f) << p.name;
    ExpectOutwardWinding(m, p.name);
  }
}

TEST(MeshTest, SharedPrimitivesAreOneInstance) {
  EXPECT_EQ(Mesh::Box().get(), Mesh::Box().get());
  EXPECT_NE(Mesh::Box().get(), Mesh::Sphere().get());
}

TEST(MeshTest, FlatPrimitivesFaceTheirDocumentedSide) {
  for (const Vertex& v : Mesh::Plane()->vertices()) EXPECT_EQ(v.normal, glm::vec3(0, 1, 0));
  // A camera looking along +z sees the quad's front, with u = 0 on its left
  // (the world's +x side) and v = 0 at the top.
  for (const Vertex& v : Mesh::Quad()->vertices()) {
    EXPECT_EQ(v.normal, glm::vec3(0, 0, -1));
    EXPECT_NEAR(v.uv.x, 0.5f - v.position.x, 1e-6f);
    EXPECT_NEAR(v.uv.y, 0.5f - v.position.y, 1e-6f);
  }
}

TEST(MeshTest, CombineTransformsPartsAndKeepsMirroredPartsFacingOut) {
  const glm::mat4 right = glm::translate(glm::mat4(1.0f), glm::vec3(2, 0, 0));
  const glm::mat4 mirrored = glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(-2, 1, 0)), glm::vec3(-1, 2, 1));
  const MeshInstance parts[] = {{Mesh::Box().get(), right}, {Mesh::Sphere().get(), mirrored}, {nullptr, right}};
  const MeshPtr combined = Mesh::Combine(parts);
  EXPECT_EQ(combined->vertices().size(), Mesh::Box()->vertices().size() + Mesh::Sphere()->vertices().size());
  EXPECT_EQ(combined->triangleCount(), Mesh::Box()->triangleCount() + Mesh::Sphere()->triangleCount());
  EXPECT_NEAR(combined->bounds().min().x, -2.5f, 1e-4f);
  EXPECT_NEAR(combined->bounds().max().x, 2.5f, 1e-4f);
  EXPECT_NEAR(combined->bounds().max().y, 2.0f, 1e-4f);
  ExpectOutwardWinding(*combined, "combined");
}

TEST(MeshTest, OutOfRangeIndicesAreDroppedWithALogLine) {
  test::TestWorld world;
  Mesh m({Vertex{}, Vertex{}, Vertex{}}, {0, 1, 3}, "broken");
  EXPECT_TRUE(m.indices().empty());
  EXPECT_TRUE(world.LogContains("broken"));
  const auto before = m.version();
  m.SetData({Vertex{}, Vertex{{1, 0, 0}}, Vertex{{0, 1, 0}}}, {0, 1, 2});
  EXPECT_EQ(m.triangleCount(), 1u);
  EXPECT_GT(m.version(), before);
}

// Half-unit boxes 1 apart along z (box i spans z = i + 0.25 .. i + 0.75),
// combined into one long mesh.
MeshPtr BoxRow(int boxes) {
  std::vector<MeshInstance> parts;
  for (int i = 0; i < boxes; ++i)
    parts.push_back({Mesh::Box().get(), glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, i + 0.5f)),
                                                   glm::vec3(0.5f))});
  return Mesh::Combine(parts);
}

TEST(MeshTest, SplitForCullingKeepsEveryTriangleOnceInChunksThatBoundThem) {
  MeshPtr row = BoxRow(20);
  const std::vector<std::uint32_t> before = row->indices();
  const Bounds bounds = row->bounds();
  const auto version = row->version();
  row->SplitForCulling(2.0f);
  ASSERT_EQ(row->chunks().size(), 10u);
  EXPECT_GT(row->version(), version);
  EXPECT_EQ(row->bounds().center, bounds.center);
  // The runs tile the index list; each triangle of the old list is in it
  // once, in its old order inside the run, and inside its chunk's bounds.
  std::uint32_t next = 0;
  std::vector<std::array<std::uint32_t, 3>> seen;
  for (const MeshChunk& c : row->chunks()) {
    EXPECT_EQ(c.firstIndex, next);
    next += c.indexCount;
    for (std::uint32_t i = c.firstIndex; i < c.firstIndex + c.indexCount; ++i) {
      const glm::vec3 p = row->vertices()[row->indices()[i]].position;
      EXPECT_TRUE(glm::all(glm::greaterThanEqual(p, c.bounds.min() - 1e-5f)) &&
                  glm::all(glm::lessThanEqual(p, c.bounds.max() + 1e-5f)));
    }
  }
  EXPECT_EQ(next, before.size());
  std::vector<std::array<std::uint32_t, 3>> old, now;
  for (std::size_t i = 0; i < before.size(); i += 3) {
    old.push_back({before[i], before[i + 1], before[i + 2]});
    now.push_back({row->indices()[i], row->indices()[i + 1], row->indices()[i + 2]});
  }
  EXPECT_TRUE(std::is_permutation(old.begin(), old.end(), now.begin()));
  // Box k's triangles keep their order (the first chunk holds boxes 0 and 1).
  EXPECT_TRUE(std::equal(before.begin(), before.begin() + 72, row->indices().begin()));

  // Too many cells: they grow until there are at most 64; new data forgets them.
  row->SplitForCulling(0.01f);
  EXPECT_LE(row->chunks().size(), Mesh::kMaxChunks);
  EXPECT_GT(row->chunks().size(), 10u);
  row->SetData(row->vertices(), row->indices());
  EXPECT_TRUE(row->chunks().empty());
}

TEST(MeshTest, ChunkRunsJoinNeighboursAndCountTheirIndices) {
  MeshPtr row = BoxRow(8);
  row->SplitForCulling(1.0f);
  ASSERT_EQ(row->chunks().size(), 8u);
  std::vector<std::pair<std::uint32_t, std::uint32_t>> runs;
  ForEachChunkRun(*row, 0b10110011u, [&](std::uint32_t first, std::uint32_t count) { runs.emplace_back(first, count); });
  const std::vector<std::pair<std::uint32_t, std::uint32_t>> expected = {{0, 72}, {144, 72}, {252, 36}};
  EXPECT_EQ(runs, expected);
  EXPECT_EQ(DrawnIndexCount(*row, 0b10110011u), 180u);
  EXPECT_EQ(DrawnIndexCount(*row, kAllChunks), row->indices().size());
  EXPECT_EQ(DrawnIndexCount(*Mesh::Box(), 0), Mesh::Box()->indices().size());
}

}  // namespace
}  // namespace tr
