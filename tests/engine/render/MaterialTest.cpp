// Materials: property lookup through shader defaults, keywords, render
// queues, per-renderer copies, alpha, and shader source composition.
#include <gtest/gtest.h>

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "tests/support/TestWorld.h"

namespace tr {
namespace {

// Checks what materials hold and how renderers share them. A material answers from its own values
// first and then from its shader's defaults, and a number set as float can be read as int and the
// other way round. A renderer uses the shared material until material() is first called, then a
// copy of its own, so recolouring one object leaves the others alone.
TEST(MaterialTest, ValuesFallBackToShaderDefaultsAndIntsReadFloats) {
  MaterialPtr m = Material::Create("Lit");
  EXPECT_EQ(m->GetInt("_SrcBlend"), 1);
  EXPECT_EQ(m->GetInt("_DstBlend"), 0);
  EXPECT_EQ(m->GetInt("_ZWrite"), 1);
  EXPECT_EQ(m->GetColor("_Color"), glm::vec4(1.0f));
  EXPECT_FALSE(m->HasProperty("_Nothing"));
  EXPECT_EQ(m->GetFloat("_Nothing"), 0.0f);
  EXPECT_EQ(m->GetTexture("_MainTex"), nullptr);

  m->SetFloat("_ZWrite", 0.0f);
  EXPECT_EQ(m->GetInt("_ZWrite"), 0);
  m->SetInt("_Angle", 2);
  EXPECT_EQ(m->GetFloat("_Angle"), 2.0f);
  // The shader's defaults are untouched.
  EXPECT_EQ(Material::Create("Lit")->GetInt("_ZWrite"), 1);
}

TEST(MaterialTest, FadeSwitchLeavesTheValuesTheRendererReads) {
  MaterialPtr m = Material::Create("Lit", {0.2f, 0.6f, 0.9f, 1.0f});
  EXPECT_EQ(m->renderQueue, RenderQueue::Geometry);
  m->SetFloat("_Mode", 2);
  m->SetInt("_SrcBlend", 5);
  m->SetInt("_DstBlend", 10);
  m->SetInt("_ZWrite", 0);
  m->DisableKeyword("_ALPHATEST_ON");
  m->EnableKeyword("_ALPHABLEND_ON");
  // Turned on twice here and off once below: keywords are a set and not a count, so one
  // DisableKeyword is enough.
  m->EnableKeyword("_ALPHABLEND_ON");
  m->DisableKeyword("_ALPHAPREMULTIPLY_ON");
  m->renderQueue = 3000;
  EXPECT_EQ(m->GetFloat("_Mode"), 2.0f);
  EXPECT_EQ(m->GetInt("_SrcBlend"), 5);
  EXPECT_EQ(m->GetInt("_DstBlend"), 10);
  EXPECT_EQ(m->GetInt("_ZWrite"), 0);
  EXPECT_TRUE(m->IsKeywordEnabled("_ALPHABLEND_ON"));
  EXPECT_FALSE(m->IsKeywordEnabled("_ALPHATEST_ON"));
  EXPECT_TRUE(m->transparent());
  m->DisableKeyword("_ALPHABLEND_ON");
  EXPECT_FALSE(m->IsKeywordEnabled("_ALPHABLEND_ON"));
}

TEST(MaterialTest, ShadersSetTheStartingQueue) {
  EXPECT_EQ(Material::Create("Unlit")->renderQueue, RenderQueue::Geometry);
  EXPECT_EQ(Material::Create("Ring")->renderQueue, RenderQueue::Transparent);
  EXPECT_EQ(Material::Create("Sprite")->renderQueue, RenderQueue::Transparent);
  MaterialPtr m = Material::Create("Lit");
  // Changing the shader also moves the queue, from Lit's Geometry to Ring's Transparent.
  m->SetShader(Shader::Find("Ring"));
  EXPECT_EQ(m->renderQueue, RenderQueue::Transparent);
}

TEST(MaterialTest, UnknownShaderFallsBackToLitWithALogLine) {
  test::TestWorld world;
  MaterialPtr m = Material::Create("NoSuchShader");
  EXPECT_EQ(m->shader()->name(), "Lit");
  EXPECT_TRUE(world.LogContains("NoSuchShader"));
}

TEST(MaterialTest, ComposedSourcesStartWithTheVersionOfTheirGLFlavour) {
  const std::string desktop = Shader::Compose("void main() {}", false, true);
  const std::string es = Shader::Compose("void main() {}", true, true);
  // rfind from position 0 can match at the start alone, so this is a prefix check. GLSL allows
  // only blanks and comments ahead of #version.
  EXPECT_EQ(desktop.rfind("#version 330 core\n", 0), 0u);
  EXPECT_EQ(es.rfind("#version 300 es\n", 0), 0u);
  // GLSL ES has no default float precision in fragment shaders, so the source must state one.
  EXPECT_NE(es.find("precision highp float;"), std::string::npos);
  EXPECT_NE(es.find("void main() {}"), std::string::npos);
}

class RendererMaterialTest : public ::testing::Test {
 protected:
  test::TestWorld world;
};

TEST_F(RendererMaterialTest, MaterialCopiesOnFirstAccessAndKeepsTheCopy) {
  MaterialPtr shared = Material::Create("Lit", {1, 0, 0, 1});
  auto& a = CreateGameObject("a").AddComponent<MeshRenderer>(Mesh::Box(), shared);
  auto& b = CreateGameObject("b").AddComponent<MeshRenderer>(Mesh::Box(), shared);
  EXPECT_FALSE(a.hasOwnMaterial());
  // The first call makes the copy; later calls return the same one, and sharedMaterial() points to
  // it from then on.
  Material& own = a.material();
  EXPECT_NE(&own, shared.get());
  EXPECT_EQ(&a.material(), &own);
  EXPECT_EQ(a.sharedMaterial().get(), &own);
  // Writing to the copy leaves the shared material red, and b still holds that same pointer.
  own.SetColor({0, 1, 0, 1});
  EXPECT_EQ(shared->color(), glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(b.sharedMaterial(), shared);

  // Giving a shared material drops the copy, so the next material() call makes a new one.
  a.SetSharedMaterial(shared);
  EXPECT_FALSE(a.hasOwnMaterial());
  EXPECT_NE(&a.material(), shared.get());
}

TEST_F(RendererMaterialTest, AlphaOfRenderersFollowsTheirColour) {
  MaterialPtr shared = Material::Create("Lit", {1, 1, 1, 1});
  auto& obj = CreateGameObject("product");
  auto& r = obj.AddComponent<MeshRenderer>(Mesh::Box(), shared);
  // Setting alpha through the interface also goes to the renderer's own copy: r gets 0.25 while
  // the shared material keeps 1.
  HasAlpha& alpha = r;
  EXPECT_EQ(alpha.GetAlpha(), 1.0f);
  alpha.SetAlpha(0.25f);
  EXPECT_EQ(r.material().color().a, 0.25f);
  EXPECT_EQ(shared->color().a, 1.0f);

  auto& sprite = CreateGameObject("s").AddComponent<SpriteRenderer>();
  // For a sprite the alpha is simply the a of its color field.
  static_cast<HasAlpha&>(sprite).SetAlpha(0.5f);
  EXPECT_EQ(sprite.color.a, 0.5f);
  auto& text = CreateGameObject("t").AddComponent<TextMesh>("hi");
  static_cast<HasAlpha&>(text).SetAlpha(0.3f);
  EXPECT_FLOAT_EQ(text.GetAlpha(), 0.3f);
}

TEST_F(RendererMaterialTest, BoundsFollowTheTransform) {
  auto& obj = CreateGameObject("shelf product");
  auto& r = obj.AddComponent<MeshRenderer>(Mesh::Box(), Material::Create("Lit"));
  obj.transform().SetPosition({3, 1, -2});
  obj.transform().SetLocalScale({2, 0.5f, 1});
  // Bounds are aligned to the world axes. The unit box is scaled to 2 x 0.5 x 1, and the quarter
  // turn about y swaps x and z to give 1 x 0.5 x 2, while the centre stays at the position.
  obj.transform().SetEulerAngles({0, 90, 0});
  const Bounds b = r.bounds();
  EXPECT_NEAR(b.center.x, 3.0f, 1e-5f);
  EXPECT_NEAR(b.center.y, 1.0f, 1e-5f);
  EXPECT_NEAR(b.center.z, -2.0f, 1e-5f);
  // Turned a quarter: the 2-unit side now lies along z.
  EXPECT_NEAR(b.size().x, 1.0f, 1e-4f);
  EXPECT_NEAR(b.size().y, 0.5f, 1e-4f);
  EXPECT_NEAR(b.size().z, 2.0f, 1e-4f);
}

}  // namespace
}  // namespace tr
