/*
 * Sends event names to the two installed services and keeps a list of names for each. Waking
 * starts the social service if it is not yet initialised, and its completion activates the app and
 * reports the game start. Services and lists sit in one process-wide state, so they outlast the
 * components.
 */
#include "game/services/AnalyticsService.h"

#include "engine/core/Log.h"

namespace {
struct State {
  std::unique_ptr<ISocialEvents> social;
  std::unique_ptr<IAnalytics> analytics;
  std::vector<std::string> socialSent;
  std::vector<std::string> analyticsSent;
};
State& S() {
  static State s;
  return s;
}
}  // namespace

void AnalyticsService::Install(std::unique_ptr<ISocialEvents> social, std::unique_ptr<IAnalytics> analytics) {
  S().social = std::move(social);
  S().analytics = std::move(analytics);
  S().socialSent.clear();
  S().analyticsSent.clear();
}

void AnalyticsService::Uninstall() { Install(nullptr, nullptr); }
ISocialEvents* AnalyticsService::social() { return S().social.get(); }
IAnalytics* AnalyticsService::analytics() { return S().analytics.get(); }
const std::vector<std::string>& AnalyticsService::socialSent() { return S().socialSent; }
const std::vector<std::string>& AnalyticsService::analyticsSent() { return S().analyticsSent; }

void AnalyticsService::Awake() {
  ISocialEvents* s = social();
  if (s == nullptr) return;
  // A component that wakes after initialisation only activates the app; the game start is reported
  // from InitCallback alone.
  if (s->IsInitialized()) {
    s->ActivateApp();
    return;
  }
  s->Init(&AnalyticsService::InitCallback, [](bool) {});
}

void AnalyticsService::InitCallback() {
  ISocialEvents* s = social();
  // Completion can also follow a failed start, so the service's own state decides.
  if (s != nullptr && s->IsInitialized()) {
    s->ActivateApp();
    Report(GAME_START);
  } else {
    tr::Log::Write("Analytics: the social network's app events failed to initialise");
  }
}

void AnalyticsService::Report(const std::string& sceneName) {
  ReportToSocial(sceneName);
  ReportToAnalytics(sceneName);
}

void AnalyticsService::ReportToSocial(const std::string& eventName) {
  ISocialEvents* s = social();
  if (s == nullptr || !s->IsInitialized()) return;
  s->LogAppEvent(eventName);
  S().socialSent.push_back(eventName);
}

void AnalyticsService::ReportToAnalytics(const std::string& eventName) {
  if (IAnalytics* a = analytics()) a->LogEvent(eventName);
  // Recorded even with no service installed, whereas the social list leaves out dropped events.
  S().analyticsSent.push_back(eventName);
}
