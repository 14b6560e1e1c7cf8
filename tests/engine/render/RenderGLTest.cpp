// Offscreen OpenGL frames whose pixels are checked: colours where things
// stand, the ring's fill, blending and its order, anti-aliased edges, blob
// shadows, the canvas, uploads, and the PNG capture.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "engine/core/Screen.h"
#include "engine/platform/Platform.h"
#include "engine/render/CanvasDrawList.h"
#include "engine/render/GLRenderDevice.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/ParticleRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shader.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "tests/engine/render/RenderTestSupport.h"
#include "tests/support/TestWorld.h"

namespace tr {
namespace {

constexpr int kSize = 96;
const glm::vec4 kBlue{0, 0, 1, 1};
const glm::vec4 kBlack{0, 0, 0, 1};

class GLRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    platform = test::SharedGL(&why);
    if (platform == nullptr) GTEST_SKIP() << why;
    Screen::width = Screen::height = kSize;
    RenderSettings::Reset();
    world.emplace(EngineSystemsConfig{.renderDevice = &platform->device()});
    render = world->systems().render();
  }
  void TearDown() override {
    world.reset();
    Screen::Reset();
  }
  // Renders one frame and captures it.
  void Shoot() {
    world->Frame();
    int w = 0, h = 0;
    ASSERT_TRUE(render->CaptureRGB(rgb, w, h));
    ASSERT_EQ(w, kSize);
    ASSERT_EQ(h, kSize);
  }
  [[nodiscard]] test::Rgb At(int x, int y) const { return test::PixelAt(rgb, kSize, x, y); }
  // A camera 4 units in front of the origin, looking at it along +z.
  Camera& FrontCamera(const glm::vec4& clear) { return test::AddCamera({0, 0, -4}, {0, 0, 0}, clear); }
  // `list` drawn on the canvas with one quad over the whole frame showing
  // `tex` tinted by r, g, b.
  void CoverFrame(CanvasDrawList& list, const Texture* tex, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    const float s = kSize;
    const CanvasVertex quad[4] = {
        {0, 0, 0, 0, r, g, b, 255}, {s, 0, 1, 0, r, g, b, 255}, {s, s, 1, 1, r, g, b, 255}, {0, s, 0, 1, r, g, b, 255}};
    const int none[4] = {0, 0, -1, -1};
    list.AddQuad(quad, tex, false, none);
    render->SetCanvasDrawList(&list);
  }

  Platform* platform = nullptr;
  // Made once the GL context is there.
  std::optional<test::TestWorld> world;
  RenderSystem* render = nullptr;
  std::vector<std::uint8_t> rgb;
};

void ExpectNear(const test::Rgb& p, const test::Rgb& want, int tolerance, const char* what) {
  EXPECT_NEAR(p.r, want.r, tolerance) << what;
  EXPECT_NEAR(p.g, want.g, tolerance) << what;
  EXPECT_NEAR(p.b, want.b, tolerance) << what;
}

TEST_F(GLRenderTest, BoxShowsItsColourWhereItStandsOnTheClearColour) {
  FrontCamera(kBlue);
  // The camera looks along +z, so world -x is on the right of the picture.
  test::AddMesh(Mesh::Box(), Material::Create("Unlit", {1, 0, 0, 1}), {-1.2f, 0, 0}, glm::vec3(0.8f));
  test::AddMesh(Mesh::Box(), Material::Create("Lit", {1, 0.8f, 0, 1}), {1.2f, 0, 0}, glm::vec3(0.8f));
  Shoot();
  const int right = kSize * 3 / 4, left = kSize / 4, mid = kSize / 2;
  ExpectNear(At(right, mid), {255, 0, 0}, 1, "unlit red box on the right");
  const test::Rgb lit = At(left, mid);
  EXPECT_GT(lit.r, 150) << "lit yellow box on the left";
  EXPECT_GT(lit.g, 110);
  EXPECT_LT(lit.b, 40);
  EXPECT_GT(lit.r, lit.g);
  ExpectNear(At(mid, 4), {0, 0, 255}, 0, "clear colour above");
  ExpectNear(At(mid, mid), {0, 0, 255}, 0, "clear colour between");
}

