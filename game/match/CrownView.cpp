#include "game/match/CrownView.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

void CrownView::LateUpdate() {
  if (target) transform().SetPosition(target->position());
}

namespace {

constexpr float kHeight = 2.7f;  // above the target: over a shopper's head
constexpr float kBandRadius = 0.42f;
constexpr float kBandHeight = 0.26f;
constexpr int kPoints = 5;

tr::GameObject& Part(tr::Transform& parent, const char* name, const tr::MeshPtr& mesh, const tr::MaterialPtr& material,
                     const glm::vec3& position, const glm::vec3& scale) {
  tr::GameObject& part = tr::CreateGameObject(name, &parent);
  part.transform().SetLocalPosition(position);
  part.transform().SetLocalScale(scale);
  part.AddComponent<tr::MeshRenderer>(mesh, material);
  return part;
}

void BuildCrown(tr::GameObject& root) {
  root.AddComponent<CrownView>();
  tr::GameObject& visual = tr::CreateGameObject("Visual", &root.transform());
  visual.transform().SetLocalPosition(glm::vec3(0.0f, kHeight, 0.0f));
  visual.transform().SetLocalScale(glm::vec3(0.75f));
  tr::Transform& v = visual.transform();

  const tr::MaterialPtr gold = tr::Material::Create("Lit", glm::vec4(1.0f, 0.78f, 0.12f, 1.0f));
  const tr::MaterialPtr ruby = tr::Material::Create("Lit", glm::vec4(0.85f, 0.08f, 0.2f, 1.0f));
  const tr::MaterialPtr pearl = tr::Material::Create("Lit", glm::vec4(1.0f, 0.97f, 0.88f, 1.0f));

  Part(v, "Band", tr::Mesh::Cylinder(), gold, glm::vec3(0.0f),
       glm::vec3(2.0f * kBandRadius, kBandHeight, 2.0f * kBandRadius));
  for (int i = 0; i < kPoints; ++i) {
    const float a = glm::two_pi<float>() * static_cast<float>(i) / kPoints;
    const glm::vec3 rim(std::sin(a) * kBandRadius * 0.92f, 0.0f, std::cos(a) * kBandRadius * 0.92f);
    Part(v, "Point", tr::Mesh::Cone(), gold, rim + glm::vec3(0.0f, kBandHeight * 0.5f + 0.16f, 0.0f),
         glm::vec3(0.24f, 0.32f, 0.24f));
    Part(v, "Tip", tr::Mesh::Sphere(), pearl, rim + glm::vec3(0.0f, kBandHeight * 0.5f + 0.34f, 0.0f),
         glm::vec3(0.09f));
  }
  // Jewels on the band, facing every way the camera may look from.
  for (int i = 0; i < 3; ++i) {
    const float a = glm::two_pi<float>() * (static_cast<float>(i) + 0.5f) / 3.0f;
    const glm::vec3 face(std::sin(a) * kBandRadius, 0.0f, std::cos(a) * kBandRadius);
    Part(v, "Jewel", tr::Mesh::Sphere(), ruby, face, glm::vec3(0.13f));
  }
  root.SetActive(false);
}

}  // namespace

tr::Template MakeCrownTemplate() { return tr::Template{"Crown", BuildCrown}; }
