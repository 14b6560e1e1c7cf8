#pragma once
// The game-services platform the game reports to: sign-in, one leaderboard
// and achievements. The desktop implementation keeps a local profile in
// SQLite in the data folder (signing in succeeds at once); tests use the
// fake, whose sign-in completes only when told to.
//
// Every answer is delivered on the main thread. Reports made while not
// authenticated are dropped by the implementation.
#include <cstdint>
#include <filesystem>
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;

struct LeaderboardEntry {
  int rank = 0;  // 1 = highest score
  std::string name;
  std::int64_t score = 0;
  std::string date;   // local time of the report, YYYY-MM-DDTHH:MM:SS
  bool self = false;  // the player's own row
};

struct AchievementRecord {
  std::string id;
  bool unlocked = false;
  std::string date;  // when it was unlocked; empty while locked
};

class IGameServices {
 public:
  virtual ~IGameServices() = default;
  [[nodiscard]] virtual bool IsAuthenticated() const = 0;
  // `done` runs once, on the main thread, with the outcome.
  virtual void Authenticate(std::function<void(bool)> done) = 0;
  virtual void SignOut() = 0;
  // `playerName` is the name the report is shown under.
  virtual void ReportScore(const std::string& leaderboardId, std::int64_t score, const std::string& playerName) = 0;
  // `percent` 100.0 completes the achievement.
  virtual void ReportProgress(const std::string& achievementId, double percent) = 0;
  // The board's top `count` rows, best first, as last known.
  [[nodiscard]] virtual std::vector<LeaderboardEntry> Top(const std::string& leaderboardId, std::size_t count) const = 0;
  // The player's own row, when the board has one.
  [[nodiscard]] virtual std::optional<LeaderboardEntry> Own(const std::string& leaderboardId) const = 0;
  // The state of each id in `ids`, in that order.
  [[nodiscard]] virtual std::vector<AchievementRecord> Achievements(const std::vector<std::string>& ids) const = 0;
};

// The local profile: `game-services.db` in the data folder. The board
// keeps every report that beat the profile's best (0 and less never), each
// with the name and the local time; the best is the player's row. A file that
// cannot be opened leaves the profile empty (sign-in fails, with a log
// line), the game goes on.
class LocalGameServices final : public IGameServices {
 public:
  explicit LocalGameServices(const std::filesystem::path& dataDir);
  ~LocalGameServices() override;
  LocalGameServices(const LocalGameServices&) = delete;
  LocalGameServices& operator=(const LocalGameServices&) = delete;

  static constexpr const char* FILE_NAME = "game-services.db";
  bool IsAuthenticated() const override { return authenticated_; }
  void Authenticate(std::function<void(bool)> done) override;
  void SignOut() override { authenticated_ = false; }
  void ReportScore(const std::string& leaderboardId, std::int64_t score, const std::string& playerName) override;
  void ReportProgress(const std::string& achievementId, double percent) override;
  std::vector<LeaderboardEntry> Top(const std::string& leaderboardId, std::size_t count) const override;
  std::optional<LeaderboardEntry> Own(const std::string& leaderboardId) const override;
  std::vector<AchievementRecord> Achievements(const std::vector<std::string>& ids) const override;

 private:
  sqlite3* db_ = nullptr;
  bool authenticated_ = false;
};

// Test fake: records every call; Authenticate waits for CompleteAuthenticate.
class FakeGameServices final : public IGameServices {
 public:
  bool IsAuthenticated() const override { return authenticated; }
  void Authenticate(std::function<void(bool)> done) override {
    ++authenticateCalls;
    pending = std::move(done);
  }
  void SignOut() override {
    authenticated = false;
    ++signOuts;
  }
  void ReportScore(const std::string& leaderboardId, std::int64_t score, const std::string& playerName) override {
    if (authenticated) scores.push_back({1, playerName + "@" + leaderboardId, score, "", true});
  }
  void ReportProgress(const std::string& achievementId, double percent) override {
    if (authenticated && percent >= 100.0) unlocked.push_back(achievementId);
  }
  std::vector<LeaderboardEntry> Top(const std::string&, std::size_t) const override { return scores; }
  std::optional<LeaderboardEntry> Own(const std::string&) const override { return std::nullopt; }
  std::vector<AchievementRecord> Achievements(const std::vector<std::string>& ids) const override {
    std::vector<AchievementRecord> out;
    for (const std::string& id : ids)
      out.push_back({id, std::find(unlocked.begin(), unlocked.end(), id) != unlocked.end(), ""});
    return out;
  }
  void CompleteAuthenticate(bool success) {
    authenticated = success;
    if (auto cb = std::move(pending)) cb(success);
  }

  bool authenticated = false;
  int authenticateCalls = 0;
  int signOuts = 0;
  std::vector<LeaderboardEntry> scores;
  std::vector<std::string> unlocked;
  std::function<void(bool)> pending;
};
