// The render system's frame on the null device: gathering, culling,
// instanced grouping, transparent ordering inputs, shadows, canvas, and a
// steady frame that allocates nothing.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Screen.h"
#include "engine/render/CanvasDrawList.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/render/ParticleRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "tests/engine/render/RenderTestSupport.h"
#include "tests/support/TestWorld.h"

namespace tr {
namespace {

class NullRenderTest : public ::testing::Test {
 protected:
  NullRenderTest() {
    Screen::Reset();
    render.SetCanvasDrawList(&canvas);
  }

  // 100 boxes sharing a material in view, 5 behind the camera, one with its
  // own material, two shadow casters, a transparent ring, sprites,
  // particles and two canvas batches.
  void BuildScene() {
    test::AddCamera({0, 6, -14}, {0, 0, 0}, {0.2f, 0.3f, 0.4f, 1});
    MaterialPtr shared = Material::Create("Lit", {0.9f, 0.4f, 0.2f, 1});
    for (int i = 0; i < 100; ++i)
      test::AddMesh(Mesh::Box(), shared, {((i % 10) - 4.5f) * 0.4f, 0.5f, (i / 10) - 4.5f}, glm::vec3(0.3f));
    for (int i = 0; i < 5; ++i) test::AddMesh(Mesh::Box(), shared, {static_cast<float>(i), 0.5f, -40.0f});
    test::AddMesh(Mesh::Sphere(), shared, {0, 2, 0}).material().SetColor({0, 1, 0, 1});
    test::AddMesh(Mesh::Capsule(), shared, {2, 1, 0}).castBlobShadow = true;
    test::AddMesh(Mesh::Cylinder(), shared, {-2, 1, 0}).castBlobShadow = true;
    test::AddMesh(Mesh::Quad(), Material::Create("Ring"), {0, 3, 0});
    for (int i = 0; i < 3; ++i) {
      auto& s = CreateGameObject("sprite").AddComponent<SpriteRenderer>();
      s.transform().SetPosition({static_cast<float>(i), 3, 1});
    }
    auto& p = CreateGameObject("sparks").AddComponent<ParticleRenderer>();
    for (int i = 0; i < 10; ++i) p.particles.push_back({{0.1f * i, 1, 0}, 0.2f, {1, 1, 0, 1}});
    // Not drawn: a renderer switched off and one on an inactive object.
    test::AddMesh(Mesh::Box(), shared, {0, 0, 0}).SetEnabled(false);
    test::AddMesh(Mesh::Box(), shared, {0, 0, 0}).gameObject().SetActive(false);

    const int noClip[4] = {0, 0, -1, -1};
    const int clip[4] = {10, 10, 100, 100};
    CanvasVertex q[4] = {{0, 0, 0, 0, 255, 255, 255, 255},
                         {50, 0, 1, 0, 255, 255, 255, 255},
                         {50, 50, 1, 1, 255, 255, 255, 255},
                         {0, 50, 0, 1, 255, 255, 255, 255}};
    canvas.AddQuad(q, nullptr, false, noClip);
    canvas.AddQuad(q, nullptr, false, noClip);
    canvas.AddQuad(q, nullptr, false, clip);
  }