TEST_F(GLRenderTest, LitFacesTowardTheLightAreBrighterThanFacesAway) {
  test::AddCamera({0, 3, -4}, {0, 0, 0}, kBlack);
  auto& light = CreateGameObject("Sun").AddComponent<Light>();
  light.transform().SetEulerAngles({90, 0, 0});  // straight down
  test::AddMesh(Mesh::Box(), Material::Create("Lit", {0.8f, 0.8f, 0.8f, 1}), {0, 0, 0}, glm::vec3(2.0f));
  Shoot();
  // The top face is in the upper part of the box in the picture, the front
  // face (facing the camera, away from the light) below it.
  const test::Rgb top = At(kSize / 2, kSize * 3 / 10);
  const test::Rgb front = At(kSize / 2, kSize * 7 / 10);
  EXPECT_GT(top.r, front.r + 40);
  EXPECT_GT(front.r, 60) << "ambient keeps faces away from the light visible";
}

// Coverage of the ring on a camera-facing quad, in the top and bottom half.
struct RingCoverage {
  int top = 0, bottom = 0, annulus = 0;
};

TEST_F(GLRenderTest, RingFillsFromMinusPiUpToItsAngle) {
  FrontCamera(kBlack);
  MaterialPtr ring = Material::Create("Ring", {0, 1, 0, 1});
  test::AddMesh(Mesh::Quad(), ring, {0, 0, 0}, glm::vec3(3.0f));
  auto measure = [&](float angle) {
    ring->SetFloat("_Angle", angle);
    Shoot();
    RingCoverage c;
    // The quad spans 3 of the 4.6 visible units: find the annulus from the
    // picture's centre.
    const float unitPx = kSize / (2.0f * 4.0f * std::tan(glm::radians(30.0f)));
    const float inner = 0.36f * 3.0f * unitPx, outer = 0.5f * 3.0f * unitPx;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const float dx = x + 0.5f - kSize / 2.0f, dy = y + 0.5f - kSize / 2.0f;
        const float r = std::sqrt(dx * dx + dy * dy);
        if (r < inner + 1.5f || r > outer - 1.5f || std::abs(dy) < 2.0f) continue;
        ++c.annulus;
        if (At(x, y).g > 200) (dy < 0 ? c.top : c.bottom)++;
      }
    return c;
  };
  const RingCoverage half = measure(0.0f);
  ASSERT_GT(half.annulus, 200);
  EXPECT_NEAR(half.top, half.annulus / 2, half.annulus / 50) << "the upper half is filled";
  EXPECT_EQ(half.bottom, 0);
  const RingCoverage full = measure(3.14f);
  EXPECT_EQ(full.top + full.bottom, full.annulus);
  const RingCoverage none = measure(-3.14f);
  EXPECT_EQ(none.top + none.bottom, 0);
  // Outside the ring the quad is transparent.
  ExpectNear(At(kSize / 2, kSize / 2), {0, 0, 0}, 0, "the hole");
}

// The switch the game makes to fade a lit product out.
void MakeFade(Material& m) {
  m.SetFloat("_Mode", 2);
  m.SetInt("_SrcBlend", 5);
  m.SetInt("_DstBlend", 10);
  m.SetInt("_ZWrite", 0);
  m.DisableKeyword("_ALPHATEST_ON");
  m.EnableKeyword("_ALPHABLEND_ON");
  m.DisableKeyword("_ALPHAPREMULTIPLY_ON");
  m.renderQueue = 3000;
}

