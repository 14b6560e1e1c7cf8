/*
 * Decides from a counter, a stored flag and a stored time stamp whether the rating prompt is due,
 * and asks through the shared dialog. ShowRatingPopUp repeats none of these checks, so callers ask
 * IsToShowDailyRating first.
 */
#include "game/game_flow/RateService.h"

#include "engine/platform/Application.h"
#include "engine/storage/Preferences.h"
#include "game/game_flow/Messages.h"
#include "game/game_flow/PopUp.h"
#include "game/services/Settings.h"
#include "game/utilities/DateStamp.h"
#include "game/utilities/InstanceRegistry.h"

void RateService::Awake() {
  // Only the registered component resets the shared counter; a second one leaves it alone.
  if (RegisterInstance(Instance, *this)) RATE_SHOW_COUNT = 0;
}

bool RateService::IsToShowDailyRating() {
  ++RATE_SHOW_COUNT;
  if (RATE_SHOW_COUNT < 2) return false;
  if (IsAlreadyRated()) return false;
  const std::optional<tr::DateTime> stamp = DateStamp::Read(DAILY_RATE_TIME);
  if (!stamp) {
    SaveCurrentTime(DAILY_RATE_TIME);
    return false;
  }
  const double hours = DateStamp::HoursSince(*stamp);
  // With debug on, a stamp 0.001 hours old counts as 3.6 and is not due yet; at 4 it is.
  return (debug ? hours * 3600.0 : hours) >= MAX_HOURS_TO_SHOW_DAILY_RATE;
}

void RateService::ShowRatingPopUp() {
  // Stamped before the dialog is looked up, so the interval restarts even when there is none.
  SaveCurrentTime(DAILY_RATE_TIME);
  PopUp* dialog = PopUp::Instance.get();
  if (dialog == nullptr) return;
  dialog->Open(
      "", RATE_MESSAGE, Messages::yes, Messages::no, false,
      [](bool) {
        SetFlagToRate();
        // The settings reader lets only http and https addresses in.
        const std::string& url = GameSettings::Current().storePageUrl;
        if (!url.empty()) tr::Application::OpenURL(url);
      },
      [](bool) {});
}

bool RateService::IsAlreadyRated() { return tr::Preferences::GetInt(ALREADY_RATED) != 0; }

void RateService::SetFlagToRate() { tr::Preferences::SetInt(ALREADY_RATED, 1); }

void RateService::SaveCurrentTime(std::string_view key) { DateStamp::SaveCurrentTime(key); }

std::optional<tr::DateTime> RateService::GetTime(std::string_view timeString) { return DateStamp::Parse(timeString); }
