#pragma once
// The match's small visual feedback components: a fading ring burst,
// circular progress rings (canvas and shader), world-space text and emoji
// pop-ups, celebration bursts and particle objects that switch themselves
// off. They hold no game rules: an object is switched on to play and
// switches itself off when done, which also hands a pooled copy back to its
// ObjectPool.
//
// The end-of-life operations (Disable) are also named messages, so the
// animation events of a pop-up's clip can call them.
#include <vector>

#include <glm/vec4.hpp>

#include "engine/animation/Tween.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"

namespace tr {
class Image;
class ParticleSystem;
class SpriteRenderer;
class TextMesh;
}  // namespace tr

// The ring picture's fill angle: -3.14 shows an empty ring, 3.14 a full one.
namespace RingAngle {
inline constexpr float EMPTY = -3.14f;
inline constexpr float FULL = 3.14f;
// The angle for a fill of `t` (clamped to 0..1), blended linearly.
[[nodiscard]] float ForFill(float t) noexcept;
}  // namespace RingAngle

// A ring that bursts outwards and fades: switched on, it plays `ps`, resets
// the ring to scale 1 and full alpha and fades it to alpha 0 over 0.5 s,
// then switches its object off. Meanwhile the ring grows by scaleSpeed per
// second on each axis.
class PerfectCircle : public tr::Component {
 public:
  tr::Ref<tr::SpriteRenderer> sprite;
  float scaleSpeed = 5.0f;
  tr::Ref<tr::ParticleSystem> ps;

  static constexpr float FADE_SECONDS = 0.5f;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  tr::Tween fade_;
};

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

// A ring drawn by the ring shader, driven by fillAmount (0..1): each frame
// "_Angle" gets RingAngle::ForFill(fillAmount) and "_Color" the blend of
// `start` and `end` at fillAmount.
class BindCircleForShader : public tr::Component {
 public:
  glm::vec4 start{1.0f};
  glm::vec4 end{1.0f};
  tr::MaterialPtr CircleMaterial;
  float fillAmount = 0.0f;

 protected:
  void Update() override;
};

// A text shown in the 3D scene; its animation ends it with Disable.
class PointPopUpView : public tr::Component {
 public:
  tr::Ref<tr::TextMesh> text;

  // Switches the object off (message "Disable").
  void Disable();

 protected:
  void Awake() override;
};

// A picture popping up in the 3D scene: switched on, it shows `sprite` in
// `r`; its animation ends it with Disable.
class EmojiPopUpView : public tr::Component {
 public:
  tr::TexturePtr sprite;
  tr::Ref<tr::SpriteRenderer> r;

  // Switches the object off (message "Disable").
  void Disable();

 protected:
  void Awake() override;
  void OnEnable() override;
};

// Celebration bursts: about every maxWaitForNextParticle seconds it plays
// the first burst of `particleSystems` whose object is off, at a random
// local spot; bursts that have finished are switched off again. After
// Disable no new burst starts and the object switches itself off once every
// burst has ended; Disable is never undone.
class CelebrationParticleSystem : public tr::Component {
 public:
  // Each on its own child object.
  std::vector<tr::Ref<tr::ParticleSystem>> particleSystems;
  float maxWaitForNextParticle = 1.0f;  // seconds, > 0
  float minRandomXRange = -1.0f;
  float maxRandomXRange = 1.0f;
  float minRandomYRange = 0.0f;
  float maxRandomYRange = 2.0f;
  // Progress towards the next burst, in units of maxWaitForNextParticle.
  float time = 0.0f;
  bool isDisable = false;

  // Switches on, places and plays the first burst whose object is off;
  // nothing when every burst is busy.
  void PlayParticle();
  // The first burst in list order whose object is off, or nullptr.
  [[nodiscard]] tr::ParticleSystem* GetInactiveParticle() const;
  // No new bursts; the object goes off once the last burst has ended.
  void Disable();

 protected:
  void Awake() override;
  void Update() override;
};

// A particle object that switches itself off once its particle system (on
// the same object) has stopped. Switching it on again replays the system
// when that plays on awake.
class ParticleEffect : public tr::Component {
 public:
  tr::Ref<tr::ParticleSystem> ps;

 protected:
  void OnEnable() override;
  void Update() override;
};

// Several particle systems played together when the object is switched on;
// the object switches itself off once all of them have stopped.
class ParticleEffects : public tr::Component {
 public:
  std::vector<tr::Ref<tr::ParticleSystem>> ps;
  // Every system has stopped, as found this frame.
  bool isToDisable = false;

 protected:
  void OnEnable() override;
  void Update() override;
};