TEST_F(GLRenderTest, FadedMaterialBlendsOverTheBackgroundAndOverOpaqueObjects) {
  FrontCamera(kBlue);
  auto& faded = test::AddMesh(Mesh::Box(), Material::Create("Lit", {1, 0, 0, 1}), {0, 0, 0}, glm::vec3(2.0f));
  MakeFade(faded.material());
  faded.SetAlpha(0.5f);
  // Behind the faded box on the left half: an opaque white box, made after
  // it, so only the queue puts it first.
  test::AddMesh(Mesh::Box(), Material::Create("Unlit", {1, 1, 1, 1}), {0.75f, 0, 2}, glm::vec3(1.5f, 3, 0.5f));
  Shoot();
  const test::Rgb overSky = At(kSize / 2 + 8, kSize / 2);
  EXPECT_NEAR(overSky.b, 128, 3) << "half of the blue background";
  EXPECT_GT(overSky.r, 50) << "half of the lit red";
  EXPECT_LT(overSky.g, 5);
  const test::Rgb overWhite = At(kSize / 2 - 12, kSize / 2);
  EXPECT_NEAR(overWhite.b, 128, 3) << "half of the white box behind";
  EXPECT_NEAR(overWhite.g, 128, 3);
  EXPECT_GT(overWhite.r, overWhite.g + 25);
}

TEST_F(GLRenderTest, AlphaTestKeywordCutsOutLowAlpha) {
  FrontCamera(kBlue);
  MaterialPtr m = Material::Create("Unlit", {1, 1, 0, 0.3f});
  test::AddMesh(Mesh::Box(), m, {0, 0, 0}, glm::vec3(2.0f));
  Shoot();
  ExpectNear(At(kSize / 2, kSize / 2), {255, 255, 0}, 0, "opaque: alpha is ignored");
  m->EnableKeyword("_ALPHATEST_ON");
  Shoot();
  ExpectNear(At(kSize / 2, kSize / 2), {0, 0, 255}, 0, "below the cutoff: cut out");
  m->SetFloat("_Cutoff", 0.2f);
  Shoot();
  ExpectNear(At(kSize / 2, kSize / 2), {255, 255, 0}, 0, "above the cutoff: kept");
}

TEST_F(GLRenderTest, ExpandedAndInstancedDrawsGiveTheSamePicture) {
  test::AddCamera({0, 4, -5}, {0, 0, 0}, kBlack);
  MaterialPtr lit = Material::Create("Lit", {0.9f, 0.5f, 0.3f, 1});
  for (int i = 0; i < 30; ++i) {
    auto& r = test::AddMesh(i % 2 ? Mesh::Box() : Mesh::CreateBox(glm::vec3(0.5f, 1.0f, 0.3f)), lit,
                            {(i % 6 - 2.5f) * 0.9f, 0.3f, (i / 6 - 2.0f) * 0.9f}, {0.5f, 0.6f + 0.02f * i, 0.4f});
    r.transform().SetEulerAngles({0, 13.0f * i, 0});
    if (i % 7 == 3) r.transform().SetLocalScale({-0.5f, 0.6f, 0.4f});
  }
  auto& device = static_cast<GLRenderDevice&>(platform->device());
  device.SetInstancePath(GLRenderDevice::InstancePath::Instanced);
  Shoot();
  const std::vector<std::uint8_t> instanced = rgb;
  device.SetInstancePath(GLRenderDevice::InstancePath::Expanded);
  Shoot();
  device.SetInstancePath(GLRenderDevice::InstancePath::Auto);
  int differing = 0, lit_pixels = 0;
  for (std::size_t i = 0; i < rgb.size(); ++i) {
    differing += std::abs(rgb[i] - instanced[i]) > 2;
    lit_pixels += rgb[i] > 0;
  }
  EXPECT_GT(lit_pixels, 1000);
  EXPECT_LE(differing, 4) << "only rounding on an edge pixel or two";
}

