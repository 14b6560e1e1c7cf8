/*
 * Connects the game to an installed game-services platform and to the platform's share call,
 * mostly through static methods that look up Instance and the platform on each call. Sign-in state
 * is kept in a preference, which decides whether Start signs in and stands in for the platform's
 * answer when none is installed. Sharing may first ask for a permission, whose answer returns
 * through events, and then runs as a routine that captures a frame. Scores, achievements and the
 * two screens all depend on IsAuthenticated.
 */
#include "game/services/SocialService.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/storage/Preferences.h"
#include "game/services/NativeActivity.h"
#include "game/services/ShareAPI.h"
#include "game/utilities/InstanceRegistry.h"

namespace {
std::unique_ptr<IGameServices>& Platform() {
  static std::unique_ptr<IGameServices> p;
  return p;
}
}  // namespace

void SocialService::Install(std::unique_ptr<IGameServices> services) { Platform() = std::move(services); }
IGameServices* SocialService::services() { return Platform().get(); }

void SocialService::Awake() { RegisterInstance(Instance, *this); }

void SocialService::Start() {
  // Only the registered instance signs in and subscribes, so one permission answer isn't handled
  // twice.
  if (Instance != this) return;
  CheckLogin();
  const tr::Ref<SocialService> self(*this);
  // Wraps a member function as a listener that tests the Ref before each call, so it does nothing
  // once the component is gone.
  auto forward = [self](void (SocialService::*handler)(const std::string&)) {
    return [self, handler](const std::string& permission) {
      if (self) (self.get()->*handler)(permission);
    };
  };
  // OnDestroy removes these by position, so the order here and there must match.
  permissionTokens_ = {
      NativeActivity::OnPermissionGranted.Add(forward(&SocialService::OnPermissionGranted)),
      NativeActivity::OnPermissionDeniedOnce.Add(forward(&SocialService::OnPermissionDeniedOnce)),
      NativeActivity::OnPermissionDeniedForever.Add(forward(&SocialService::OnPermissionDeniedForever)),
  };
}

void SocialService::OnDestroy() {
  // A component that never subscribed has no tokens to remove.
  if (permissionTokens_.size() == 3) {
    NativeActivity::OnPermissionGranted.Remove(permissionTokens_[0]);
    NativeActivity::OnPermissionDeniedOnce.Remove(permissionTokens_[1]);
    NativeActivity::OnPermissionDeniedForever.Remove(permissionTokens_[2]);
  }
  permissionTokens_.clear();
  if (ownsPlatform) Uninstall();
  if (ownsBridge) NativeActivity::Uninstall();
}

void SocialService::Share(bool requestPermission) {
  // When the permission is missing, this call only asks for it; the share itself starts later from
  // the answer's handler.
  if (!requestPermission || NativeActivity::IsPermitted(AndroidPermission::WRITE_EXTERNAL_STORAGE)) {
    Share(SHARE_TITLE, SHARE_MESSAGE);
    return;
  }
  NativeActivity::RequestPremission(AndroidPermission::WRITE_EXTERNAL_STORAGE);
}

void SocialService::Share(const std::string& title, const std::string& message) {
  if (SocialService* self = Instance.get()) self->StartRoutine(self->ShareRoutine(title, message));
}

// Title and message are copies, because the routine suspends before it uses them.
tr::Routine SocialService::ShareRoutine(std::string title, std::string message) {
  // Capturing must wait until the frame is finished.
  co_await tr::EndOfFrame{};
  std::vector<std::uint8_t> rgb;
  int width = 0, height = 0;
  if (!capture || !capture(rgb, width, height)) {
    tr::Log::Line("Share: there is no finished frame to capture");
    co_return;
  }
  std::string file = ShareAPI::ShareImage(title, message, rgb, width, height);
  // ShareAPI has already logged the reason; lastShare keeps the previous file and onShared isn't
  // raised.
  if (file.empty()) co_return;
  lastShare = file;
  onShared(lastShare);
}

void SocialService::OnPermissionGranted(const std::string&) { Share(false); }
void SocialService::OnPermissionDeniedOnce(const std::string&) { onPermissionDialog(); }
// Passing false skips the permission test, so this neither asks again nor gives up: the bridge
// decides whether the share works.
void SocialService::OnPermissionDeniedForever(const std::string&) { Share(false); }

// The stored value is inverted: 0 means logged in, 1 logged out. A missing entry reads as 0, so a
// first run also tries to sign in.
bool SocialService::IsAlreadyLoggedIn() { return tr::Preferences::GetInt(IS_LOGGED_IN, 0) == 0; }
void SocialService::SetLoginStatus(bool loggedIn) { tr::Preferences::SetInt(IS_LOGGED_IN, loggedIn ? 0 : 1); }

