/*
 * Keeps the camera with its target and thins out whatever blocks the view of it. LateUpdate first
 * moves cameraParent onto the target, then eases the camera's local offset, and last runs
 * FadeOccluders, whose sight lines need both new positions. The fade records are built at the
 * first follow and hold the original materials beside their blended copies; SetFade switches
 * between the two. TakeCamera may succeed in Awake or in a later frame, and until it does just the
 * parent moves.
 */
#include "game/match/CameraController.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include <glm/common.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/Platform.h"
#include "engine/render/Bounds.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/render/TextMesh.h"

namespace {
constexpr float kReferenceFrame = 1.0f / 60.0f;
// Heights on the shopper the camera must see: the trolley and the head.
constexpr float kSightHeights[] = {0.5f, 1.5f};

// Whether the segment from `a` to `b` passes through `box` (slab test).
bool SegmentHitsBox(const glm::vec3& a, const glm::vec3& b, const tr::Bounds& box) {
  // t runs from 0 at `a` to 1 at `b`, and each axis narrows the stretch lying inside the box.
  // Going from x 0 to 10 through a box at x 4 to 6 leaves 0.4 to 0.6; if another axis is entered
  // at 0.7, the stretch is empty and the box is missed.
  const glm::vec3 d = b - a, lo = box.min(), hi = box.max();
  float t0 = 0.0f, t1 = 1.0f;
  for (int i = 0; i < 3; ++i) {
    // Nearly parallel to this pair of faces: dividing would blow up, so the start point alone
    // decides whether the segment lies between them.
    if (std::abs(d[i]) < 1e-6f) {
      if (a[i] < lo[i] || a[i] > hi[i]) return false;
      continue;
    }
    float tn = (lo[i] - a[i]) / d[i], tf = (hi[i] - a[i]) / d[i];
    if (tn > tf) std::swap(tn, tf);
    t0 = std::max(t0, tn);
    t1 = std::min(t1, tf);
    if (t0 > t1) return false;
  }
  return true;
}
// A blended copy of `shared` that leaves the depth buffer to what is behind
// it. Made for every occluder's mesh at the first follow, so fading in a
// match allocates nothing.
tr::MaterialPtr FadedCopy(const tr::MaterialPtr& shared) {
  // The copy has its own colour, so fading one occluder leaves other users of the shared material
  // untouched. A renderer without a material gets a new one to fade.
  tr::MaterialPtr copy = shared ? std::make_shared<tr::Material>(*shared) : tr::Material::Create("Lit");
  copy->renderQueue = tr::RenderQueue::Transparent;
  copy->SetInt("_SrcBlend", 5);
  copy->SetInt("_DstBlend", 10);
  copy->SetInt("_ZWrite", 0);
  return copy;
}
}  // namespace

void CameraController::Awake() { TakeCamera(); }

bool CameraController::TakeCamera() {
  if (camera_) return true;
  tr::Ref<tr::Camera> cam = tr::Camera::main();
  if (!cam) return false;
  mainCam = cam;
  camera_ = cam;
  // Taken once, before any easing, as the offset to return to. Reading it again later would turn a
  // half-eased position into the new goal.
  localCameraPosition_ = cam->transform().localPosition();
  return true;
}

void CameraController::LateUpdate() {
  if (!target || !cameraParent) return;
  cameraParent->SetPosition(target->position());
  if (!TakeCamera()) return;
  // The x scale stands for the target's whole size. At scale 1.5 an offset of (0, 4, -6) becomes
  // (0, 6, -9), higher and further back, while the sideways part stays as it is.
  const float scale = target->localScale().x;
  const glm::vec3 wanted(localCameraPosition_.x, localCameraPosition_.y * scale, localCameraPosition_.z * scale);
  const float frames = tr::Time::deltaTime / kReferenceFrame;
  // Makes the easing independent of frame rate. If the share per frame were 0.1, a frame of 1/30 s
  // would count as two and blend 1 - 0.9 * 0.9 = 0.19.
  const float blend = 1.0f - std::pow(1.0f - kBlendPerFrame, frames);
  tr::Transform& cam = camera_->transform();
  cam.SetLocalPosition(glm::mix(cam.localPosition(), wanted, blend));
  // The fade only changes how the store is drawn: a run without graphics
  // (--no-render) has nothing to fade for.
  const tr::Platform* platform = tr::Platform::Current();
  if (platform == nullptr || platform->hasGL()) FadeOccluders();
}