TEST_F(GLRenderTest, TransparentObjectsDrawBackToFront) {
  FrontCamera(kBlack);
  MaterialPtr nearGreen = Material::Create("Unlit", {0, 1, 0, 0.5f});
  MaterialPtr farRed = Material::Create("Unlit", {1, 0, 0, 0.5f});
  MakeFade(*nearGreen);
  MakeFade(*farRed);
  test::AddMesh(Mesh::Quad(), nearGreen, {0, 0, 0}, glm::vec3(2.0f));
  test::AddMesh(Mesh::Quad(), farRed, {0, 0, 1}, glm::vec3(2.0f));
  Shoot();
  // Red first, then green over it: 0.5 green + 0.25 red.
  ExpectNear(At(kSize / 2, kSize / 2), {64, 128, 0}, 3, "green over red");
}

TEST_F(GLRenderTest, EdgesAreAntiAliased) {
  FrontCamera(kBlack);
  auto& box = test::AddMesh(Mesh::Box(), Material::Create("Unlit", {1, 1, 1, 1}), {0, 0, 0}, glm::vec3(2.0f));
  box.transform().SetEulerAngles({0, 0, 17});
  Shoot();
  int partial = 0;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x)
      if (const int v = At(x, y).r; v > 20 && v < 235) ++partial;
  EXPECT_GT(partial, 40) << "a tilted edge leaves partly covered pixels";
  EXPECT_EQ(static_cast<GLRenderDevice&>(platform->device()).samples(), 4);
}

TEST_F(GLRenderTest, BlobShadowDarkensTheFloorUnderItsCaster) {
  test::AddCamera({0, 6, -2}, {0, 0, 0}, kBlack);
  test::AddMesh(Mesh::Plane(), Material::Create("Unlit", {1, 1, 1, 1}), {0, 0, 0}, glm::vec3(20.0f));
  test::AddMesh(Mesh::Box(), Material::Create("Unlit", {1, 0, 0, 1}), {-1.2f, 0.6f, 0}, glm::vec3(1.2f))
      .castBlobShadow = true;
  test::AddMesh(Mesh::Box(), Material::Create("Unlit", {1, 0, 0, 1}), {1.2f, 0.6f, 0}, glm::vec3(1.2f));
  Shoot();
  // The darkest floor pixel around the foot of each box (red and green
  // close together: not an edge of the red boxes).
  auto darkestFloor = [&](const glm::vec3& foot) {
    const glm::vec3 p = Camera::main()->WorldToScreenPoint(foot);
    int darkest = 255;
    for (int y = static_cast<int>(p.y) - 14; y <= static_cast<int>(p.y) + 14; ++y)
      for (int x = static_cast<int>(p.x) - 14; x <= static_cast<int>(p.x) + 14; ++x) {
        const test::Rgb c = At(std::clamp(x, 0, kSize - 1), std::clamp(y, 0, kSize - 1));
        if (std::abs(c.r - c.g) <= 6) darkest = std::min(darkest, c.g);
      }
    return darkest;
  };
  const int shaded = darkestFloor({-1.2f, 0, 0});
  EXPECT_EQ(darkestFloor({1.2f, 0, 0}), 255) << "no shadow without castBlobShadow";
  EXPECT_LT(shaded, 215);
  EXPECT_GT(shaded, 60) << "soft, not black";
}

