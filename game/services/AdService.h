#pragma once
// Rewarded videos: keeps one video loading or ready at all times, shows it
// when a screen asks for a reward, and tells that screen whether the
// reward was earned. A failed load is retried after 2 s, without limit; a
// closed video is replaced by a fresh load at once, so IsVideoAvailable()
// is false right after a close.
//
// One show calls its callback at most once: with true when the reward
// event comes first (the close that follows finds nothing pending), with
// false when the video is closed first. A second ShowVideoAd before any
// result replaces the first callback, which is then never called.
//
// The provider is process-wide (Install); the component lives on the
// object that survives scene loads.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/services/AdBackends.h"

class AdService : public tr::Component {
 public:
  static constexpr float RETRY_SECONDS = 2.0f;
  // A provider that keeps failing is logged on its first failure, then
  // once every this many failures (a minute of retries).
  static constexpr int FAILURES_PER_LOG = 30;

  enum class State { NotInitialised, Loading, Waiting, Ready, Showing };

  // Registered when it wakes unless a live one is.
  static inline tr::Ref<AdService> Instance;
  // The unit id the videos are made for (from the build settings).
  std::string AndroidRewardedID;
  std::string iOSRewardedID;
  // Scene setting: Init runs when the component starts.
  bool initOnStart = false;

  static void Install(std::unique_ptr<IVideoAds> ads);
  static void Uninstall() { Install(nullptr); }
  [[nodiscard]] static IVideoAds* ads();

  // Starts the provider's initialisation; the first load follows its
  // completion. Only the first call of a service does anything.
  void Init();
  // False without a registered service, before the first load and while a
  // load is out; else whether the current video is loaded.
  [[nodiscard]] static bool IsVideoAvailable();
  // Shows the loaded video and keeps isRewarded as the pending result;
  // without a loaded video nothing happens and isRewarded is never called.
  static void ShowVideoAd(std::function<void(bool)> isRewarded);
  // "not initialised", "loading", "waiting", "ready" or "showing"; "not
  // initialised" without a registered service.
  [[nodiscard]] static const char* StateName();
  [[nodiscard]] State state() const noexcept;
  // True while a video is on screen, and through the rest of the frame in
  // which it closed: the back key of that frame was the video's.
  [[nodiscard]] static bool IsVideoOnScreen();

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void InitRewardedAd();
  void OnRewardedAdFailedToLoad();
  void OnRewardedAdFinished();
  void OnRewardedAdClosed();
  tr::Routine LoadRewardedAdAgain();

  std::unique_ptr<IRewardedVideo> rewardedAd;
  std::function<void(bool)> isRewarded;
  // Videos dropped during this frame: one of them may still be running
  // the handler that dropped it.
  std::vector<std::unique_ptr<IRewardedVideo>> dropped_;
  bool initStarted_ = false;
  bool showing_ = false;
  int retriesWaiting_ = 0;
  int failures_ = 0;
  long long closedFrame_ = -1;
};
