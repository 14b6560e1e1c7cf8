#pragma once
// Game services against the maker's API server (settings: "gameServices":
// "http", "apiServer"). A small JSON protocol, every request a POST of a
// JSON object, answered with a JSON object:
//
//   /games/signin       {"gameServicesId"}                 -> {"playerId", "achievements": [ids]}
//   /games/score        {"playerId", "leaderboardId", "score", "name"} -> {}
//   /games/achievement  {"playerId", "achievementId", "percent"}      -> {}
//   /games/leaderboard  {"playerId", "leaderboardId", "count"}
//                       -> {"entries": [{"rank", "name", "score", "date", "self"}]}
//
// Nothing waits: requests run on the HTTP workers and their answers arrive
// in a later frame. A sign-in that fails (no network, an error status, a
// timeout, an answer without a playerId) answers false; the board and the
// achievements are the last ones the server sent (the board is read again
// after each sign-in and score report).
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/services/GameServicesBackends.h"

class HttpGameServices final : public IGameServices {
 public:
  // `timeoutSeconds` bounds connecting and each read. [Limit: > 0]
  HttpGameServices(std::string apiServer, std::string gameServicesId, double timeoutSeconds = 4.0);

  bool IsAuthenticated() const override { return !playerId_.empty(); }
  void Authenticate(std::function<void(bool)> done) override;
  void SignOut() override { playerId_.clear(); }
  void ReportScore(const std::string& leaderboardId, std::int64_t score, const std::string& playerName) override;
  void ReportProgress(const std::string& achievementId, double percent) override;
  std::vector<LeaderboardEntry> Top(const std::string& leaderboardId, std::size_t count) const override;
  std::optional<LeaderboardEntry> Own(const std::string& leaderboardId) const override;
  std::vector<AchievementRecord> Achievements(const std::vector<std::string>& ids) const override;

  // Asks for the top of `leaderboardId` again.
  void RefreshBoard(const std::string& leaderboardId);

 private:
  using Answer = std::function<void(bool ok, const std::string& body)>;
  void Post(const char* path, const std::string& json, Answer answer) const;

  std::string server_;
  std::string gameServicesId_;
  double timeout_;
  std::string playerId_;
  std::string boardId_;
  std::vector<LeaderboardEntry> board_;
  std::set<std::string> unlocked_;
  // Answers for an earlier sign-in are dropped after a sign-out, and every
  // answer once this object is gone.
  int session_ = 0;
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
};
