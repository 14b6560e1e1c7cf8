#pragma once
// Scene-wide lighting and shadow settings, process-wide like Time and
// Screen. Colours are sRGB in 0..1.
#include <glm/glm.hpp>

namespace tr {

struct RenderSettings {
  // Multiplies the surface colour everywhere (linear), on top of the light.
  static inline glm::vec3 ambientLight{0.45f, 0.45f, 0.47f};
  // Used when the scene has no enabled Light: a warm key light from above,
  // slightly in front of a camera looking along +z.
  static inline glm::vec3 defaultLightDirection = glm::normalize(glm::vec3(-0.35f, -1.0f, 0.55f));
  static inline glm::vec3 defaultLightColor{1.0f, 0.95f, 0.86f};
  static inline float defaultLightIntensity = 0.65f;
  // Blob shadows lie on this floor height, with this darkness (0..1).
  static inline float blobShadowFloorY = 0.0f;
  static inline float blobShadowStrength = 0.5f;
  // Clear colour when no camera renders.
  static inline glm::vec4 fallbackClearColor{0.0f, 0.0f, 0.0f, 1.0f};
  // Set by the platform when frames take the software path: scenes build
  // their lighter meshes.
  static inline bool lowDetail = false;

  static void Reset() {
    ambientLight = {0.45f, 0.45f, 0.47f};
    defaultLightDirection = glm::normalize(glm::vec3(-0.35f, -1.0f, 0.55f));
    defaultLightColor = {1.0f, 0.95f, 0.86f};
    defaultLightIntensity = 0.65f;
    blobShadowFloorY = 0.0f;
    blobShadowStrength = 0.5f;
    fallbackClearColor = {0.0f, 0.0f, 0.0f, 1.0f};
    lowDetail = false;
  }
};

}  // namespace tr
