/*
 * Simulates particles on the CPU and hands them to a renderer. StepAll walks the shared list of
 * enabled systems; each Step ages and moves the particles, lets Emission turn the elapsed time
 * into bursts and a steady count, and ends with Write, which rebuilds the renderer's list.
 * Emission and outside callers both go through Emit, which enforces maxParticles. Dead particles
 * have to go before emission so that their places can be filled in the same step.
 */
#include "engine/animation/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/animation/LiveList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleRenderer.h"

namespace tr {
namespace {

constexpr float kGravity = 9.81f;
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
// Cycles of a looping system played through in one step at most.
constexpr long long kMaxCyclesPerStep = 16;

detail::LiveList<ParticleSystem>& Live() {
  static detail::LiveList<ParticleSystem> list;
  return list;
}

// A uniform height z with a uniform angle spreads directions evenly over the sphere; two uniform
// angles would crowd them at the poles.
glm::vec3 RandomDirection() {
  const float z = Random::Range(-1.0f, 1.0f);
  const float phi = Random::Range(0.0f, kTwoPi);
  const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
  return {r * std::cos(phi), r * std::sin(phi), z};
}

}  // namespace

// A constant range draws no random number, so it leaves the seeded sequence untouched.
float FloatRange::Sample() const { return min == max ? min : Random::Range(min, max); }

void ParticleSystem::StepAll(float deltaTime) {
  Live().ForEach([&](ParticleSystem& p) { p.Step(deltaTime); });
}

void ParticleSystem::Awake() {
  if (auto* r = GetComponent<ParticleRenderer>())
    renderer_ = r;
  else
    renderer_ = &gameObject().AddComponent<ParticleRenderer>();
}

void ParticleSystem::OnEnable() { Live().Add(this); }
void ParticleSystem::OnDisable() { Live().Remove(this); }

void ParticleSystem::Play() {
  autoPlayDone_ = true;
  playing_ = true;
  // A running cycle keeps its clock. Once a cycle has ended by itself emitting_ is false, so Play
  // starts anew even while old particles are still alive.
  if (emitting_) return;
  emitting_ = true;
  time_ = 0.0;
  rateCarry_ = 0.0f;
}

void ParticleSystem::Stop() {
  autoPlayDone_ = true;
  playing_ = false;
  emitting_ = false;
}

void ParticleSystem::Clear() {
  autoPlayDone_ = true;
  particles_.clear();
  if (ParticleRenderer* r = renderer_.get()) r->particles.clear();
}

void ParticleSystem::Reserve() {
  const auto cap = static_cast<std::size_t>(std::max(maxParticles, 0));
  if (particles_.capacity() < cap) particles_.reserve(cap);
  if (ParticleRenderer* r = renderer_.get(); r != nullptr && r->particles.capacity() < cap) r->particles.reserve(cap);
}

void ParticleSystem::Emit(int count) {
  Reserve();
  const Transform& t = transform();
  const glm::vec3 origin = t.position();
  const glm::quat rotation = t.rotation();
  const float cone = glm::radians(std::clamp(coneAngle, 0.0f, 90.0f));
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
    glm::vec3 offset(0.0f);
    glm::vec3 direction(0.0f, 1.0f, 0.0f);
    switch (shape) {
      case EmissionShape::Sphere:
        direction = RandomDirection();
        offset = direction * (radius * Random::value());
        break;
      case EmissionShape::Cone: {
        const float phi = Random::Range(0.0f, kTwoPi);
        const float u = std::sqrt(Random::value());  // uniform over the disc's area
        // The same u sets place and tilt: with radius 0.5 and a 25 degree cone, u = 0.5 is born
        // 0.25 out and leans 12.5 degrees.
        const float tilt = cone * u;
        offset = glm::vec3(std::cos(phi), 0.0f, std::sin(phi)) * (radius * u);
        direction = {std::sin(tilt) * std::cos(phi), std::cos(tilt), std::sin(tilt) * std::sin(phi)};
        break;
      }
      case EmissionShape::Circle: {
        const float phi = Random::Range(0.0f, kTwoPi);
        direction = {std::cos(phi), 0.0f, std::sin(phi)};
        offset = direction * (radius * std::sqrt(Random::value()));
        break;
      }
    }
    const float speed = startSpeed.Sample();
    const float lifetime = startLifetime.Sample();
    const float size = startSize.Sample();
    particles_.push_back(
        Sim{origin + rotation * offset, rotation * direction * speed, startColor, size, 0.0f, lifetime});
  }
}

