#pragma once
// The house break: the game's own rewarded video. A full-screen clip made
// in code (the shoppers' looks turning on a stage, the title, a line about
// the shop, a bar with the seconds left) on a canvas above every page and
// pop-up, with a close button from the start.
//
// Watching to the end earns the reward: the reward event, then the close
// event when the player presses the close button, or by itself a moment
// later. Closing earlier (the button, the back key, pad B) sends only the
// close event. A load builds the clip and takes a short real moment, so a
// video is never ready in the frame after a close.
//
// While the break is on screen the game behind it is paused: game time
// (and so routines, countdowns, physics) stands still and the music is
// paused, and both resume where they were. The break itself runs on real
// time.
#include <memory>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/services/AdBackends.h"

namespace tr {
class AudioSource;
class Canvas;
class Image;
class Text;
}  // namespace tr

// The provider: its videos play on the live HouseBreak; without one a
// load fails.
class HouseVideoAds final : public IVideoAds {
 public:
  void Initialize(std::function<void()> onComplete) override;
  std::unique_ptr<IRewardedVideo> CreateRewardedVideo(const std::string& unitId) override;
};

class HouseBreak : public tr::Component {
 public:
  static constexpr float LOAD_SECONDS = 0.4f;        // building the clip
  static constexpr float AUTO_CLOSE_SECONDS = 1.5f;  // after the reward
  static constexpr const char* HEADLINE = "NEW LOOKS IN THE SHOP";

  // One video's state, shared by the video object and the break.
  struct Clip {
    RewardedVideoEvents events;
    bool loaded = false;
  };

  // Registered when it wakes unless a live one is.
  static inline tr::Ref<HouseBreak> Instance;

  // Scene data: the break's canvas (inactive while nothing shows) and the
  // parent the clip is built under.
  tr::Ref<tr::Canvas> canvas;
  tr::Ref<tr::GameObject> stage;
  // Length of the clip, seconds of real time.
  float clipSeconds = 8.0f;
  // The looks that turn on the stage, one figure each (without any, a few
  // plain ones).
  struct Look {
    glm::vec4 skin, shirt, pants, hair;
  };
  std::vector<Look> looks;

  // Starts building the clip; `clip` becomes loaded LOAD_SECONDS later.
  void Load(const std::shared_ptr<Clip>& clip);
  // Puts a loaded clip on screen; ignored while one shows.
  void Show(const std::shared_ptr<Clip>& clip);
  // The close button, the back key and pad B.
  void CloseVideo();

  // Makes the clip's objects under `stage`, once; the scene's builder
  // calls it, so no load creates objects in the middle of a frame.
  void BuildClip();

  [[nodiscard]] bool IsShowing() const noexcept { return showing_ != nullptr; }
  [[nodiscard]] float secondsLeft() const noexcept;

 protected:
  void Awake() override;
  void Update() override;

 private:
  void Pause();
  void Resume();
  void Animate(float elapsed);

  std::weak_ptr<Clip> building_;
  std::shared_ptr<Clip> showing_;
  float buildLeft_ = 0.0f;
  float elapsed_ = 0.0f;
  float sinceReward_ = 0.0f;
  bool rewarded_ = false;
  // The pause: game time scale and the music to resume.
  float resumeTimeScale_ = 1.0f;
  std::vector<tr::Ref<tr::AudioSource>> pausedMusic_;
  // The clip's moving parts.
  std::vector<tr::Ref<tr::GameObject>> figures_;
  tr::Ref<tr::Image> progress_;
  tr::Ref<tr::Text> secondsText_, rewardText_;
  float progressWidth_ = 0.0f;
};
