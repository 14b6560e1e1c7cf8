#pragma once
// The rewarded-video backend behind AdService: the operations the service
// needs from a video provider. One provider is installed per run; it makes
// one video object per load. Every event reaches the service on the main
// thread, from inside a frame.
//
// Providers: the game's own house break (game/screens/HouseBreak.h), one
// that has no videos (every load fails), and a scriptable fake for tests.
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct RewardedVideoEvents {
  std::function<void()> failedToLoad;
  std::function<void()> earnedReward;
  std::function<void()> closed;
};

class IRewardedVideo {
 public:
  virtual ~IRewardedVideo() = default;
  // Handlers replace any earlier ones; Unsubscribe drops them all, so an
  // unsubscribed video reports nothing more.
  virtual void Subscribe(RewardedVideoEvents events) = 0;
  virtual void Unsubscribe() = 0;
  // A plain request: no keywords, targeting or extras.
  virtual void Load() = 0;
  [[nodiscard]] virtual bool IsLoaded() const = 0;
  virtual void Show() = 0;
};

class IVideoAds {
 public:
  virtual ~IVideoAds() = default;
  // onComplete runs once, later or at once; its outcome is not reported.
  virtual void Initialize(std::function<void()> onComplete) = 0;
  [[nodiscard]] virtual std::unique_ptr<IRewardedVideo> CreateRewardedVideo(const std::string& unitId) = 0;
};

// No videos: every load fails at once.
class NoVideoAds final : public IVideoAds {
 public:
  void Initialize(std::function<void()> onComplete) override {
    if (onComplete) onComplete();
  }
  std::unique_ptr<IRewardedVideo> CreateRewardedVideo(const std::string& unitId) override;
};

// Test fake: nothing happens by itself. The test completes the
// initialisation, and finishes loads, rewards and closes on the video made
// last (`current()`), in any order it likes.
class FakeVideoAds final : public IVideoAds {
 public:
  class Video final : public IRewardedVideo {
   public:
    void Subscribe(RewardedVideoEvents e) override { events = std::move(e); }
    void Unsubscribe() override { events = {}; }
    void Load() override { ++loads; }
    bool IsLoaded() const override { return loaded; }
    void Show() override { ++shows; }
    RewardedVideoEvents events;
    std::string unitId;
    bool loaded = false;
    int loads = 0;
    int shows = 0;
  };

  void Initialize(std::function<void()> onComplete) override {
    ++initCalls;
    pendingInit = std::move(onComplete);
  }
  std::unique_ptr<IRewardedVideo> CreateRewardedVideo(const std::string& unitId) override {
    auto video = std::make_unique<Video>();
    video->unitId = unitId;
    current_ = video.get();
    ++created;
    return video;
  }

  void CompleteInit() {
    if (auto cb = std::move(pendingInit)) cb();
  }
  // The last video made; valid while the service holds it.
  [[nodiscard]] Video* current() const noexcept { return current_; }
  void FinishLoad(bool success) {
    if (current_ == nullptr) return;
    current_->loaded = success;
    if (!success) Fire(current_->events.failedToLoad);
  }
  void Reward() {
    if (current_ != nullptr) Fire(current_->events.earnedReward);
  }
  void Close() {
    if (current_ != nullptr) Fire(current_->events.closed);
  }

  int initCalls = 0;
  int created = 0;
  std::function<void()> pendingInit;

 private:
  static void Fire(const std::function<void()>& handler) {
    // A copy: the handler may drop the video it belongs to.
    if (std::function<void()> h = handler) h();
  }
  Video* current_ = nullptr;
};
