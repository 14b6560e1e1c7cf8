#pragma once
// Camera: a perspective view from its transform, looking along +z with +y
// up. Screen points are drawable pixels with the origin at the top left
// (+y down), like Input's pointer.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/render/Bounds.h"

namespace tr {

class Camera : public Component {
 public:
  Camera();
  ~Camera() override;

  float fieldOfView = 60.0f;  // vertical, degrees, (0, 180)
  float nearClipPlane = 0.3f;
  float farClipPlane = 500.0f;
  glm::vec4 backgroundColor{0.55f, 0.72f, 0.86f, 1.0f};  // sRGB

  // The camera the scene renders through: the one set with SetMain while it
  // is enabled on an active object, else the first such camera tagged
  // "MainCamera"; empty when there is none.
  [[nodiscard]] static Ref<Camera> main();
  static void SetMain(Camera* camera);

  // Width over height of the drawable surface (Screen).
  [[nodiscard]] static float aspect();
  [[nodiscard]] glm::mat4 viewMatrix() const;
  [[nodiscard]] glm::mat4 projectionMatrix() const;
  [[nodiscard]] glm::mat4 viewProjectionMatrix() const { return projectionMatrix() * viewMatrix(); }

  // x, y: pixels of the drawable surface; z: distance in front of the
  // camera along its forward, in world units (negative behind it).
  [[nodiscard]] glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
  // From the near plane through the pixel.
  [[nodiscard]] Ray ScreenPointToRay(const glm::vec2& pixel) const;
  // The world point at pixel (x, y) and distance z in front of the camera.
  [[nodiscard]] glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
};

}  // namespace tr
