/*
 * Sends each report as a JSON POST and answers reads from memory, so Top, Own and Achievements
 * never start a request. A non-empty playerId_ is what counts as signed in. A successful sign-in
 * stores the player and the unlocked ids and then reloads the last used board; an accepted score
 * reloads its board too. Callbacks hold a raw this, which the life_ check in Post protects, and
 * compare the session number they captured with session_, which each Authenticate raises.
 */
#include "game/services/HttpGameServices.h"

#include <algorithm>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/net/Http.h"

namespace {
// Both the number of rows asked for and the most that are kept from an answer.
constexpr std::size_t kBoardRows = 50;

nlohmann::json ParseObject(const std::string& body) {
  // The false argument turns off exceptions: malformed text gives a discarded value, which is no
  // object and so becomes an empty one. Callers then simply find no keys.
  nlohmann::json j = nlohmann::json::parse(body, nullptr, false);
  return j.is_object() ? j : nlohmann::json::object();
}
}  // namespace

// Trailing slashes are cut because the paths given to Post begin with one; a server ending in two
// slashes loses both.
HttpGameServices::HttpGameServices(std::string apiServer, std::string gameServicesId, double timeoutSeconds)
    : server_(std::move(apiServer)), gameServicesId_(std::move(gameServicesId)), timeout_(timeoutSeconds) {
  while (!server_.empty() && server_.back() == '/') server_.pop_back();
}

void HttpGameServices::Post(const char* path, const std::string& json, Answer answer) const {
  tr::HttpRequest request{.method = tr::HttpMethod::Post,
                          .url = server_ + path,
                          .body = json,
                          .connectTimeout = timeout_,
                          .readTimeout = timeout_};
  // path is captured as a bare pointer, so it must outlive the request; the callers pass string
  // literals. The life check has to come before answer, whose captured this would otherwise
  // dangle.
  tr::Http::Send(std::move(request), [path, answer = std::move(answer),
                                      life = std::weak_ptr<int>(life_)](const tr::HttpResponse& r) {
    if (life.expired()) return;
    if (!r.succeeded())
      tr::Log::Line("Game services: {} failed: {}", path, r.ok ? "HTTP status " + std::to_string(r.status) : r.error);
    answer(r.succeeded(), r.body);
  });
}

void HttpGameServices::Authenticate(std::function<void(bool)> done) {
  const int session = ++session_;
  Post("/games/signin", nlohmann::json{{"gameServicesId", gameServicesId_}}.dump(),
       [this, session, done = std::move(done)](bool ok, const std::string& body) {
         // If a second sign-in starts while the first is under way, session_ is 2 and the first
         // answer, carrying 1, must not overwrite the newer state.
         if (session != session_) return;
         // A failed request is treated as an empty object, so the one test below covers it
         // together with bad JSON and a missing, non-text or empty playerId.
         const nlohmann::json j = ok ? ParseObject(body) : nlohmann::json::object();
         const auto id = j.find("playerId");
         if (id == j.end() || !id->is_string() || id->get<std::string>().empty()) {
           playerId_.clear();
           if (ok) tr::Log::Line("Game services: the sign-in answer has no playerId");
           if (done) done(false);
           return;
         }
         playerId_ = id->get<std::string>();
         unlocked_.clear();
         if (auto a = j.find("achievements"); a != j.end() && a->is_array())
           for (const auto& v : *a)
             if (v.is_string()) unlocked_.insert(v.get<std::string>());
         // Needs playerId_ set first, since RefreshBoard returns at once when signed out. boardId_
         // is empty until a score report or a refresh has named a board. done runs before the new
         // rows arrive.
         if (!boardId_.empty()) RefreshBoard(boardId_);
         if (done) done(true);
       });
}

void HttpGameServices::ReportScore(const std::string& leaderboardId, std::int64_t score, const std::string& playerName) {
  if (!IsAuthenticated()) return;
  boardId_ = leaderboardId;
  const nlohmann::json body = {
      {"playerId", playerId_}, {"leaderboardId", leaderboardId}, {"score", score}, {"name", playerName}};
  // A player name may hold invalid UTF-8, on which dump would throw by default; replace
  // substitutes the bad bytes instead.
  Post("/games/score", body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
       [this, leaderboardId, session = session_](bool ok, const std::string&) {
         if (ok && session == session_) RefreshBoard(leaderboardId);
       });
}

void HttpGameServices::ReportProgress(const std::string& achievementId, double percent) {
  if (!IsAuthenticated()) return;
  const nlohmann::json body = {{"playerId", playerId_}, {"achievementId", achievementId}, {"percent", percent}};
  Post("/games/achievement", body.dump(), [this, achievementId, percent, session = session_](bool ok, const std::string&) {
    // Partial progress is sent as well, but an id is marked unlocked here only once the server has
    // accepted 100 percent or more.
    if (ok && session == session_ && percent >= 100.0) unlocked_.insert(achievementId);
  });
}

void HttpGameServices::RefreshBoard(const std::string& leaderboardId) {
  if (!IsAuthenticated()) return;
  boardId_ = leaderboardId;
  const nlohmann::json body = {{"playerId", playerId_}, {"leaderboardId", leaderboardId}, {"count", kBoardRows}};
  Post("/games/leaderboard", body.dump(), [this, session = session_](bool ok, const std::string& answer) {
    if (!ok || session != session_) return;
    const nlohmann::json j = ParseObject(answer);
    const auto entries = j.find("entries");
    if (entries == j.end() || !entries->is_array()) return;
    std::vector<LeaderboardEntry> rows;
    for (const auto& e : *entries) {
      if (!e.is_object() || rows.size() >= kBoardRows) continue;
      LeaderboardEntry row;
      try {
        // value() takes the default for a missing key and throws for one of the wrong type. After
        // two kept rows, a row without a rank gets 3.
        row.rank = e.value("rank", static_cast<int>(rows.size()) + 1);
        row.name = e.value("name", std::string());
        row.score = e.value("score", std::int64_t{0});
        row.date = e.value("date", std::string());
        row.self = e.value("self", false);
      } catch (const nlohmann::json::exception&) {
        continue;  // a row of the wrong shape is left out
      }
      rows.push_back(std::move(row));
    }
    // Replaced in one step after parsing; a failed answer or one without an entries array leaves
    // the previous rows in place.
    board_ = std::move(rows);
  });
}

std::vector<LeaderboardEntry> HttpGameServices::Top(const std::string&, std::size_t count) const {
  // The rows are those of the board last loaded, whatever id is passed. Asking for 10 when 3 are
  // held gives 3.
  return {board_.begin(), board_.begin() + static_cast<std::ptrdiff_t>(std::min(count, board_.size()))};
}

std::optional<LeaderboardEntry> HttpGameServices::Own(const std::string&) const {
  for (const LeaderboardEntry& e : board_)
    if (e.self) return e;
  return std::nullopt;
}

std::vector<AchievementRecord> HttpGameServices::Achievements(const std::vector<std::string>& ids) const {
  std::vector<AchievementRecord> out;
  for (const std::string& id : ids) out.push_back({id, unlocked_.count(id) > 0, ""});
  return out;
}
