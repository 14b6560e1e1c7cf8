#pragma once
// The offer schedule of the game-over page: which of its three offers
// (coins for a video, the free gift, a character unlock) come up when the
// page shows its menu, each sliding its button in from the side, and the
// clock of the free gift. The gift is offered on the first game over ever
// and then again once MAX_HOURS_TO_SHOW_DAILY_OFFER hours have passed since
// it was last taken (by the gift button or a gift panel, which call
// SaveCurrentTime(DAILY_OFFER_TIME) and then SetFlagToFirstTimeOffer()).
//
// The service lives on the object that survives scene loads, so the side
// of the next slide-in keeps alternating across game overs for the whole
// run. The game-over page sits above this folder: it hands its boxes over
// through AttachPage when it wakes, and CheckOffer works on them while that
// page lives.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/WallClock.h"

// The offer boxes of a game-over page. Each box is a holder that is shown
// or hidden; its button is the part that slides in, ending at local (0, 0, 0).
struct OfferBoxes {
  // The page the boxes belong to; it also runs the slides, so they stop
  // with it.
  tr::Ref<tr::Component> page;
  tr::Ref<tr::GameObject> watchAd, freeGift, unlockItem;
  tr::Ref<tr::GameObject> watchAdButton, freeGiftButton, unlockItemButton;
  // The social-page box: IsAllDisabled counts it as an offer on screen.
  tr::Ref<tr::GameObject> fbLike;
};

class IncentiveService : public tr::Component {
 public:
  static constexpr const char* DAILY_OFFER_TIME = "DAILY_OFFER_TIME";
  static constexpr const char* FIRST_TIME_OFFER = "FIRST_TIME_OFFER";
  static constexpr int MAX_HOURS_TO_SHOW_DAILY_OFFER = 6;
  static constexpr const char* IS_LIKED = "incentive_is_liked";
  // Where a slide-in starts, left or right of the box, canvas units.
  static constexpr float SLIDE_DISTANCE = 400.0f;
  static constexpr float SLIDE_SECONDS = 0.3f;

  // Registered when it wakes unless a live one is.
  static inline tr::Ref<IncentiveService> Instance;
  // Side of the next slide-in; flips at every slide-in, never reset while
  // the service lives.
  bool isLeft = false;

  // The game-over page's boxes; replaces those of an earlier page.
  static void AttachPage(const OfferBoxes& boxes);
  // The boxes of the live game-over page; all empty without one.
  [[nodiscard]] static OfferBoxes Page();

  // Hides every offer box, then shows and slides in the ones that apply, in
  // this order: coins for a video when one is ready, the free gift when
  // due or never taken, a character unlock when one can be bought. Each
  // shown offer is reported to analytics. Without a live game-over page
  // nothing happens and no stored value is touched.
  void CheckOffer();
  // Whether the free-gift stamp is at least MAX_HOURS_TO_SHOW_DAILY_OFFER
  // hours old. Without a stamp (or with a stored text that is not one) the
  // current time is stamped and the answer is false.
  [[nodiscard]] bool IsToShowDailyOffer();
  // True until the first free gift has been taken.
  [[nodiscard]] static bool IsToShowFirstTimeOffer();
  static void SetFlagToFirstTimeOffer();
  // Stores the stamp of the current local time under `key`.
  static void SaveCurrentTime(std::string_view key);
  // Reads a stamp; nothing when `timeString` is not one.
  [[nodiscard]] static std::optional<tr::DateTime> GetTime(std::string_view timeString);
  // Hides the three offer boxes of the live page.
  void DisableOfferBoxes();
  // Flips isLeft and answers (-SLIDE_DISTANCE, 0, 0) when it has just become
  // true, (+SLIDE_DISTANCE, 0, 0) when it has just become false.
  glm::vec3 GetInitPosition();
  [[nodiscard]] static bool IsFBLiked();
  static void SetFlagToFBLiked();
  // True when none of the three offers nor the social-page box is showing.
  [[nodiscard]] bool IsAllDisabled() const;

  // The x each box's button started its slide from at the last check, for
  // the state line; nothing for a box that was not shown. Order: watchAd,
  // freeGift, unlockItem.
  [[nodiscard]] const std::array<std::optional<float>, 3>& slideFrom() const noexcept { return slideFrom_; }

 protected:
  void Awake() override;

 private:
  void SlideIn(tr::GameObject& box, const tr::Ref<tr::GameObject>& button, std::optional<float>& from);
  std::array<std::optional<float>, 3> slideFrom_;
};
