/*
 * Decides at each check which offer boxes come up and starts their slides. The boxes sit in a
 * function static shared by the static methods, while the slide side and the recorded start
 * positions belong to the service object. CheckOffer clears the previous round, then tests the
 * offers one by one and passes those that apply to SlideIn. The free gift rests on two stored
 * values, a time stamp and a taken flag.
 */
#include "game/economy/IncentiveService.h"

#include "engine/core/Transform.h"
#include "engine/storage/Preferences.h"
#include "game/economy/PurchaseManager.h"
#include "game/services/AdService.h"
#include "game/services/AnalyticsService.h"
#include "game/utilities/Actions.h"
#include "game/utilities/DateStamp.h"
#include "game/utilities/InstanceRegistry.h"

namespace {
OfferBoxes& AttachedPage() {
  static OfferBoxes boxes;
  return boxes;
}

bool Showing(const tr::Ref<tr::GameObject>& box) { return box && box->activeSelf(); }
}  // namespace

void IncentiveService::Awake() { RegisterInstance(Instance, *this); }

void IncentiveService::AttachPage(const OfferBoxes& boxes) { AttachedPage() = boxes; }

OfferBoxes IncentiveService::Page() {
  // Once the page is gone its boxes are dropped together, so callers need to test only the page to
  // know whether the set is current.
  if (!AttachedPage().page) AttachedPage() = {};
  return AttachedPage();
}

void IncentiveService::CheckOffer() {
  const OfferBoxes boxes = Page();
  if (!boxes.page) return;
  DisableOfferBoxes();
  if (AdService::IsVideoAvailable() && boxes.watchAd) {
    AnalyticsService::Report(AnalyticsService::COIN_VIDEO_OFFERED_FROM_GAMEOVER);
    SlideIn(*boxes.watchAd, boxes.watchAdButton, slideFrom_[0]);
  }
  // The first-time flag is asked only when the daily one says no: the
  // daily check stamps a fresh install's first game over.
  if ((IsToShowDailyOffer() || IsToShowFirstTimeOffer()) && boxes.freeGift) {
    AnalyticsService::Report(AnalyticsService::FREE_GIFT_OFFERED);
    SlideIn(*boxes.freeGift, boxes.freeGiftButton, slideFrom_[1]);
  }
  if (PurchaseManager::IsCharacterAvailable() && boxes.unlockItem) {
    AnalyticsService::Report(AnalyticsService::CHARACTER_UNLOCK_OFFERED);
    SlideIn(*boxes.unlockItem, boxes.unlockItemButton, slideFrom_[2]);
  }
}

void IncentiveService::SlideIn(tr::GameObject& box, const tr::Ref<tr::GameObject>& button,
                               std::optional<float>& from) {
  box.SetActive(true);
  // The side is drawn before the button is checked, so a box without a button still flips it and
  // records a start. From isLeft false, three offers in one check start at -400, 400 and -400, and
  // the next check begins at 400.
  const glm::vec3 start = GetInitPosition();
  from = start.x;
  const OfferBoxes boxes = Page();
  if (!button || !boxes.page) return;
  button->transform().SetLocalPosition(start);
  boxes.page->StartRoutine(Actions::Move(*button, glm::vec3(0.0f), SLIDE_SECONDS));
}

bool IncentiveService::IsToShowDailyOffer() {
  const std::optional<tr::DateTime> stamp = DateStamp::Read(DAILY_OFFER_TIME);
  if (!stamp) {
    SaveCurrentTime(DAILY_OFFER_TIME);
    return false;
  }
  return DateStamp::HoursSince(*stamp) >= MAX_HOURS_TO_SHOW_DAILY_OFFER;
}

bool IncentiveService::IsToShowFirstTimeOffer() { return tr::Preferences::GetInt(FIRST_TIME_OFFER) == 0; }

void IncentiveService::SetFlagToFirstTimeOffer() { tr::Preferences::SetInt(FIRST_TIME_OFFER, 1); }

void IncentiveService::SaveCurrentTime(std::string_view key) { DateStamp::SaveCurrentTime(key); }

std::optional<tr::DateTime> IncentiveService::GetTime(std::string_view timeString) {
  return DateStamp::Parse(timeString);
}

void IncentiveService::DisableOfferBoxes() {
  const OfferBoxes boxes = Page();
  // fbLike is left alone here although IsAllDisabled counts it, so hiding these three need not
  // make that answer true.
  for (const tr::Ref<tr::GameObject>& box : {boxes.freeGift, boxes.watchAd, boxes.unlockItem})
    if (box) box->SetActive(false);
  // Cleared with the boxes, so an offer not shown in this round reports no start left from the
  // last one.
  slideFrom_ = {};
}

glm::vec3 IncentiveService::GetInitPosition() {
  isLeft = !isLeft;
  return {isLeft ? -SLIDE_DISTANCE : SLIDE_DISTANCE, 0.0f, 0.0f};
}

bool IncentiveService::IsFBLiked() { return tr::Preferences::GetInt(IS_LIKED) == 1; }

void IncentiveService::SetFlagToFBLiked() { tr::Preferences::SetInt(IS_LIKED, 1); }

bool IncentiveService::IsAllDisabled() const {
  const OfferBoxes boxes = Page();
  return !Showing(boxes.freeGift) && !Showing(boxes.watchAd) && !Showing(boxes.unlockItem) && !Showing(boxes.fbLike);
}