// Floor rings and particles are drawn on meshes cut to the part of their
// square that can show: the picture is the one the whole square gives.
TEST_F(GLRenderTest, RingsAndParticlesOnTheirCutMeshesLookAsOnTheWholeSquare) {
  FrontCamera(kBlue);
  auto& sprite = CreateGameObject("ring").AddComponent<SpriteRenderer>();
  sprite.size = glm::vec2(3.0f);
  Material& band = sprite.material();
  band.SetShader(Shader::Find("Ring"));
  band.SetColor("_BackColor", {1, 1, 1, 0.35f});
  band.SetFloat("_Angle", 1.0f);
  band.SetFloat("_InnerRadius", 0.37f);
  band.SetFloat("_OuterRadius", 0.48f);
  auto& sparks = CreateGameObject("sparks").AddComponent<ParticleRenderer>();
  sparks.particles.push_back({{0.8f, 0.6f, -0.5f}, 1.2f, {1, 1, 0, 0.8f}});
  Shoot();
  const std::vector<std::uint8_t> cut = rgb;

  sprite.SetEnabled(false);
  sparks.SetEnabled(false);
  MaterialPtr ring = Material::Create("Ring");
  ring->SetColor("_BackColor", {1, 1, 1, 0.35f});
  ring->SetFloat("_Angle", 1.0f);
  ring->SetFloat("_InnerRadius", 0.37f);
  ring->SetFloat("_OuterRadius", 0.48f);
  test::AddMesh(Mesh::Quad(), ring, {0, 0, 0}, glm::vec3(3.0f, 3.0f, 1.0f));
  test::AddMesh(Mesh::Quad(), Material::Create("Particles", {1, 1, 0, 0.8f}), {0.8f, 0.6f, -0.5f},
                glm::vec3(1.2f, 1.2f, 1.0f));
  Shoot();
  int shown = 0, differing = 0;
  for (std::size_t i = 0; i < rgb.size(); i += 3) {
    shown += rgb[i] > 40 || rgb[i + 1] > 40;
    for (std::size_t c = 0; c < 3; ++c) differing += std::abs(rgb[i + c] - cut[i + c]) > 1 ? 1 : 0;
  }
  EXPECT_GT(shown, 500) << "the ring and the spark are in the picture";
  EXPECT_EQ(differing, 0);
}

TEST_F(GLRenderTest, CanvasDrawsLastBlendedAndClipped) {
  FrontCamera(kBlue);
  test::AddMesh(Mesh::Box(), Material::Create("Unlit", {0, 1, 0, 1}), {0, 0, -2}, glm::vec3(1.0f));
  CanvasDrawList list;
  const float s = kSize;
  const CanvasVertex quad[4] = {{0, 0, 0, 0, 255, 0, 0, 128},
                                {s, 0, 1, 0, 255, 0, 0, 128},
                                {s, s, 1, 1, 255, 0, 0, 128},
                                {0, s, 0, 1, 255, 0, 0, 128}};
  // Only the left half passes the scissor.
  const int leftHalf[4] = {0, 0, kSize / 2, kSize};
  list.AddQuad(quad, nullptr, false, leftHalf);
  // A glyph-style batch: the texture's alpha is coverage, colour from the
  // vertices (white texels would otherwise turn it white).
  auto coverage = std::make_shared<Texture>(2, 2);
  for (int i = 0; i < 4; ++i) coverage->SetPixel(i % 2, i / 2, 255, 255, 255, i % 2 == 0 ? 255 : 0);
  coverage->filter = Texture::Filter::Nearest;
  const CanvasVertex glyph[4] = {{0, 0, 0, 0, 0, 0, 0, 255},
                                 {s, 0, 1, 0, 0, 0, 0, 255},
                                 {s, 16, 1, 1, 0, 0, 0, 255},
                                 {0, 16, 0, 1, 0, 0, 0, 255}};
  const int none[4] = {0, 0, -1, -1};
  list.AddQuad(glyph, coverage.get(), true, none);
  render->SetCanvasDrawList(&list);
  Shoot();
  ExpectNear(At(8, kSize - 8), {128, 0, 127}, 2, "half red over blue, left");
  ExpectNear(At(kSize - 8, kSize - 8), {0, 0, 255}, 0, "clipped away on the right");
  ExpectNear(At(kSize / 2 - 4, kSize / 2), {128, 127, 0}, 2, "over the green box, the canvas is on top");
  ExpectNear(At(kSize / 4, 8), {0, 0, 0}, 0, "covered half of the glyph batch");
  ExpectNear(At(kSize * 3 / 4, 8), {0, 0, 255}, 0, "uncovered half of the glyph batch");
  render->SetCanvasDrawList(nullptr);
}

