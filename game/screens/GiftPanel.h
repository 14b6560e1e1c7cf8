#pragma once
// What the two gift panels share: the phase they are in, the coin group
// they hide while open (the score manager's rubyParent) and the canvas
// copy of a particle burst.
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace tr {
class GameObject;
class Image;
class ParticleRenderer;
class ParticleSystem;
}  // namespace tr

// A panel's phase: closed (inactive), arriving (the box is coming in),
// waiting for the tap, opening (about 1 s; the close button is dead) and
// opened (the reward is shown, the close button back).
enum class GiftPhase { Closed, Arriving, Waiting, Opening, Opened };

// "closed", "arriving", "waiting", "opening" or "opened".
[[nodiscard]] const char* GiftPhaseName(GiftPhase phase) noexcept;

// The arrival of a panel's box or trolley: `target` glides to its home
// (0, 0, 0) in 0.2 s, started on `owner`; 0.17 s in it squashes to
// `squash` over 0.1 s and springs back to (1, 1, 0) over 0.1 s. Ends when
// the spring does; stops short if `target` goes.
tr::Routine ArriveAndSettle(tr::Component& owner, tr::Ref<tr::GameObject> target, glm::vec3 squash);

// Shows or hides the score manager's rubyParent; nothing without one.
void ShowRubyParent(bool show);

// Put on a page's coin balance: while it is enabled it is the coin group
// the gift panels hide (ScoreManager::rubyParent). The newest page's
// balance wins, as it does for the balance's updates.
class UIRubyParent : public tr::Component {
 protected:
  void OnEnable() override;
};

// Draws the particles of `system` on the screen canvas instead of in the
// 3D scene, so a burst shows over a panel's dimmed background: each live
// particle moves one of `images` (canvas elements under this object, which
// sits where the system emits), sized and tinted as the particle. The
// system's own 3D renderer is switched off.
class UIParticleImages : public tr::Component {
 public:
  tr::Ref<tr::ParticleSystem> system;
  std::vector<tr::Ref<tr::Image>> images;
  // Each image's colour is the particle's times tints[i % size] (none: the
  // particle's own).
  std::vector<glm::vec4> tints;

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  tr::Ref<tr::ParticleRenderer> renderer_;
};
