#include "game/match/CameraController.h"

#include <cmath>

#include <glm/common.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace {
constexpr float kReferenceFrame = 1.0f / 60.0f;
}

void CameraController::Awake() { TakeCamera(); }

bool CameraController::TakeCamera() {
  if (camera_) return true;
  tr::Ref<tr::Camera> cam = tr::Camera::main();
  if (!cam) return false;
  mainCam = cam;
  camera_ = cam;
  localCameraPosition_ = cam->transform().localPosition();
  return true;
}

void CameraController::LateUpdate() {
  if (!target || !cameraParent) return;
  cameraParent->SetPosition(target->position());
  if (!TakeCamera()) return;
  const float scale = target->localScale().x;
  const glm::vec3 wanted(localCameraPosition_.x, localCameraPosition_.y * scale, localCameraPosition_.z * scale);
  const float frames = tr::Time::deltaTime / kReferenceFrame;
  const float blend = 1.0f - std::pow(1.0f - kBlendPerFrame, frames);
  tr::Transform& cam = camera_->transform();
  cam.SetLocalPosition(glm::mix(cam.localPosition(), wanted, blend));
}