TEST_F(GLRenderTest, TexturesUploadOnlyWhenTheirVersionChanges) {
  FrontCamera(kBlack);
  auto tex = std::make_shared<Texture>(1, 1);
  tex->SetPixel(0, 0, 0, 255, 0, 255);
  MaterialPtr m = Material::Create("Unlit");
  m->SetMainTexture(tex);
  test::AddMesh(Mesh::Box(), m, {0, 0, 0}, glm::vec3(2.0f));
  Shoot();
  const int uploads = platform->device().stats().textureUploads;
  ExpectNear(At(kSize / 2, kSize / 2), {0, 255, 0}, 0, "texture colour");
  Shoot();
  Shoot();
  EXPECT_EQ(platform->device().stats().textureUploads, uploads);
  tex->SetPixel(0, 0, 255, 0, 255, 255);
  tex->MarkChanged();
  Shoot();
  EXPECT_EQ(platform->device().stats().textureUploads, uploads + 1);
  ExpectNear(At(kSize / 2, kSize / 2), {255, 0, 255}, 0, "changed texture colour");

  // New pixels of another size moved in: the same device copy, uploaded again.
  const std::uint32_t handle = tex->deviceHandle;
  Texture bigger(2, 2);
  for (int k = 0; k < 4; ++k) bigger.SetPixel(k % 2, k / 2, 0, 0, 255, 255);
  *tex = std::move(bigger);
  Shoot();
  EXPECT_EQ(tex->deviceHandle, handle);
  EXPECT_EQ(platform->device().stats().textureUploads, uploads + 2);
  ExpectNear(At(kSize / 2, kSize / 2), {0, 0, 255}, 0, "moved-in texture colour");
}

// A texture that changes while frames are queued (the glyph atlas) sends
// only its changed texels, to a copy of its own, and every frame shows all
// the changes so far.
TEST_F(GLRenderTest, StreamingTextureSendsOnlyChangedTexelsAndShowsEveryChange) {
  constexpr int kTexels = 16;
  auto tex = std::make_shared<Texture>(kTexels, 1);
  for (int x = 0; x < kTexels; ++x) tex->SetPixel(x, 0, 0, 0, 255, 255);
  tex->filter = Texture::Filter::Nearest;
  tex->streaming = true;
  CanvasDrawList list;
  CoverFrame(list, tex.get(), 255, 255, 255);
  FrontCamera(kBlack);
  Shoot();
  for (int k = 0; k < kTexels; ++k) {
    tex->SetPixel(k, 0, 255, 0, 0, 255);
    tex->MarkChanged(k, 0, 1, 1);
    const long long before = platform->device().stats().uploadedTexels;
    Shoot();
    const long long sent = platform->device().stats().uploadedTexels - before;
    // Past the first copies' whole images, a copy gets the changes of the
    // frames it missed: this one and the two before.
    if (k >= 3) {
      EXPECT_LE(sent, 3) << "frame " << k;
    }
    for (int x = 0; x < kTexels; ++x) {
      const int px = x * kSize / kTexels + kSize / (2 * kTexels);
      ExpectNear(At(px, kSize / 2), x <= k ? test::Rgb{255, 0, 0} : test::Rgb{0, 0, 255}, 0, "texel");
    }
    if (HasFailure()) break;
  }
  render->SetCanvasDrawList(nullptr);
}

