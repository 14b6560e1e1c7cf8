/*
 * Plays a clip drawn from UI elements as a rewarded video. HouseVideo is the handle its user
 * holds, HouseBreak the component that does the timing, and the two share a Clip with the loaded
 * flag and the callbacks. A clip must be loaded, which takes some frames of Update, before Show
 * accepts it. Show pauses the game, Update counts the seconds and reports the reward, and
 * CloseVideo resumes the game and reports the close. One clip is on screen at a time, and its
 * elements are built once and reused.
 */
#include "game/screens/HouseBreak.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <glm/vec3.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/screens/ScreenStyle.h"
#include "game/services/SoundManager.h"
#include "game/utilities/InstanceRegistry.h"

using S = ScreenStyle;
using L = ScreenLayout;

namespace {

// Holds only its clip and looks the HouseBreak up at each call, so it can be created before the
// component exists.
class HouseVideo final : public IRewardedVideo {
 public:
  void Subscribe(RewardedVideoEvents events) override { clip_->events = std::move(events); }
  // Only the callbacks go: a clip that is loading or playing carries on, silently.
  void Unsubscribe() override { clip_->events = {}; }
  void Load() override {
    // With no component to play it, the load fails at once, inside this call.
    if (HouseBreak* house = HouseBreak::Instance.get()) {
      house->Load(clip_);
    } else if (std::function<void()> failed = clip_->events.failedToLoad) {
      failed();
    }
  }
  bool IsLoaded() const override { return clip_->loaded; }
  void Show() override {
    if (HouseBreak* house = HouseBreak::Instance.get()) house->Show(clip_);
  }

 private:
  // Shared, so a clip on screen survives the destruction of this handle.
  std::shared_ptr<HouseBreak::Clip> clip_ = std::make_shared<HouseBreak::Clip>();
};

// Calls a handler through a copy: it may end the clip it belongs to.
void Fire(const std::function<void()>& handler) {
  if (std::function<void()> h = handler) h();
}

constexpr float kBarWidth = 760.0f;
constexpr float kTurnsPerSecond = 0.5f;

}  // namespace

// The callback runs before this returns, so the caller must be ready for it beforehand.
void HouseVideoAds::Initialize(std::function<void()> onComplete) {
  if (onComplete) onComplete();
}

// The unit id plays no part: every video shows the same clip.
std::unique_ptr<IRewardedVideo> HouseVideoAds::CreateRewardedVideo(const std::string& /*unitId*/) {
  return std::make_unique<HouseVideo>();
}

void HouseBreak::Awake() {
  RegisterInstance(Instance, *this);
  if (canvas) canvas->gameObject().SetActive(false);
}

// The count runs on past the clip's end while the reward is shown, hence the floor at zero.
float HouseBreak::secondsLeft() const noexcept { return std::max(0.0f, clipSeconds - elapsed_); }

void HouseBreak::Load(const std::shared_ptr<Clip>& clip) {
  clip->loaded = false;
  BuildClip();
  // Held weakly: if the handle is dropped during the wait, the load simply lapses. There is one
  // such place, so a new load restarts the wait with its own clip.
  building_ = clip;
  buildLeft_ = LOAD_SECONDS;
}

void HouseBreak::Show(const std::shared_ptr<Clip>& clip) {
  // A refused show changes nothing and calls no handler.
  if (showing_ || !clip->loaded || !canvas) return;
  showing_ = clip;
  elapsed_ = 0.0f;
  sinceReward_ = 0.0f;
  rewarded_ = false;
  if (rewardText_) rewardText_->gameObject().SetActive(false);
  // Sets the full count and the empty bar before the canvas appears, or the last showing's end
  // would be seen first.
  Animate(0.0f);
  canvas->gameObject().SetActive(true);
  Pause();
}

void HouseBreak::CloseVideo() {
  if (!showing_) return;
  // The clip is taken out of showing_ and the game resumed before the handler runs, so the handler
  // finds no clip on screen and may show another. The local keeps the clip alive until then.
  // Closing early reports the close without a reward.
  const std::shared_ptr<Clip> clip = std::move(showing_);
  showing_ = nullptr;
  if (canvas) canvas->gameObject().SetActive(false);
  Resume();
  Fire(clip->events.closed);
}

