/*
 * Builds view, projection and picking rays from the transform and Screen on every call, with
 * nothing cached, so a moved camera or resized surface counts at once. Live cameras register
 * themselves in a shared list, which main() searches when no usable camera was set. Projecting and
 * unprojecting go through the same combined matrix, and both flip y between clip space and pixels.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"

namespace tr {
namespace {
// Creation order, so "the first tagged camera" is stable.
std::vector<Camera*>& Cameras() {
  // Created on first use, so a camera constructed during static initialisation still finds it.
  static std::vector<Camera*> list;
  return list;
}
Ref<Camera> g_main;
}  // namespace

Camera::Camera() { Cameras().push_back(this); }
Camera::~Camera() { std::erase(Cameras(), this); }

Ref<Camera> Camera::main() {
  // A disabled choice is passed over but not forgotten; once enabled again it takes precedence
  // over tagged cameras.
  if (Camera* c = g_main.get(); c != nullptr && c->isActiveAndEnabled()) return c;
  for (Camera* c : Cameras())
    if (c->isActiveAndEnabled() && c->gameObject().CompareTag("MainCamera")) return c;
  return {};
}

void Camera::SetMain(Camera* camera) { g_main = camera; }

float Camera::aspect() {
  return Screen::height > 0 ? static_cast<float>(Screen::width) / static_cast<float>(Screen::height) : 1.0f;
}

glm::mat4 Camera::viewMatrix() const {
  const Transform& t = transform();
  const glm::vec3 p = t.position();
  return glm::lookAt(p, p + t.forward(), t.up());
}

glm::mat4 Camera::projectionMatrix() const {
  // At 0 or 180 degrees the tangent in the projection degenerates.
  const float fov = glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f));
  const float n = std::max(nearClipPlane, 1e-4f);
  // Far stays at least twice near, so the depth range cannot collapse or invert.
  return glm::perspective(fov, aspect(), n, std::max(farClipPlane, n * 2.0f));
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
  const glm::vec4 clip = viewProjectionMatrix() * glm::vec4(world, 1.0f);
  const float depth = glm::dot(world - transform().position(), transform().forward());
  // A point level with the camera has w near 0 and no pixel; only its depth is meaningful. Behind
  // the camera w is negative and x, y come out mirrored, so check z first.
  if (std::abs(clip.w) < 1e-8f) return {0.0f, 0.0f, depth};
  const glm::vec3 ndc = glm::vec3(clip) / clip.w;
  return {(ndc.x * 0.5f + 0.5f) * static_cast<float>(Screen::width),
          (0.5f - ndc.y * 0.5f) * static_cast<float>(Screen::height), depth};
}

Ray Camera::ScreenPointToRay(const glm::vec2& pixel) const {
  const glm::mat4 inv = glm::inverse(viewProjectionMatrix());
  const float x = pixel.x / static_cast<float>(std::max(Screen::width, 1)) * 2.0f - 1.0f;
  const float y = 1.0f - pixel.y / static_cast<float>(std::max(Screen::height, 1)) * 2.0f;
  glm::vec4 a = inv * glm::vec4(x, y, -1.0f, 1.0f);
  glm::vec4 b = inv * glm::vec4(x, y, 1.0f, 1.0f);
  a /= a.w;
  b /= b.w;
  return {glm::vec3(a), glm::normalize(glm::vec3(b - a))};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
  const Ray r = ScreenPointToRay(glm::vec2(screen));
  // The ray starts on the near plane; z is measured from the camera along forward.
  const glm::vec3 f = transform().forward();
  // The cosine between ray and forward turns depth into ray length: for z 10, start depth 0.3 and
  // cosine 0.8, the step is 9.7 / 0.8 = 12.125.
  const float along = glm::dot(r.direction, f);
  const float startDepth = glm::dot(r.origin - transform().position(), f);
  return r.origin + r.direction * ((screen.z - startDepth) / std::max(along, 1e-6f));
}

}  // namespace tr