void ParticleSystem::Step(float dt) {
  if (!autoPlayDone_) {
    autoPlayDone_ = true;
    if (playOnAwake) Play();
  }
  // A zero, negative or NaN step moves nothing but still writes, so particles emitted while time
  // stands still are shown.
  if (!(dt > 0.0f)) {
    Write();
    return;
  }
  // Age and move what is alive, then emit: a particle's first frame shows
  // it where it was born.
  const float fall = kGravity * gravityModifier * dt;
  for (Sim& p : particles_) {
    p.age += dt;
    p.velocity.y -= fall;
    p.position += p.velocity * dt;
  }
  std::erase_if(particles_, [](const Sim& p) { return p.age >= p.lifetime; });
  if (emitting_) Emission(dt);
  if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
  Write();
}

void ParticleSystem::Emission(float dt) {
  const double length = std::max(duration, 0.0f);
  const double from = time_;
  const double to = time_ + dt;
  double emitted = dt;  // seconds of this step spent emitting
  if (looping && length > 0.0) {
    const auto k1 = static_cast<long long>(std::floor(to / length));
    // Each pass covers one cycle's share of the step. With length 1, time_ 0.75 and dt 1.5, the
    // passes cover [0.75, 1), [0, 1) and [0, 0.25), and time_ ends at 0.25.
    for (long long k = std::max(0LL, k1 - kMaxCyclesPerStep); k <= k1; ++k) {
      const double a = k == 0 ? from : 0.0;
      const double b = k == k1 ? to - static_cast<double>(k) * length : length;
      BurstsIn(a, b, false);
    }
    time_ = to - static_cast<double>(k1) * length;
  } else {
    // The last stretch includes its end, so a burst timed exactly at the duration still fires. A
    // duration of 0 also lands here, looping or not, and ends in its first step.
    const bool end = to >= length;
    BurstsIn(from, std::min(to, length), end);
    time_ = std::min(to, length);
    if (end) {
      emitted = length - from;
      emitting_ = false;
    }
  }
  // Fractions carry over: at rate 6 and steps of 0.25 s, the first step owes 1.5 and emits 1, the
  // second owes 2 and emits 2.
  rateCarry_ += std::max(rateOverTime, 0.0f) * static_cast<float>(emitted);
  const float whole = std::floor(rateCarry_);
  rateCarry_ -= whole;
  if (whole >= 1.0f) Emit(static_cast<int>(whole));
}

// Bursts at cycle times in [from, to), or [from, to] when `closed`.
void ParticleSystem::BurstsIn(double from, double to, bool closed) {
  // Half-open stretches make a burst on the border of two steps fire once, in the later one.
  for (const ParticleBurst& b : bursts) {
    const double t = b.time;
    if (t >= from && (t < to || (closed && t <= to))) Emit(b.count);
  }
}

void ParticleSystem::Write() {
  ParticleRenderer* r = renderer_.get();
  if (r == nullptr) return;
  r->additive = additive;
  r->particles.clear();
  for (const Sim& p : particles_) {
    // A lifetime of 0 or less counts as fully aged, which also avoids dividing by zero.
    const float f = p.lifetime > 0.0f ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
    glm::vec4 color = p.color;
    float size = p.size;
    if (colorOverLifetime.enabled) {
      const auto& c = colorOverLifetime;
      color *= c.start + (c.end - c.start) * f;
    }
    if (sizeOverLifetime.enabled) size *= sizeOverLifetime.start + (sizeOverLifetime.end - sizeOverLifetime.start) * f;
    r->particles.push_back(Particle{p.position, size, color});
  }
}

}  // namespace tr
