#pragma once
// ParticleSystem: CPU particles for bursts, sparkles and puffs. Each frame
// (step 6, scaled time) it ages and moves its particles, emits new ones
// (bursts at times within its duration, plus a steady rate) and writes the
// live ones into the object's ParticleRenderer, which it adds when the
// object has none.
//
// Particles live in world space: moving the emitter leaves the emitted
// ones where they are. Every random choice comes from the engine's Random,
// so a seeded run repeats exactly. Settings are plain fields, read when
// they are needed: a change applies to the particles emitted from then on.
// Storage for maxParticles is kept, so a steady frame allocates nothing.
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace tr {

class ParticleRenderer;

// A value picked uniformly in [min, max] for each particle.
struct FloatRange {
  float min = 0.0f;
  float max = 0.0f;
  FloatRange() = default;
  FloatRange(float v) : min(v), max(v) {}  // NOLINT: a constant is a range
  FloatRange(float lo, float hi) : min(lo), max(hi) {}
  [[nodiscard]] float Sample() const;
};

struct ParticleBurst {
  float time = 0.0f;  // seconds into the duration
  int count = 10;
};

enum class EmissionShape {
  // Anywhere inside the sphere, flying straight out from its centre.
  Sphere,
  // From a disc of `radius` across the emitter's up axis (+y), flying up
  // and outwards, up to `coneAngle` from the axis at the disc's rim.
  Cone,
  // From a disc of `radius` in the emitter's x-z plane, flying outwards
  // in that plane.
  Circle,
};

// Multiplies each particle's start colour from `start` at birth to `end`
// at death (the default fades the alpha out).
struct ColorOverLifetime {
  bool enabled = false;
  glm::vec4 start{1.0f};
  glm::vec4 end{1.0f, 1.0f, 1.0f, 0.0f};
};

// Multiplies each particle's start size from `start` at birth to `end` at
// death.
struct SizeOverLifetime {
  bool enabled = false;
  float start = 1.0f;
  float end = 0.0f;
};

class ParticleSystem final : public Component {
 public:
  // -- main
  float duration = 1.0f;  // seconds of emission per cycle
  bool looping = false;
  // Plays before the first frame the system is live, unless Play, Stop or
  // Clear was called first; settings written right after AddComponent count.
  bool playOnAwake = true;
  int maxParticles = 100;
  FloatRange startLifetime{1.0f};  // seconds
  FloatRange startSpeed{2.0f};     // units per second
  FloatRange startSize{0.2f};      // world units, full width
  // New particles take the value current when they are emitted.
  glm::vec4 startColor{1.0f};
  // Multiples of 9.81 units/s² pulling towards -y.
  float gravityModifier = 0.0f;
  // -- emission
  float rateOverTime = 0.0f;  // particles per second while emitting
  std::vector<ParticleBurst> bursts;
  // -- shape
  EmissionShape shape = EmissionShape::Sphere;
  float radius = 0.5f;
  float coneAngle = 25.0f;  // degrees
  // -- over lifetime
  ColorOverLifetime colorOverLifetime;
  SizeOverLifetime sizeOverLifetime;
  // Additive blending, handed to the renderer.
  bool additive = false;

  // Starts a new cycle of emission unless one is running.
  void Play();
  // Stops emitting; the particles alive go on until their lifetimes end.
  void Stop();
  // Removes every particle (emission goes on if playing).
  void Clear();
  // Emits `count` particles now, playing or not.
  void Emit(int count);

  // From Play until stopped, or until a cycle that does not loop has ended
  // and its last particle died.
  [[nodiscard]] bool isPlaying() const noexcept { return playing_; }
  [[nodiscard]] bool isEmitting() const noexcept { return emitting_; }
  // Not playing and no particle alive.
  [[nodiscard]] bool isStopped() const noexcept { return !playing_ && particles_.empty(); }
  [[nodiscard]] int particleCount() const noexcept { return static_cast<int>(particles_.size()); }
  // Seconds into the current cycle.
  [[nodiscard]] float time() const noexcept { return static_cast<float>(time_); }

  // Advances every live particle system; called by the AnimationSystem.
  static void StepAll(float deltaTime);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Sim {
    glm::vec3 position;
    glm::vec3 velocity;
    glm::vec4 color;
    float size;
    float age;
    float lifetime;
  };

  void Step(float dt);
  void Emission(float dt);
  void BurstsIn(double from, double to, bool closed);
  void Write();
  void Reserve();

  std::vector<Sim> particles_;
  Ref<ParticleRenderer> renderer_;
  double time_ = 0.0;
  float rateCarry_ = 0.0f;  // fraction of a particle owed by the steady rate
  bool playing_ = false;
  bool emitting_ = false;
  bool autoPlayDone_ = false;
};

}  // namespace tr
