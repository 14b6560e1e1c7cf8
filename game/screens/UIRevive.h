#pragma once
// The revive offer on the game-over page: a ring that drains in 5 s of game
// time, the revive button, and the skip button that comes up after 2 s.
// A video watched to the end revives the match (GameManager::DoRevive); a
// video closed early leaves the countdown going where it was. When the
// ring has drained, or on skip, the panel hands over to the page's
// after-match steps and stops.
//
// The page builds the panel inactive and shows it only when a video can be
// shown now (see UIGameOver); with the panel on screen the page leaves the
// after-match steps to it.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace tr {
class Image;
}

class UIRevive : public tr::Component {
 public:
  static constexpr float OFFER_SECONDS = 5.0f;
  // The part of the offer left when the skip button comes up (after 2 s).
  static constexpr float SKIP_FROM = 0.6f;

  // Registered when it wakes unless a live one is.
  static inline tr::Ref<UIRevive> Instance;

  tr::Ref<tr::Image> reviveCounterImage;
  tr::Ref<tr::GameObject> skipButton;

  // The revive button: button sound, then a video; revives on a reward.
  void Revive();
  // The skip button: stops the countdown and runs the after-match steps.
  void Close();

  // The part of the offer left, 1 down to 0.
  [[nodiscard]] float fill() const noexcept { return deltaTime; }
  [[nodiscard]] bool counting() const noexcept { return counting_; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  void Finish();

  float deltaTime = 1.0f;
  bool counting_ = false;
};
