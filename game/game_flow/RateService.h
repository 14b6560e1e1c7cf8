#pragma once
// The rating prompt: at a game over it may ask the player to review the
// game in the app store. Never at the first game over of a run, never again
// once the player has said yes, and otherwise at most once every
// MAX_HOURS_TO_SHOW_DAILY_RATE hours (seconds with the `rateDebug` setting).
// It asks with the dialog; YES stores the flag and opens the store page of
// the settings, NO leaves the stamp written when the dialog opened to keep
// the prompt away for the next interval.
//
// The service lives on the object that survives scene loads, created once
// per run; RATE_SHOW_COUNT goes back to 0 when it is created.
#include <optional>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/WallClock.h"

class RateService : public tr::Component {
 public:
  static constexpr const char* DAILY_RATE_TIME = "DAILY_RATE_TIME";
  static constexpr int MAX_HOURS_TO_SHOW_DAILY_RATE = 4;
  static constexpr const char* ALREADY_RATED = "ALREADY_RATED";
  static constexpr const char* RATE_MESSAGE = "Enjoying the game? Leave us a review!";

  // Registered when it wakes unless a live one is.
  static inline tr::Ref<RateService> Instance;
  // How often the prompt was considered in this run; not stored.
  static inline int RATE_SHOW_COUNT = 0;
  // Measure the interval in seconds instead of hours.
  bool debug = false;

  // Counts the call, then: false at the run's first, false once rated,
  // false (after stamping now) without a stamp or with a stored text that
  // is not one, else whether the stamp is at least the interval old.
  [[nodiscard]] bool IsToShowDailyRating();
  // Stamps now under DAILY_RATE_TIME, then opens the dialog with the
  // prompt's text, YES and NO, animated.
  void ShowRatingPopUp();
  [[nodiscard]] static bool IsAlreadyRated();
  static void SetFlagToRate();
  static void SaveCurrentTime(std::string_view key);
  [[nodiscard]] static std::optional<tr::DateTime> GetTime(std::string_view timeString);
  // Does nothing: the store's own review sheet is not used.
  void RequestReview() {}

 protected:
  void Awake() override;
};
