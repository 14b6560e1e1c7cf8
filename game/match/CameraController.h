#pragma once
// The follow camera: after every update of the frame it puts the camera
// rig on the local shopper (position only; the rig keeps its rotation) and
// eases the camera, a child of the rig, into its viewing offset, which
// grows with the shopper's scale. Whatever stands between the camera and
// the shopper (a wall, a shelf, a counter) fades while it is in the way, so
// the shopper is never hidden.
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace tr {
class Camera;
class GameObject;
class Material;
class MeshRenderer;
class TextMesh;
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

  // What may come between the camera and the shopper: each object fades
  // with its children's meshes and labels while any of those meshes crosses
  // a line from the camera to the shopper, and comes back once none does.
  // Scene data.
  std::vector<tr::Ref<tr::GameObject>> occluders;
  // How far an occluder fades, and the seconds a full fade (or return) takes.
  static constexpr float kFadedAlpha = 0.3f;
  static constexpr float kFadeSeconds = 0.2f;
  // The fade of one of `occluders`: 1 when it is not faded (also for an
  // object that is not listed).
  [[nodiscard]] float FadeOf(const tr::GameObject& occluder) const;

  // The camera's local offset inside the rig as found when it was taken.
  [[nodiscard]] const glm::vec3& localCameraPosition() const noexcept { return localCameraPosition_; }

 protected:
  void Awake() override;
  void LateUpdate() override;

 private:
  bool TakeCamera();
  void FadeOccluders();

  struct Fade {
    tr::Ref<tr::GameObject> root;
    std::vector<tr::Ref<tr::MeshRenderer>> meshes;
    // What each mesh draws with while not faded (instanced with its kind).
    std::vector<std::shared_ptr<tr::Material>> shared;
    // The blended copy each mesh draws with while faded.
    std::vector<std::shared_ptr<tr::Material>> faded;
    std::vector<tr::Ref<tr::TextMesh>> labels;
    std::vector<float> labelAlpha;  // each label's own alpha
    float alpha = 1.0f;
  };
  void SetFade(Fade& fade, float alpha);

  std::vector<Fade> fades_;  // made from occluders at the first follow
  bool fadesMade_ = false;
  glm::vec3 localCameraPosition_{0.0f};
  tr::Ref<tr::Camera> camera_;  // the camera this controller eases
};