// Must be paired with Resume: a second Pause in between would save a time scale of 0 and lose the
// real one. The test of showing_ in Show prevents that.
void HouseBreak::Pause() {
  resumeTimeScale_ = tr::Time::timeScale;
  tr::Time::timeScale = 0.0f;
  pausedMusic_.clear();
  if (SoundManager* sound = SoundManager::Instance.get()) {
    for (const tr::Ref<tr::AudioSource>& music : {sound->menuBG, sound->gameplayBG}) {
      // Only music that is playing is noted, so Resume does not start a track that was silent
      // before.
      if (music && music->isPlaying()) {
        music->Pause();
        pausedMusic_.push_back(music);
      }
    }
  }
}

void HouseBreak::Resume() {
  tr::Time::timeScale = resumeTimeScale_;
  // A track that something else has stopped or restarted meanwhile is left as it is.
  for (const tr::Ref<tr::AudioSource>& music : pausedMusic_)
    if (music && music->isPaused()) music->UnPause();
  pausedMusic_.clear();
}

void HouseBreak::Update() {
  // Unscaled, because the pause sets the time scale to 0 and scaled time would stand still.
  const float dt = tr::Time::unscaledDeltaTime;
  if (std::shared_ptr<Clip> clip = building_.lock()) {
    buildLeft_ -= dt;
    if (buildLeft_ <= 0.0f) {
      clip->loaded = true;
      building_.reset();
    }
  }
  if (!showing_) return;
  if (tr::Input::GetKeyDown("Escape") || tr::Input::GetPadButtonDown(tr::PadButton::B)) {
    CloseVideo();
    return;
  }
  elapsed_ += dt;
  Animate(elapsed_);
  // The flag makes the reward fire once in a showing, at the first frame that reaches the clip's
  // length.
  if (!rewarded_ && elapsed_ >= clipSeconds) {
    rewarded_ = true;
    if (rewardText_) rewardText_->gameObject().SetActive(true);
    const std::shared_ptr<Clip> clip = showing_;
    Fire(clip->events.earnedReward);
    // The game stays paused until the close, whatever the reward did.
    if (tr::Time::timeScale != 0.0f) {
      resumeTimeScale_ = tr::Time::timeScale;
      tr::Time::timeScale = 0.0f;
    }
    return;
  }
  if (rewarded_) {
    // Counting starts in the frame after the reward; the player can still close sooner.
    sinceReward_ += dt;
    if (sinceReward_ >= AUTO_CLOSE_SECONDS) CloseVideo();
  }
}

void HouseBreak::Animate(float elapsed) {
  const float left = std::max(0.0f, clipSeconds - elapsed);
  // Rounded up, so 4.2 s left reads 5 and "0" appears only when the time is over.
  if (secondsText_) secondsText_->text = left > 0.0f ? fmt::format("{}", static_cast<int>(std::ceil(left))) : "0";
  if (progress_) {
    // A clip with no length counts as done, which avoids dividing by zero. Halfway through, the
    // 760 wide bar measures 380.
    const float done = clipSeconds > 0.0f ? std::min(1.0f, elapsed / clipSeconds) : 1.0f;
    auto& rect = progress_->rectTransform();
    rect.SetSizeDelta({std::max(1.0f, progressWidth_ * done), rect.sizeDelta().y});
  }
  // Each figure turns about its upright axis, a little behind the last.
  for (std::size_t i = 0; i < figures_.size(); ++i) {
    if (!figures_[i]) continue;
    const float phase = elapsed * kTurnsPerSecond * 6.2831853f + static_cast<float>(i) * 0.7f;
    const float turn = std::cos(phase);
    // Narrowing the flat figure by the cosine looks like a turn: the first is full width at 0 s,
    // edge-on at 0.5 s and full again at 1 s. The floor of 0.08 keeps it from vanishing.
    figures_[i]->transform().SetLocalScale({std::max(0.08f, std::abs(turn)), 1.0f, 1.0f});
  }
}

