#pragma once
// Small visual feedback components: circular progress rings (shader and
// canvas) and a particle object that plays its systems together and
// switches itself off when they are done. They hold no game rules.
//
// Users: every shopper's floor ring is a BindCircleForShader (PlayerView
// drives it with the trolley's fill); the game-over page's win effect is a
// ParticleEffects. The canvas ring (Scrollbar with BindCircleForImage) is
// for the revive box's countdown (PopUp::reviveSliceImage), which no flow
// shows yet.
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace tr {
class Image;
class ParticleSystem;
class SpriteRenderer;
}  // namespace tr

// The ring picture's fill angle: -3.14 shows an empty ring, 3.14 a full one.
namespace RingAngle {
inline constexpr float EMPTY = -3.14f;
inline constexpr float FULL = 3.14f;
// The angle for a fill of `t` (clamped to 0..1), blended linearly.
[[nodiscard]] float ForFill(float t) noexcept;
}  // namespace RingAngle

// A value control from 0 to 1 on a canvas object: the part of a scrollbar
// that BindCircleForImage reads. The screen canvas has no scrollbar of its
// own, so this stands for one.
class Scrollbar : public tr::Component {
 public:
  float value = 0.0f;  // 0..1
};

// A canvas ring driven by the Scrollbar on the same object: the image is
// made a radial fill from the bottom; each frame its fill follows the value
// (never below 0.001, so a sliver always shows) and its colour runs from
// `start` (value 0) to `end` (value 1).
class BindCircleForImage : public tr::Component {
 public:
  tr::Ref<tr::Image> CircleImage;
  glm::vec4 start{1.0f};
  glm::vec4 end{1.0f};
  // The colour applied last.
  glm::vec4 current{1.0f};

  static constexpr float MIN_FILL = 0.001f;

  // The scrollbar on this object, or nullptr.
  [[nodiscard]] Scrollbar* scrollbar() const;

 protected:
  void Start() override;
  void Update() override;
};

// A ring sprite drawn by the ring shader, driven by fillAmount (0..1):
// "_Angle" gets RingAngle::ForFill(fillAmount) and "_Color" the blend of
// `start` and `end` at fillAmount, every frame and on Apply.
class BindCircleForShader : public tr::Component {
 public:
  glm::vec4 start{1.0f};
  glm::vec4 end{1.0f};
  // The ring; its material has the ring shader.
  tr::Ref<tr::SpriteRenderer> circle;
  float fillAmount = 0.0f;

  // Writes the angle and colour for fillAmount now, so a change shows in
  // the frame it is made.
  void Apply();

 protected:
  void Update() override { Apply(); }
};

// Several particle systems played together when the object is switched on;
// the object switches itself off once all of them have stopped, which also
// hands a pooled copy back to its ObjectPool.
class ParticleEffects : public tr::Component {
 public:
  std::vector<tr::Ref<tr::ParticleSystem>> ps;
  // Every system has stopped, as found this frame.
  bool isToDisable = false;

 protected:
  void OnEnable() override;
  void Update() override;
};
