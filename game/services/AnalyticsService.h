#pragma once
// Reports named events to both analytics services, and starts the social
// network's app events when the component is created.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/services/AnalyticsBackends.h"

class AnalyticsService : public tr::Component {
 public:
  static constexpr const char* GAME_START = "game_start";
  static constexpr const char* MENU_SCENE = "menu_scene";
  static constexpr const char* GAME_PLAY_SCENE = "game_play_scene";
  static constexpr const char* GAME_OVER_SCENE = "game_over_scene";
  static constexpr const char* REVIVIAL_SCENE = "revival_scene";
  static constexpr const char* PURCHASE_SCENE = "purchase_scene";
  static constexpr const char* COIN_VIDEO_OFFERED_FROM_GAMEOVER = "coin_video_offered_from_gameover";
  static constexpr const char* COIN_VIDEO_TAKEN_FROM_GAMEOVER = "coin_video_taken_from_gameover";
  static constexpr const char* COIN_VIDEO_OFFERED_FROM_PURCHASE_PAGE = "coin_video_offered_from_purchase_page";
  static constexpr const char* FREE_GIFT_OFFERED = "free_gift_offered";
  static constexpr const char* FREE_GIFT_TAKEN = "free_gift_taken";
  static constexpr const char* CHARACTER_UNLOCK_OFFERED = "character_unlock_offered";
  static constexpr const char* CHARACTER_UNLOCK_OFFER_TAKEN = "character_unlocked";
  static constexpr const char* SHARE_BUTTON_CLICKED = "share_button_clicked";
  static constexpr const char* RATE_CLICKED = "rate_clicked";
  static constexpr const char* FB_LIKE_CLICKED = "fb_like_clicked";

  static void Report(const std::string& sceneName);
  // Dropped while the social network's app events are not initialised.
  static void ReportToSocial(const std::string& eventName);
  static void ReportToAnalytics(const std::string& eventName);

  // The services in use (process-wide; the app installs the desktop ones,
  // tests install fakes). Without them events are only recorded below.
  static void Install(std::unique_ptr<ISocialEvents> social, std::unique_ptr<IAnalytics> analytics);
  static void Uninstall();
  [[nodiscard]] static ISocialEvents* social();
  [[nodiscard]] static IAnalytics* analytics();

  // Every event name delivered to each service in this run, in order.
  static const std::vector<std::string>& socialSent();
  static const std::vector<std::string>& analyticsSent();

 protected:
  void Awake() override;

 private:
  static void InitCallback();
};