void HouseBreak::BuildClip() {
  // A filled figures_ marks the clip as built, so later loads reuse it. Without a stage nothing is
  // built, and the null tests elsewhere cover the missing elements.
  if (!stage || !figures_.empty()) return;
  tr::Transform& root = stage->transform();
  S::Cover("Backdrop", root, S::NIGHT);
  S::Disc("Spotlight", root, L::Centre({0.0f, 60.0f}, {1000.0f, 1000.0f}), Colors::RGBA(64, 156, 255, 40));
  S::OutlinedLabel("Title", root, L::Top(250.0f, {1000.0f, 200.0f}), "TROLLEY RUSH", S::TITLE_SIZE * 0.62f,
                   S::ORANGE_LIP)
      .color = S::GOLD;
  S::Label("Headline", root, L::Top(470.0f, {1000.0f, 100.0f}), HEADLINE, S::HEADING_SIZE * 0.8f, S::WHITE);

  // The stage: a gold platform with the looks standing on it.
  S::Rounded("StageShadow", root, L::Centre({0.0f, -330.0f}, {940.0f, 120.0f}), 60.0f, S::GOLD_DARK);
  S::Rounded("Stage", root, L::Centre({0.0f, -310.0f}, {940.0f, 110.0f}), 55.0f, S::GOLD);
  std::vector<Look> figures = looks;
  // Five plain figures stand in when no looks are given, so the count below is never zero.
  if (figures.empty())
    for (const glm::vec4& shirt : {S::RED, S::BLUE, S::GREEN, S::PURPLE, S::ORANGE})
      figures.push_back({Colors::RGB(255, 214, 170), shirt, S::INK, S::INK});
  const float spacing = 880.0f / static_cast<float>(figures.size());
  figures_.clear();
  for (std::size_t i = 0; i < figures.size(); ++i) {
    const Look& look = figures[i];
    // Centres the row: five figures are 176 apart and run from -352 to 352.
    const float x = (static_cast<float>(i) - (static_cast<float>(figures.size()) - 1.0f) * 0.5f) * spacing;
    tr::GameObject& figure = S::Element(fmt::format("Look{}", i), root, L::Centre({x, -110.0f}, {150.0f, 360.0f}));
    tr::Transform& f = figure.transform();
    S::Rounded("Legs", f, L::Centre({0.0f, -120.0f}, {90.0f, 120.0f}), 30.0f, look.pants);
    S::Rounded("Body", f, L::Centre({0.0f, -10.0f}, {120.0f, 150.0f}), 44.0f, look.shirt);
    // The hair is added before the head, which covers its lower part.
    S::Rounded("Hair", f, L::Centre({0.0f, 140.0f}, {104.0f, 60.0f}), 30.0f, look.hair);
    S::Disc("Head", f, L::Centre({0.0f, 115.0f}, {96.0f, 96.0f}), look.skin);
    S::Disc("Eye", f, L::Centre({22.0f, 120.0f}, {18.0f, 18.0f}), S::INK);
    figures_.emplace_back(figure);
  }

  // The seconds left over a bar that fills as the clip plays.
  S::Rounded("BarBack", root, L::Centre({0.0f, -560.0f}, {kBarWidth, 44.0f}), 22.0f, S::GLASS);
  // Placed by its left edge, at -380 like the back's, so a change of width makes it grow to the
  // right.
  tr::Image& bar = S::Rounded("Bar", root, {{0.5f, 0.5f}, {0.0f, 0.5f}, {-kBarWidth * 0.5f, -560.0f}, {kBarWidth, 44.0f}},
                              22.0f, S::GREEN);
  progress_ = &bar;
  progressWidth_ = kBarWidth;
  tr::Text& seconds = S::Label("SecondsLeft", root, L::Centre({0.0f, -650.0f}, {400.0f, 90.0f}), "", S::LABEL_SIZE,
                               S::WHITE);
  secondsText_ = &seconds;
  tr::Text& reward = S::OutlinedLabel("Reward", root, L::Centre({0.0f, 300.0f}, {1000.0f, 130.0f}), "REWARD EARNED!",
                                      S::HEADING_SIZE, S::GREEN_LIP);
  reward.gameObject().SetActive(false);
  rewardText_ = &reward;
  S::Label("Caption", root, {{0.0f, 1.0f}, {0.0f, 1.0f}, {50.0f, -60.0f}, {400.0f, 60.0f}}, "HOUSE BREAK",
           S::CAPTION_SIZE, Colors::RGBA(255, 255, 255, 170), tr::TextAnchor::MiddleLeft);

  const ScreenButton close = S::RoundButton("CloseVideo", root, {{1.0f, 1.0f}, {1.0f, 1.0f}, {-40.0f, -40.0f}, {120.0f, 120.0f}},
                                            S::RED, S::RED_LIP, tr::SpriteShape::Close);
  // The button may outlive this component; the Ref then tests false and the click does nothing.
  const tr::Ref<HouseBreak> self(*this);
  close.button->onClick.Add([self] {
    if (self) self->CloseVideo();
  });
}
