/*
 * Takes one rewarded video at a time through load, show and close, then starts over with a new
 * one. Init starts the provider, whose completion creates, subscribes and loads a video; a failed
 * load comes back to that step through a delayed routine, a close goes there directly. Reward and
 * close both take the single pending callback, so whichever comes first settles the result.
 */
#include "game/services/AdService.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/utilities/InstanceRegistry.h"

namespace {
std::unique_ptr<IVideoAds>& Provider() {
  static std::unique_ptr<IVideoAds> ads;
  return ads;
}
}  // namespace

void AdService::Install(std::unique_ptr<IVideoAds> ads) { Provider() = std::move(ads); }
IVideoAds* AdService::ads() { return Provider().get(); }

void AdService::Awake() { RegisterInstance(Instance, *this); }

void AdService::Start() {
  if (initOnStart) Init();
}

// Destroys the parked videos here, once the handlers that dropped them have returned.
void AdService::Update() { dropped_.clear(); }

void AdService::Init() {
  if (initStarted_) return;
  IVideoAds* provider = ads();
  if (provider == nullptr) {
    tr::Log::Write("Adverts: no video provider is installed; no videos will be offered");
    return;
  }
  // Set before the call, because the provider may complete at once, but after the provider check,
  // so Init can be tried again once one is installed.
  initStarted_ = true;
  const tr::Ref<AdService> self(*this);
  provider->Initialize([self] {
    if (self) self->InitRewardedAd();
  });
}

void AdService::InitRewardedAd() {
  IVideoAds* provider = ads();
  if (provider == nullptr) return;
  // After a close this runs inside the old video's own handler, so the video is parked instead of
  // destroyed.
  if (rewardedAd) dropped_.push_back(std::move(rewardedAd));
  showing_ = false;
  rewardedAd = provider->CreateRewardedVideo(AndroidRewardedID);
  if (!rewardedAd) return;
  const tr::Ref<AdService> self(*this);
  // The handlers check the service is still there: a provider may outlive
  // the scene that held it.
  rewardedAd->Subscribe({.failedToLoad = [self] { if (self) self->OnRewardedAdFailedToLoad(); },
                         .earnedReward = [self] { if (self) self->OnRewardedAdFinished(); },
                         .closed = [self] { if (self) self->OnRewardedAdClosed(); }});
  rewardedAd->Load();
}

void AdService::OnRewardedAdFailedToLoad() {
  // The count is never reset: with 30 failures per log, lines appear at failures 1, 31, 61 and so
  // on.
  if (failures_ % FAILURES_PER_LOG == 0)
    tr::Log::Line("Adverts: the video failed to load ({} failure(s) so far); retrying every {} s", failures_ + 1,
                  RETRY_SECONDS);
  ++failures_;
  StartRoutine(LoadRewardedAdAgain());
}

tr::Routine AdService::LoadRewardedAdAgain() {
  ++retriesWaiting_;
  co_await tr::WaitForSeconds{RETRY_SECONDS};
  --retriesWaiting_;
  InitRewardedAd();
}

void AdService::OnRewardedAdFinished() {
  if (std::function<void(bool)> cb = std::move(isRewarded)) {
    // Cleared before the call: clearing afterwards would wipe a new callback stored by a
    // ShowVideoAd made from cb.
    isRewarded = nullptr;
    cb(true);
  }
}

void AdService::OnRewardedAdClosed() {
  closedFrame_ = tr::Time::frameCount;
  showing_ = false;
  if (std::function<void(bool)> cb = std::move(isRewarded)) {
    isRewarded = nullptr;
    cb(false);
  }
  if (rewardedAd) rewardedAd->Unsubscribe();
  InitRewardedAd();
}

bool AdService::IsVideoAvailable() {
  const AdService* s = Instance.get();
  return s != nullptr && s->rewardedAd && s->rewardedAd->IsLoaded();
}

void AdService::ShowVideoAd(std::function<void(bool)> isRewarded) {
  AdService* s = Instance.get();
  if (s == nullptr || !s->rewardedAd || !s->rewardedAd->IsLoaded()) return;
  s->isRewarded = std::move(isRewarded);
  // Set before Show, so a close reported from inside Show still leaves it false.
  s->showing_ = true;
  s->rewardedAd->Show();
}

AdService::State AdService::state() const noexcept {
  if (showing_) return State::Showing;
  if (!rewardedAd) return retriesWaiting_ > 0 ? State::Waiting : State::NotInitialised;
  if (rewardedAd->IsLoaded()) return State::Ready;
  // A video that failed is still held, so only the pending retry tells a failure from a load in
  // progress.
  return retriesWaiting_ > 0 ? State::Waiting : State::Loading;
}

const char* AdService::StateName() {
  const AdService* s = Instance.get();
  switch (s != nullptr ? s->state() : State::NotInitialised) {
    case State::NotInitialised: return "not initialised";
    case State::Loading: return "loading";
    case State::Waiting: return "waiting";
    case State::Ready: return "ready";
    case State::Showing: return "showing";
  }
  return "not initialised";
}

bool AdService::IsVideoOnScreen() {
  const AdService* s = Instance.get();
  return s != nullptr && (s->showing_ || s->closedFrame_ == tr::Time::frameCount);
}
