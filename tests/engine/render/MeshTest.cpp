// Generated meshes: sizes, normals, winding and uv ranges of every
// primitive, and combining meshes.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace tr
