// Merging coloured primitives into one mesh: faces nobody can see are left
// out, the bounds stay those of every part.
#include <functional>

#include <gtest/gtest.h>

#include "engine/render/RenderSettings.h"
#include "game/scene/StoreShapes.h"

namespace {

constexpr glm::vec3 kRed = Rgb(230, 60, 60);
constexpr glm::vec3 kWhite = Rgb(250, 250, 250);

struct HiddenCase {
  const char* name;
  std::function<void(ShapeBuilder&)> build;
  std::size_t triangles;
};

TEST(ShapeBuilderTest, FacesInsideOrAgainstABoxAreLeftOut) {
  const HiddenCase cases[] = {
      {"boxes apart",
       [](ShapeBuilder& b) {
         b.Box({0, 0.5f, 0}, glm::vec3(1), kRed).Box({3, 0.5f, 0}, glm::vec3(1), kRed);
       },
       24},
      // The small box's bottom lies on the big one's top; the top itself shows around it.
      {"a box standing on a bigger one",
       [](ShapeBuilder& b) {
         b.Box({0, 0.5f, 0}, glm::vec3(1), kRed).Box({0, 1.25f, 0}, glm::vec3(0.5f), kWhite);
       },
       22},
      {"two equal boxes stacked",
       [](ShapeBuilder& b) {
         b.Box({0, 0.5f, 0}, glm::vec3(1), kRed).Box({0, 1.5f, 0}, glm::vec3(1), kWhite);
       },
       20},
      // Its back half sits in the face, its back face inside the box.
      {"a label on a face",
       [](ShapeBuilder& b) {
         b.Box({0, 0.5f, 0}, glm::vec3(1), kRed).Box({0, 0.5f, 0.5f}, {0.6f, 0.2f, 0.004f}, kWhite);
       },
       22},
      {"a box wholly inside another",
       [](ShapeBuilder& b) {
         b.Box({0, 0.5f, 0}, glm::vec3(1), kRed).Box({0, 0.5f, 0}, glm::vec3(0.4f), kWhite);
       },
       12},
      // Flush with the outside: that face faces out of the big box and stays.
      {"an inlay flush with the top",
       [](ShapeBuilder& b) {
         b.Box({0, 0.5f, 0}, glm::vec3(1), kRed).Box({0, 0.9f, 0}, {0.4f, 0.2f, 0.4f}, kWhite);
       },
       14},
      {"a turned box on top keeps its bottom",
       [](ShapeBuilder& b) {
         b.Box({0, 0.5f, 0}, glm::vec3(1), kRed).Box({0, 1.25f, 0}, glm::vec3(0.5f), kWhite, {0, 0, 45});
       },
       24},
      // A sphere's lower half inside a crate; its poles' slivers go too.
      {"a ball sunk in a box",
       [](ShapeBuilder& b) {
         b.Box({0, 0.5f, 0}, glm::vec3(1), kRed).Sphere({0, 1.0f, 0}, glm::vec3(0.5f), kWhite);
       },
       138},
  };
  for (const HiddenCase& c : cases) {
    ShapeBuilder b;
    c.build(b);
    EXPECT_EQ(b.Build(c.name)->triangleCount(), c.triangles) << c.name;
  }
}

TEST(ShapeBuilderTest, BoundsAreThoseOfEveryPartWhateverIsLeftOut) {
  ShapeBuilder b;
  b.Box({0, 0.5f, 0}, glm::vec3(1), kRed).Box({0, 0.5f, 0}, glm::vec3(0.4f), kWhite);
  b.Box({0, 0.5f, 0.5f}, {0.6f, 0.2f, 0.01f}, kWhite);
  const tr::MeshPtr mesh = b.Build("bounds");
  EXPECT_NEAR(mesh->bounds().min().z, -0.5f, 1e-6f);
  EXPECT_NEAR(mesh->bounds().max().z, 0.505f, 1e-6f);
  EXPECT_NEAR(mesh->bounds().max().y, 1.0f, 1e-6f);

  // At the least detail rings, specks and thin rods are lighter, with the
  // low detail's bounds; a round thing of some size keeps its sides.
  struct Case {
    const char* name;
    std::function<void(ShapeBuilder&)> add;
    float share;  // of the low detail's triangles, at most
  };
  const Case cases[] = {
      {"ring", [](ShapeBuilder& s) { s.Torus({0, 0.2f, 0}, 0.2f, 0.014f, kWhite, {10, 0, 0}); }, 0.75f},
      {"speck", [](ShapeBuilder& s) { s.Sphere({0, 0.3f, 0}, {0.03f, 0.015f, 0.02f}, kWhite); }, 0.5f},
      {"rod", [](ShapeBuilder& s) { s.Cylinder({0, 0.1f, 0}, 0.015f, 0.26f, kWhite, {0, 0, 80}); }, 0.75f},
      {"tip", [](ShapeBuilder& s) { s.Cone({0, 0.2f, 0}, 0.016f, 0.03f, kWhite); }, 0.8f},
      {"ball", [](ShapeBuilder& s) { s.Sphere({0, 0.2f, 0}, glm::vec3(0.13f), kWhite); }, 1.0f},
      {"can", [](ShapeBuilder& s) { s.Cylinder({0, 0.1f, 0}, 0.075f, 0.18f, kWhite); }, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShapeBuilder low(Detail::Low), least(Detail::Least);
    c.add(low);
    c.add(least);
    const tr::MeshPtr a = low.Build("low"), z = least.Build("least");
    if (c.share < 1.0f)
      EXPECT_LE(z->triangleCount(), static_cast<std::size_t>(static_cast<float>(a->triangleCount()) * c.share));
    else
      EXPECT_EQ(z->triangleCount(), a->triangleCount());
    EXPECT_EQ(z->bounds().min(), a->bounds().min());
    EXPECT_EQ(z->bounds().max(), a->bounds().max());
  }
}

// A part placed through a mirroring transform keeps its faces turned out:
// each triangle winds round the normal its vertices carry.
TEST(ShapeBuilderTest, MirroredPartsKeepTheirFacesTurnedOut) {
  for (const glm::vec3 scale : {glm::vec3(1), glm::vec3(-1, 1, 1), glm::vec3(-1, -1, 1), glm::vec3(1, 1, -2)}) {
    SCOPED_TRACE(testing::Message() << scale.x << " " << scale.y << " " << scale.z);
    ShapeBuilder b;
    b.Part(tr::Mesh::Box(), ShapeBuilder::Place({2, 0.5f, 0}, {0, 30, 0}, scale), kRed);
    const tr::MeshPtr mesh = b.Build("mirrored");
    ASSERT_EQ(mesh->triangleCount(), 12u);
    const auto& v = mesh->vertices();
    const auto& idx = mesh->indices();
    for (std::size_t k = 0; k < idx.size(); k += 3) {
      const glm::vec3 face = glm::cross(v[idx[k + 1]].position - v[idx[k]].position,
                                        v[idx[k + 2]].position - v[idx[k]].position);
      EXPECT_GT(glm::dot(face, v[idx[k]].normal), 0.0f) << "triangle " << k / 3;
      EXPECT_NEAR(glm::length(v[idx[k]].normal), 1.0f, 1e-5f);
    }
  }
}

// On the software path a label keeps its front only: its rims are a
// fraction of a pixel wide, its back lies on the box.
TEST(ShapeBuilderTest, TheSoftwarePathLeavesOutTheRimsOfThinPlates) {
  auto build = [] {
    ShapeBuilder b;
    b.Box({0, 0.5f, 0}, glm::vec3(1), kRed).Box({0, 0.5f, 0.5f}, {0.6f, 0.2f, 0.004f}, kWhite);
    b.Box({3, 0.5f, 0}, {0.6f, 0.2f, 0.02f}, kWhite);  // thick enough to keep its rims
    return b.Build("plates")->triangleCount();
  };
  EXPECT_EQ(build(), 12u + 10u + 12u);
  tr::RenderSettings::lowDetail = true;
  EXPECT_EQ(build(), 12u + 2u + 12u);
  tr::RenderSettings::lowDetail = false;
}

}  // namespace
