/*
 * Keeps scores and achievements in a SQLite file and answers every call before it returns. The
 * constructor opens the file and creates the tables; if either step fails it leaves db_ null,
 * Authenticate then reports a failed sign-in, and the report methods drop what they are given.
 * Reports need a sign-in, while the reading methods need only the database, so they still answer
 * after a sign-out. All reads and writes of rows go through Statement, which does nothing when it
 * could not be prepared.
 */
#include "game/services/GameServicesBackends.h"

#include <sqlite3.h>

#include "engine/core/Log.h"
#include "engine/core/WallClock.h"

namespace {

// One prepared statement, finalised when it goes; values are bound, never
// written into the SQL.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) {
    // With a null db, or SQL that does not prepare, stmt_ stays null: binds are skipped and Step
    // answers SQLITE_MISUSE, so callers only have to compare the result of Step.
    if (db != nullptr && sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
      tr::Log::Line("Game services: {}", sqlite3_errmsg(db));
      stmt_ = nullptr;
    }
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  explicit operator bool() const { return stmt_ != nullptr; }
  Statement& Text(int i, const std::string& s) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so s need not outlive it.
    // Parameter indexes start at 1, the column indexes of the readers below at 0.
    if (stmt_) sqlite3_bind_text(stmt_, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Statement& Int(int i, std::int64_t v) {
    if (stmt_) sqlite3_bind_int64(stmt_, i, v);
    return *this;
  }
  // SQLITE_ROW, SQLITE_DONE or an error code.
  int Step() { return stmt_ ? sqlite3_step(stmt_) : SQLITE_MISUSE; }
  [[nodiscard]] std::string ColumnText(int i) const {
    // Valid only after Step gave SQLITE_ROW. SQL NULL comes back as a null pointer and is read as
    // an empty string.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
    return p ? std::string(p) : std::string();
  }
  [[nodiscard]] std::int64_t ColumnInt(int i) const { return sqlite3_column_int64(stmt_, i); }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

std::string Now() { return tr::WallClock::Format(tr::WallClock::Now()); }

// The player's best row comes first among equal scores: the earliest report.
constexpr const char* kBoardOrder = " ORDER BY score DESC, rowid ASC";

}  // namespace

LocalGameServices::LocalGameServices(const std::filesystem::path& dataDir) {
  const std::string file = (dataDir / FILE_NAME).string();
  if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    tr::Log::Line("Game services: cannot open {}: {}", file, db_ ? sqlite3_errmsg(db_) : "out of memory");
    // A failed open can still hand back a handle, which has to be closed; closing null does
    // nothing.
    sqlite3_close(db_);
    db_ = nullptr;
    return;
  }
  // A lock held by another connection is waited for up to 200 ms before a statement fails as busy.
  sqlite3_busy_timeout(db_, 200);
  const char* schema =
      "PRAGMA journal_mode=WAL;"
      "CREATE TABLE IF NOT EXISTS scores(board TEXT NOT NULL, name TEXT NOT NULL, score INTEGER NOT NULL,"
      " date TEXT NOT NULL);"
      "CREATE TABLE IF NOT EXISTS achievements(id TEXT PRIMARY KEY, date TEXT NOT NULL);";
  char* error = nullptr;
  if (sqlite3_exec(db_, schema, nullptr, nullptr, &error) != SQLITE_OK) {
    tr::Log::Line("Game services: {} is not usable: {}", file, error ? error : "unknown error");
    sqlite3_free(error);
    sqlite3_close(db_);
    db_ = nullptr;
  }
}

LocalGameServices::~LocalGameServices() { sqlite3_close(db_); }

void LocalGameServices::Authenticate(std::function<void(bool)> done) {
  authenticated_ = db_ != nullptr;
  if (done) done(authenticated_);
}

void LocalGameServices::ReportScore(const std::string& leaderboardId, std::int64_t score,
                                    const std::string& playerName) {
  if (!authenticated_ || score <= 0) return;
  // A platform keeps a player's best: a report that does not beat it (the
  // best again after every sign-in) adds no row.
  Statement best(db_, "SELECT MAX(score) FROM scores WHERE board = ?");
  // MAX over a board without rows still yields one row, holding NULL, which ColumnInt reads as 0;
  // score is positive here, so a first report gets through. With a best of 500, a report of 500
  // stops here and 501 is inserted. The best is taken over the whole board, whatever the player
  // name.
  if (best.Text(1, leaderboardId).Step() == SQLITE_ROW && score <= best.ColumnInt(0)) return;
  Statement insert(db_, "INSERT INTO scores(board, name, score, date) VALUES(?, ?, ?, ?)");
  if (insert.Text(1, leaderboardId).Text(2, playerName).Int(3, score).Text(4, Now()).Step() != SQLITE_DONE)
    tr::Log::Line("Game services: the score was not kept: {}", sqlite3_errmsg(db_));
}

void LocalGameServices::ReportProgress(const std::string& achievementId, double percent) {
  if (!authenticated_ || percent < 100.0) return;
  // The primary key on id makes a repeated unlock a no-op that still ends in SQLITE_DONE, so the
  // first date stays and nothing is logged.
  Statement insert(db_, "INSERT OR IGNORE INTO achievements(id, date) VALUES(?, ?)");
  if (insert.Text(1, achievementId).Text(2, Now()).Step() != SQLITE_DONE)
    tr::Log::Line("Game services: the achievement was not kept: {}", sqlite3_errmsg(db_));
}

std::optional<LeaderboardEntry> LocalGameServices::Own(const std::string& leaderboardId) const {
  const std::vector<LeaderboardEntry> top = Top(leaderboardId, 1);
  if (top.empty()) return std::nullopt;
  return top.front();
}

std::vector<LeaderboardEntry> LocalGameServices::Top(const std::string& leaderboardId, std::size_t count) const {
  std::vector<LeaderboardEntry> rows;
  Statement select(db_, (std::string("SELECT name, score, date FROM scores WHERE board = ?") + kBoardOrder +
                         " LIMIT ?").c_str());
  select.Text(1, leaderboardId).Int(2, static_cast<std::int64_t>(count));
  while (select.Step() == SQLITE_ROW) {
    LeaderboardEntry e;
    // The rank is the position in the sorted result: with two rows already read, the next gets 3.
    e.rank = static_cast<int>(rows.size()) + 1;
    e.name = select.ColumnText(0);
    e.score = select.ColumnInt(1);
    e.date = select.ColumnText(2);
    // Every report is this profile's; its row on the board is its best.
    e.self = rows.empty();
    rows.push_back(std::move(e));
  }
  return rows;
}

std::vector<AchievementRecord> LocalGameServices::Achievements(const std::vector<std::string>& ids) const {
  std::vector<AchievementRecord> out;
  for (const std::string& id : ids) {
    AchievementRecord r{id, false, ""};
    // Prepared anew for each id, so no reset between uses is needed. An id without a row keeps the
    // locked record made above.
    Statement select(db_, "SELECT date FROM achievements WHERE id = ?");
    if (select.Text(1, id).Step() == SQLITE_ROW) {
      r.unlocked = true;
      r.date = select.ColumnText(0);
    }
    out.push_back(std::move(r));
  }
  return out;
}