// A coverage texture holds one byte a texel and reads as white with that
// alpha, whole and after partial updates of its middle row, streaming or
// not.
TEST_F(GLRenderTest, CoverageTextureReadsAsWhiteWithItsAlpha) {
  constexpr int kTexels = 8, kRows = 3;
  FrontCamera(kBlue);
  for (const bool streaming : {false, true}) {
    SCOPED_TRACE(streaming ? "streaming" : "static");
    auto tex = std::make_shared<Texture>(kTexels, kRows, Texture::Format::Coverage);
    ASSERT_EQ(tex->pixels().size(), static_cast<std::size_t>(kTexels * kRows));
    for (int y = 0; y < kRows; ++y)
      for (int x = 0; x < kTexels; ++x) tex->SetPixel(x, y, 0, 0, 0, x == 0 ? 128 : 0);
    tex->filter = Texture::Filter::Nearest;
    tex->streaming = streaming;
    CanvasDrawList list;
    CoverFrame(list, tex.get(), 0, 255, 0);
    for (int k = 1; k < kTexels; ++k) {
      tex->SetPixel(k, 1, 0, 0, 0, 255);
      tex->MarkChanged(k, 1, 1, 1);
      Shoot();
      ExpectNear(At(kSize / (2 * kTexels), kSize / 2), {0, 128, 127}, 2, "half coverage");
      for (int x = 1; x < kTexels; ++x) {
        const int px = x * kSize / kTexels + kSize / (2 * kTexels);
        ExpectNear(At(px, kSize / 2), x <= k ? test::Rgb{0, 255, 0} : test::Rgb{0, 0, 255}, 0, "texel");
      }
      if (HasFailure()) break;
    }
    render->SetCanvasDrawList(nullptr);
  }
}

// Mipmaps come from the CPU: a fine checker seen from afar is its mean.
TEST_F(GLRenderTest, MipmappedTextureShowsItsMeanFromAfar) {
  constexpr int kTexels = 64;
  auto tex = std::make_shared<Texture>(kTexels, kTexels);
  for (int y = 0; y < kTexels; ++y)
    for (int x = 0; x < kTexels; ++x) {
      const std::uint8_t v = (x + y) % 2 == 0 ? 255 : 0;
      tex->SetPixel(x, y, v, v, v, 255);
    }
  tex->mipmaps = true;
  MaterialPtr m = Material::Create("Unlit");
  m->SetMainTexture(tex);
  FrontCamera(kBlack);
  // About 10 pixels across for 64 texels.
  test::AddMesh(Mesh::Quad(), m, {0, 0, 0}, glm::vec3(0.45f));
  Shoot();
  ExpectNear(At(kSize / 2, kSize / 2), {128, 128, 128}, 6, "checker mean");
}

// The tiles keyword draws, from three colours, what the tile texture of the
// same layout shows: checker parity, orientation and grout all match.
TEST_F(GLRenderTest, TilesKeywordDrawsTheTileTextureFromItsColours) {
  const glm::vec3 tile{0.9f, 0.3f, 0.2f}, alt{0.2f, 0.8f, 0.4f}, grout{0.1f, 0.1f, 0.6f};
  constexpr int kTexels = 128, kTile = kTexels / 2;
  auto tex = std::make_shared<Texture>(kTexels, kTexels);
  for (int y = 0; y < kTexels; ++y)
    for (int x = 0; x < kTexels; ++x) {
      const int lx = x % kTile, ly = y % kTile;
      glm::vec3 c = (x / kTile + y / kTile) % 2 == 0 ? tile : alt;
      const int edge = std::min(std::min(lx, kTile - 1 - lx), std::min(ly, kTile - 1 - ly));
      if (edge < 1)
        c = grout;
      else if (edge < 4)
        c = glm::mix(c, glm::vec3(1.0f), 0.12f);
      auto ch = [](float f) { return static_cast<std::uint8_t>(std::lround(f * 255.0f)); };
      tex->SetPixel(x, y, ch(c.r), ch(c.g), ch(c.b), 255);
    }
  tex->filter = Texture::Filter::Nearest;
  tex->mipmaps = false;
  MaterialPtr textured = Material::Create("Lit");
  textured->SetMainTexture(tex);
  MaterialPtr tiles = Material::Create("Lit");
  tiles->EnableKeyword("_TILES_ON");
  tiles->SetColor("_TileColor", glm::vec4(tile, 1.0f));
  tiles->SetColor("_TileAltColor", glm::vec4(alt, 1.0f));
  tiles->SetColor("_GroutColor", glm::vec4(grout, 1.0f));
  FrontCamera(kBlack);
  // Four tiles meet in the middle of the picture, 2 px of grout between them.
  auto& quad = test::AddMesh(Mesh::Quad(), textured, {0, 0, 0}, glm::vec3(12.0f));
  Shoot();
  const std::vector<std::uint8_t> want = rgb;
  quad.SetSharedMaterial(tiles);
  Shoot();
  int differing = 0, groutish = 0;
  for (std::size_t i = 0; i < rgb.size(); i += 3) {
    bool off = false;
    for (std::size_t k = 0; k < 3; ++k) off = off || std::abs(rgb[i + k] - want[i + k]) > 12;
    differing += off;
    groutish += rgb[i + 2] > rgb[i] && rgb[i + 2] > rgb[i + 1];
  }
  EXPECT_LT(differing, static_cast<int>(rgb.size() / 3 / 20)) << "only pixels on a line's edge differ";
  EXPECT_GT(groutish, kSize) << "the grout lines show";
}

