#include "game/utilities/Motion.h"

#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace {
constexpr glm::vec3 kAxisX{1.0f, 0.0f, 0.0f};
constexpr glm::vec3 kAxisY{0.0f, 1.0f, 0.0f};
constexpr glm::vec3 kAxisZ{0.0f, 0.0f, 1.0f};
// Shorter displacements have no direction.
constexpr float kMinMove = 1e-5f;
}  // namespace

// --- XMove -------------------------------------------------------------------

void XMove::Start() {
  if (randomDirection) moveDirection = tr::Random::Range(0, 5) == 0 ? -1 : 1;
}

void XMove::Update() {
  if (!(moveDuration > 0.0f)) return;
  tr::Transform& t = transform();
  glm::vec3 p = t.localPosition();
  p.x += static_cast<float>(moveDirection) * tr::Time::deltaTime / moveDuration;
  t.SetLocalPosition(p);
  if (p.x >= maxX) moveDirection = -1;
  // Second, so it wins when the range is empty or inverted.
  if (p.x <= minX) moveDirection = 1;
}

// --- rotations ---------------------------------------------------------------

void XRotation::Update() { transform().Rotate(kAxisX, rotationSpeed * tr::Time::deltaTime, tr::Space::Self); }

void YRotation::Update() { transform().Rotate(kAxisY, rotationSpeed * tr::Time::deltaTime, tr::Space::Self); }

void ZRotation::Update() {
  transform().Rotate(kAxisZ, rotationSpeed * tr::Time::deltaTime, isSelf ? tr::Space::Self : tr::Space::World);
}

void SimpleRotation::Update() {
  transform().Rotate(kAxisZ, rotationSpeed * tr::Time::deltaTime, tr::Space::Self);
}

// --- Billboard ---------------------------------------------------------------

void Billboard::LateUpdate() {
  const tr::Ref<tr::Camera> cam = tr::Camera::main();
  if (!cam) return;
  tr::Transform& t = transform();
  // The readable side of a label faces -z: look away from the camera, along
  // the line from the camera through the label, with world up kept up.
  const glm::vec3 away = t.position() - cam->transform().position();
  t.LookAt(t.position() + away, kAxisY);
}

// --- KinematicVelocity -------------------------------------------------------

void KinematicVelocity::Start() {
  oldpos = transform().position();
  newpos = oldpos;
}

void KinematicVelocity::LateUpdate() {
  newpos = transform().position();
  // Dividing by the frame time changes the length only, so the direction is
  // taken straight from the displacement (also in a frame of zero time).
  const glm::vec3 moved = newpos - oldpos;
  const float length = glm::length(moved);
  velocity = length > kMinMove ? moved / length : glm::vec3(0.0f);
  oldpos = newpos;
}

// --- MeshCombine -------------------------------------------------------------

void MeshCombine::Start() {
  std::vector<tr::MeshRenderer*> holders;
  gameObject().GetComponentsInChildren(holders);
  tr::Log::Line("Total mesh found {}", holders.size());

  tr::MeshRenderer* own = GetComponent<tr::MeshRenderer>();
  const glm::mat4 toLocal = transform().worldToLocalMatrix();
  std::vector<tr::MeshPtr> keep;  // holds the parts alive while they are merged
  std::vector<tr::MeshInstance> parts;
  tr::MaterialPtr firstMaterial;
  keep.reserve(holders.size());
  parts.reserve(holders.size());
  for (tr::MeshRenderer* h : holders) {
    if (!firstMaterial) firstMaterial = h->sharedMaterial();
    if (h->mesh()) {
      keep.push_back(h->mesh());
      parts.push_back({h->mesh().get(), h == own ? glm::mat4(1.0f) : toLocal * h->transform().localToWorldMatrix()});
    }
  }
  // Descendants go dark; this object stays on and shows the merged mesh.
  for (tr::MeshRenderer* h : holders)
    if (h != own) h->gameObject().SetActive(false);
  if (own == nullptr) {
    own = &gameObject().AddComponent<tr::MeshRenderer>();
    own->SetSharedMaterial(firstMaterial);
  }
  own->SetMesh(tr::Mesh::Combine(parts));
}