  NullRenderDevice device;
  test::TestWorld world{{.renderDevice = &device}};
  RenderSystem& render = *world.systems().render();
  CanvasDrawList canvas;
};

TEST_F(NullRenderTest, GroupsCullsAndCountsTheWholeScene) {
  BuildScene();
  world.Frame();
  const RenderStats& s = render.stats();
  EXPECT_EQ(s.renderers, 109);
  EXPECT_EQ(s.culled, 5);
  // The boxes in view are one instanced draw; the sphere with its own
  // material, the capsule and the cylinder are one each.
  EXPECT_EQ(s.opaqueBatches, 4);
  EXPECT_EQ(s.opaqueInstances, 103);
  EXPECT_EQ(s.blobShadows, 2);
  EXPECT_EQ(s.particles, 10);
  EXPECT_EQ(s.transparentDraws, 5);  // ring, three sprites, one particle system
  EXPECT_EQ(s.canvasBatches, 2);
  // 4 opaque + 1 for all shadows + 5 transparent + 2 canvas.
  EXPECT_EQ(s.drawCalls, 12);
  EXPECT_EQ(device.stats().instances, 103 + 2 + 1 + 3 + 10);
}

TEST_F(NullRenderTest, AChunkedMeshDrawsOnlyTheChunksInView) {
  test::AddCamera({0, 6, -14}, {0, 0, 0}, {0.2f, 0.3f, 0.4f, 1});
  // Forty boxes in a row running from the middle of the view to far behind
  // the camera, split into 4-unit chunks.
  std::vector<MeshInstance> parts;
  for (int i = 0; i < 40; ++i)
    parts.push_back({Mesh::Box().get(), glm::translate(glm::mat4(1.0f), glm::vec3(0, 0.5f, -static_cast<float>(i)))});
  MeshPtr row = Mesh::Combine(parts);
  row->SplitForCulling(4.0f);
  ASSERT_GE(row->chunks().size(), 10u);
  test::AddMesh(row, Material::Create("Lit"), {0, 0, 0});
  world.Frame();
  const long long all = static_cast<long long>(row->triangleCount());
  const long long drawn = device.stats().triangles;
  EXPECT_EQ(render.stats().opaqueBatches, 1);
  EXPECT_GT(drawn, 0);
  EXPECT_LT(drawn, all / 2);
  // Turned round, the camera sees the whole row.
  Camera::main()->transform().SetPosition({0, 30, 20});
  Camera::main()->transform().LookAt({0, 0, -20});
  world.Frame();
  EXPECT_EQ(device.stats().triangles, all);
}

TEST_F(NullRenderTest, WithoutACameraOnlyTheCanvasIsDrawn) {
  BuildScene();
  Camera::main()->SetEnabled(false);
  world.Frame();
  EXPECT_EQ(render.stats().renderers, 0);
  EXPECT_EQ(render.stats().drawCalls, 2);
}

TEST_F(NullRenderTest, NullDeviceHasNoPixelsToCapture) {
  BuildScene();
  world.Frame();
  std::vector<std::uint8_t> rgb{1, 2, 3};
  int w = -1, h = -1;
  EXPECT_FALSE(render.CaptureRGB(rgb, w, h));
  EXPECT_TRUE(rgb.empty());
  EXPECT_FALSE(render.SavePng((world.dataDir() / "shot.png").string()));
  EXPECT_TRUE(world.LogContains("shot.png"));
  EXPECT_FALSE(std::filesystem::exists(world.dataDir() / "shot.png"));
}

TEST_F(NullRenderTest, TextMeshesDrawAsWorldTriangles) {
  if (!Font::Default().valid()) GTEST_SKIP() << "no font on this machine";
  BuildScene();
  auto& text = CreateGameObject("label").AddComponent<TextMesh>("Hi!");
  text.transform().SetPosition({0, 2, 0});
  world.Frame();
  EXPECT_EQ(render.stats().transparentDraws, 6);
  EXPECT_EQ(render.stats().drawCalls, 13);
  // A second text next to it in the drawing order joins its draw.
  CreateGameObject("tag").AddComponent<TextMesh>("Yo").transform().SetPosition({1, 2, 0});
  world.Frame();
  EXPECT_EQ(render.stats().transparentDraws, 7);
  EXPECT_EQ(render.stats().drawCalls, 13);
}

TEST_F(NullRenderTest, SteadyFrameAllocatesNothing) {
  BuildScene();
  if (Font::Default().valid()) {
    auto& text = CreateGameObject("label").AddComponent<TextMesh>("Score 120");
    text.faceCamera = true;
  }
  MaterialPtr ring = Material::Create("Ring");
  ring->SetFloat("_Angle", -3.14f);
  test::AddMesh(Mesh::Plane(), ring, {0, 0.01f, 0});
  world.Frames(3);
  test::AllocationCounter counter;
  for (int i = 0; i < 5; ++i) {
    // What the game changes every frame.
    ring->SetFloat("_Angle", -3.0f + 0.5f * static_cast<float>(i));
    render.Render();
  }
  EXPECT_EQ(counter.count(), 0);
}

}  // namespace
}  // namespace tr