TEST_F(GLRenderTest, InstancedBoxesAllAppear) {
  test::AddCamera({0, 10, -1}, {0, 0, 0}, kBlack);
  MaterialPtr shared = Material::Create("Unlit", {1, 1, 0, 1});
  for (int i = 0; i < 25; ++i)
    test::AddMesh(Mesh::Box(), shared, {(i % 5 - 2) * 1.5f, 0, (i / 5 - 2) * 1.5f}, glm::vec3(0.5f));
  Shoot();
  EXPECT_EQ(render->stats().opaqueBatches, 1);
  for (int i = 0; i < 25; ++i) {
    const glm::vec3 p = Camera::main()->WorldToScreenPoint({(i % 5 - 2) * 1.5f, 0.25f, (i / 5 - 2) * 1.5f});
    ExpectNear(At(static_cast<int>(p.x), static_cast<int>(p.y)), {255, 255, 0}, 0, "box");
  }
}

TEST_F(GLRenderTest, TextMeshShowsGlyphsInItsColour) {
  if (!Font::Default().valid()) GTEST_SKIP() << "no font on this machine";
  FrontCamera(kBlack);
  auto& text = CreateGameObject("label").AddComponent<TextMesh>("WWW");
  text.color = {1, 1, 0, 1};
  text.characterSize = 1.0f;
  Shoot();
  int lit = 0, left = 0;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x)
      if (const test::Rgb p = At(x, y); p.r > 128 && p.g > 128 && p.b < 30) {
        ++lit;
        left += x < kSize / 2;
      }
  EXPECT_GT(lit, 100);
  EXPECT_NEAR(left, lit / 2, lit / 5) << "centred on its anchor";
}

TEST_F(GLRenderTest, CaptureRoundTripsThroughAPng) {
  FrontCamera(kBlue);
  test::AddMesh(Mesh::Sphere(), Material::Create("Lit", {1, 0.5f, 0.2f, 1}), {0, 0, 0}, glm::vec3(2.0f));
  Shoot();
  const std::string path = (world->dataDir() / "frame.png").string();
  ASSERT_TRUE(render->SavePng(path));
  int w = 0, h = 0, n = 0;
  stbi_uc* data = stbi_load(path.c_str(), &w, &h, &n, 3);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(w, kSize);
  EXPECT_EQ(h, kSize);
  const std::vector<std::uint8_t> loaded(data, data + static_cast<std::size_t>(w) * h * 3);
  stbi_image_free(data);
  EXPECT_EQ(loaded, rgb);
  EXPECT_FALSE(render->SavePng((world->dataDir() / "no-such-dir" / "x.png").string()));
  EXPECT_TRUE(world->LogContains("x.png"));
}

}  // namespace
}  // namespace tr
