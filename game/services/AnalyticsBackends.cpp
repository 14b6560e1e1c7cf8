/*
 * Appends events to two log files in the data folder, one per service, both through EventFile. The
 * social side counts as initialised only once a job posted to the main-thread queue has run; its
 * lines are written whatever that state is.
 */
#include "game/services/AnalyticsBackends.h"

#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/WallClock.h"
#include "game/services/MainThreadQueue.h"

void EventFile::Append(const std::string& line) {
  if (!enabled_) return;
  std::ofstream out(file_, std::ios::app);
  if (!out) {
    if (!warned_) tr::Log::Line("Analytics: cannot write {}; events are not recorded", file_.string());
    // One warning per EventFile; later events still try to open the file.
    warned_ = true;
    return;
  }
  out << tr::WallClock::Format(tr::WallClock::Now()) << ' ' << line << '\n';
}

DesktopSocialEvents::DesktopSocialEvents(const std::filesystem::path& dataDir, bool enabled)
    : file_(dataDir / "social-events.log", enabled) {}

void DesktopSocialEvents::Init(std::function<void()> onInitComplete, std::function<void(bool)>) {
  if (initialized_ || initializing_) return;
  initializing_ = true;
  MainThreadQueue::Post([this, cb = std::move(onInitComplete)] {
    // Set before the callback, because AnalyticsService::InitCallback checks IsInitialized to tell
    // success from failure.
    initialized_ = true;
    initializing_ = false;
    if (cb) cb();
  });
}

void DesktopSocialEvents::ActivateApp() { file_.Append("activate_app"); }
void DesktopSocialEvents::LogAppEvent(const std::string& name) { file_.Append(name); }

DesktopAnalytics::DesktopAnalytics(const std::filesystem::path& dataDir, bool enabled)
    : file_(dataDir / "analytics-events.log", enabled) {}

void DesktopAnalytics::LogEvent(const std::string& name) { file_.Append(name); }
