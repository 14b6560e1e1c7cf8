/*
 * Supplies the video object for running without videos: it is never loaded, and a load request
 * reports failure from inside Load.
 */
#include "game/services/AdBackends.h"

namespace {
class NoVideo final : public IRewardedVideo {
 public:
  void Subscribe(RewardedVideoEvents events) override { events_ = std::move(events); }
  void Unsubscribe() override { events_ = {}; }
  void Load() override {
    // Calls a copy, so a handler that unsubscribes does not destroy itself while running.
    if (std::function<void()> failed = events_.failedToLoad) failed();
  }
  bool IsLoaded() const override { return false; }
  void Show() override {}

 private:
  RewardedVideoEvents events_;
};
}  // namespace

std::unique_ptr<IRewardedVideo> NoVideoAds::CreateRewardedVideo(const std::string& /*unitId*/) {
  return std::make_unique<NoVideo>();
}