float CameraController::FadeOf(const tr::GameObject& occluder) const {
  for (const Fade& f : fades_)
    if (f.root.get() == &occluder) return f.alpha;
  // Also the answer for an object that is not an occluder, and before the first follow has built
  // the records.
  return 1.0f;
}

void CameraController::FadeOccluders() {
  // Runs once, so later changes to `occluders` have no effect. The lists in a record are parallel:
  // index i names one renderer, its shared material and its copy.
  if (!fadesMade_) {
    fadesMade_ = true;
    std::vector<tr::MeshRenderer*> meshes;
    std::vector<tr::TextMesh*> labels;
    for (const tr::Ref<tr::GameObject>& root : occluders) {
      if (!root) continue;
      Fade f;
      f.root = root;
      meshes.clear();
      labels.clear();
      root->GetComponentsInChildren(meshes, true);
      root->GetComponentsInChildren(labels, true);
      for (tr::MeshRenderer* r : meshes) {
        f.meshes.emplace_back(r);
        f.shared.push_back(r->sharedMaterial());
        f.faded.push_back(FadedCopy(r->sharedMaterial()));
      }
      for (tr::TextMesh* t : labels) {
        f.labels.emplace_back(t);
        f.labelAlpha.push_back(t->GetAlpha());
      }
      fades_.push_back(std::move(f));
    }
  }
  if (fades_.empty()) return;
  const glm::vec3 eye = camera_->transform().position();
  const glm::vec3 at = target->position();
  // Sized so the full way between opaque and kFadedAlpha takes kFadeSeconds, whatever the frame
  // rate.
  const float step = tr::Time::deltaTime / kFadeSeconds * (1.0f - kFadedAlpha);
  for (Fade& f : fades_) {
    if (!f.root) continue;
    bool inTheWay = false;
    if (f.root->activeInHierarchy())
      for (const tr::Ref<tr::MeshRenderer>& r : f.meshes) {
        if (!r || !r->mesh() || !r->gameObject().activeInHierarchy()) continue;
        const tr::Bounds box = r->bounds();
        for (float h : kSightHeights)
          inTheWay = inTheWay || SegmentHitsBox(eye, at + glm::vec3(0.0f, h, 0.0f), box);
        if (inTheWay) break;
      }
    const float wanted = inTheWay ? kFadedAlpha : 1.0f;
    // Exact comparison works because the min and max below land precisely on `wanted`; a settled
    // occluder then costs no material changes.
    if (f.alpha == wanted) continue;
    SetFade(f, f.alpha < wanted ? std::min(wanted, f.alpha + step) : std::max(wanted, f.alpha - step));
  }
}

void CameraController::SetFade(Fade& f, float alpha) {
  f.alpha = alpha;
  const bool clear = alpha >= 1.0f;
  for (std::size_t i = 0; i < f.meshes.size(); ++i) {
    tr::MeshRenderer* r = f.meshes[i].get();
    if (r == nullptr) continue;
    if (clear) {
      // Back to the shared material: drawn opaque and instanced again.
      r->SetSharedMaterial(f.shared[i]);
      continue;
    }
    const tr::MaterialPtr& copy = f.faded[i];
    if (r->sharedMaterial() != copy) r->SetSharedMaterial(copy);
    glm::vec4 colour = copy->color();
    // Worked out from the shared material's alpha, not the copy's last one, so repeated steps
    // don't compound: 0.8 at a fade of 0.5 gives 0.4.
    colour.a = (f.shared[i] ? f.shared[i]->color().a : 1.0f) * alpha;
    copy->SetColor(colour);
  }
  // Labels keep their material and scale their recorded alpha, so a fade of 1 restores the
  // original value.
  for (std::size_t i = 0; i < f.labels.size(); ++i)
    if (tr::TextMesh* t = f.labels[i].get()) t->SetAlpha(f.labelAlpha[i] * alpha);
}
