#pragma once
// The follow camera: after every update of the frame it puts the camera
// rig on the local shopper (position only; the rig keeps its rotation) and
// eases the camera, a child of the rig, into its viewing offset, which
// grows with the shopper's scale.
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace tr {
class Camera;
class Transform;
}  // namespace tr

class CameraController : public tr::Component {
 public:
  // The main camera, taken when a controller wakes (or, if there was none
  // yet, at its first follow).
  static inline tr::Ref<tr::Camera> mainCam;
  // The followed node: the local shopper. Scene data.
  tr::Ref<tr::Transform> target;
  // The rig, parent of the camera. Scene data.
  tr::Ref<tr::Transform> cameraParent;

  // Share of the way to the wanted offset the camera covers in one frame
  // of 1/60 s; other frame times cover the share that compounds to the
  // same speed, so the ease looks alike at every frame rate.
  static constexpr float kBlendPerFrame = 0.3f;

  // The camera's local offset inside the rig as found when it was taken.
  [[nodiscard]] const glm::vec3& localCameraPosition() const noexcept { return localCameraPosition_; }

 protected:
  void Awake() override;
  void LateUpdate() override;

 private:
  bool TakeCamera();

  glm::vec3 localCameraPosition_{0.0f};
  tr::Ref<tr::Camera> camera_;  // the camera this controller eases
};