// An installed platform's own answer takes precedence over the preference.
bool SocialService::IsAuthenticated() {
  if (IGameServices* p = services()) return p->IsAuthenticated();
  return tr::Preferences::GetInt(IS_LOGGED_IN, 0) != 1;
}

void SocialService::Login(std::function<void(bool)> success) {
  IGameServices* p = services();
  if (p != nullptr && p->IsAuthenticated()) {
    if (success) success(true);
    return;
  }
  if (p == nullptr) {
    if (success) success(false);
    return;
  }
  // The answer may come after the component is gone, so Instance is tested again. The status is
  // stored before `success` runs, so that callback already sees the new value; the best score
  // follows, or 0 when no source for it is set.
  p->Authenticate([success = std::move(success)](bool ok) {
    SetLoginStatus(ok);
    if (success) success(ok);
    if (ok && Instance) SetScore(Instance->bestScore ? Instance->bestScore() : 0);
    if (!ok) tr::Log::Line("Game services: sign-in failed");
  });
}

void SocialService::CheckLogin() {
  if (IsAlreadyLoggedIn()) Login([](bool) {});
}

void SocialService::LogOut() {
  // Stored even without a platform, so the next start doesn't sign in by itself.
  SetLoginStatus(false);
  if (IGameServices* p = services()) p->SignOut();
}

void SocialService::SetScore(int score) {
  if (!IsAuthenticated()) return;
  SocialService* self = Instance.get();
  if (IGameServices* p = services(); p != nullptr && self != nullptr)
    p->ReportScore(self->leaderboardId, static_cast<std::int64_t>(score), self->playerName ? self->playerName() : "");
  // Also updated when no platform took the score, provided IsAuthenticated held.
  if (self != nullptr) {
    self->lastReportedScore = score;
    ++self->reportCount;
  }
}

void SocialService::UnlockAchievement() {
  SocialService* self = Instance.get();
  if (self == nullptr || !self->matchScore) return;
  // Matches exact whole scores: 50.9 becomes 50 and unlocks a threshold of 50, while 51.2 doesn't.
  const double score = std::trunc(self->matchScore());
  for (const auto& [threshold, id] : self->ACHIEVEMENT_IDS)
    if (score == static_cast<double>(threshold)) UnlockAchievement(id);
}

void SocialService::UnlockAchievement(const std::string& id) {
  if (!IsAuthenticated()) return;
  if (IGameServices* p = services()) p->ReportProgress(id, 100.0);
}

void SocialService::UnlockReachedAchievements(double score) {
  SocialService* self = Instance.get();
  // An infinite score would otherwise reach every threshold.
  if (self == nullptr || !std::isfinite(score)) return;
  // Unlike the exact match above, this reports every threshold reached, and reports them again on
  // each call.
  for (const auto& [threshold, id] : self->ACHIEVEMENT_IDS)
    if (score >= threshold * DOLLARS_PER_POINT) UnlockAchievement(id);
}

void SocialService::ShowOrLogin(tr::Event<> SocialService::*screen) {
  if (!Instance) return;
  // Both tests are needed: without a platform, the stored preference alone can make
  // IsAuthenticated true.
  if (IsAuthenticated() && services() != nullptr) {
    (Instance.get()->*screen)();
    return;
  }
  // Without a platform, Login answers false at once, which raises onNetworkFailure.
  Login([screen](bool ok) {
    SocialService* self = Instance.get();
    if (self == nullptr) return;
    if (ok)
      (self->*screen)();
    else
      self->onNetworkFailure();
  });
}

void SocialService::ShowLeaderBoard() { ShowOrLogin(&SocialService::onShowLeaderboard); }
void SocialService::ShowAchievement() { ShowOrLogin(&SocialService::onShowAchievements); }

std::vector<LeaderboardEntry> SocialService::TopScores(std::size_t count) const {
  const IGameServices* p = services();
  return p != nullptr ? p->Top(leaderboardId, count) : std::vector<LeaderboardEntry>{};
}

std::optional<LeaderboardEntry> SocialService::OwnScore() const {
  const IGameServices* p = services();
  return p != nullptr ? p->Own(leaderboardId) : std::nullopt;
}

std::vector<AchievementRecord> SocialService::AchievementStates() const {
  std::vector<std::string> ids;
  for (const auto& [threshold, id] : ACHIEVEMENT_IDS) ids.push_back(id);
  const IGameServices* p = services();
  if (p != nullptr) return p->Achievements(ids);
  // Without a platform, each achievement is still listed, in table order, as not unlocked.
  std::vector<AchievementRecord> out;
  for (const std::string& id : ids) out.push_back({id, false, ""});
  return out;
}
