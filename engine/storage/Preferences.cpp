/*
 * Keeps integer and text settings in one SQLite file and mirrors its rows in a map. Reads are
 * answered from the map; writes go to the database first and reach the map only once committed.
 * All state sits in one static store without a lock, so calls must come from one thread at a time.
 * Open() checks and loads the file, moving an unreadable one aside to start afresh. With no store
 * open, getters return their defaults and setters return false. A getter that meets a value it
 * cannot use moves it into a second table.
 */
#include "engine/storage/Preferences.h"

#include <fmt/ranges.h>
#include <sqlite3.h>

#include <climits>
#include <cstdint>
#include <map>
#include <set>
#include <system_error>
#include <variant>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/TerminalText.h"
#include "engine/core/WallClock.h"

namespace tr {
namespace {

constexpr const char* kFileName = "preferences.db";

// A REAL, BLOB or NULL value, which this store never writes: only a file
// edited by hand holds one. Kept so HasKey answers and the log can say what
// it found.
struct OtherValue {
  // Worded to fit between "a " and " value" in the log, as in "a binary value".
  std::string typeName;
};
using Value = std::variant<std::int64_t, std::string, OtherValue>;

// The connection, its three prepared statements and the in-memory copy of the rows. While `db` is
// null no store is open, the statements are null and the map is empty.
struct Store {
  sqlite3* db = nullptr;
  sqlite3_stmt* put = nullptr;    // ?1 key, ?2 value
  sqlite3_stmt* erase = nullptr;  // ?1 key
  sqlite3_stmt* clear = nullptr;
  std::filesystem::path file;
  std::map<std::string, Value, std::less<>> values;  // what the file holds
  std::set<std::string, std::less<>> typeWarned;     // mistyped keys that could not be set aside
  bool closedWarned = false;
  std::string openProblem = "no store has been opened";  // why no store is open
  std::string writeProblem;                              // why the last write failed; "" once one succeeds

  ~Store() { Shut(); }

  // Statements are finalized before the connection closes, because sqlite3_close refuses with
  // SQLITE_BUSY while any remain. Finalizing null does nothing, so this also cleans up after an
  // open that stopped halfway, and may be called twice. The file name and problem texts are left
  // for the callers to set.
  void Shut() {
    sqlite3_finalize(put);
    sqlite3_finalize(erase);
    sqlite3_finalize(clear);
    put = erase = clear = nullptr;
    if (db != nullptr) sqlite3_close(db);
    db = nullptr;
    values.clear();
    typeWarned.clear();
  }
};

Store& S() {
  static Store store;
  return store;
}

// Binds text without ever binding SQL NULL: an empty view may have no data
// pointer, which sqlite3_bind_text would store as NULL.
void BindText(sqlite3_stmt* st, int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite take its own copy, so the view need not outlive the call. The
  // explicit length means the text needs no terminating zero.
  sqlite3_bind_text(st, index, text.empty() ? "" : text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// Unreadable makes Open() move the file aside and try once more; Failed leaves the file where it
// is.
enum class Outcome { Ok, Unreadable, Failed };

struct Attempt {
  Outcome outcome = Outcome::Ok;
  std::string reason;
};

// Errors that say the bytes are not a database we can read, as opposed to
// the file being out of reach (permissions, a locked or full disk).
Outcome Classify(int rc) {
  // The low byte is the primary code, so extended codes fall in with their family: 267
  // (SQLITE_CORRUPT_VTAB) & 0xff is 11, SQLITE_CORRUPT.
  switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
    case SQLITE_SCHEMA:
      return Outcome::Unreadable;
    default:
      return Outcome::Failed;
  }
}

// Call this before anything else uses the connection, since sqlite3_errmsg describes the most
// recent call.
Attempt Fail(sqlite3* db, int rc) {
  return {Classify(rc), fmt::format("{} (SQLite error {})", sqlite3_errmsg(db), rc)};
}

// Runs a statement that returns rows, handing each to `row`.
template <class RowFn>
int Query(sqlite3* db, const char* sql, RowFn&& row) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) row(st);
  sqlite3_finalize(st);
  // A finished statement ends with SQLITE_DONE, turned into SQLITE_OK here so callers test for a
  // single success code.
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string ColumnText(sqlite3_stmt* st, int col) {
  // The text is fetched before its length, as sqlite3_column_bytes then counts the UTF-8 form just
  // produced. The bytes are copied because SQLite's pointer lasts only until the next step. SQL
  // NULL becomes an empty string.
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
  return text == nullptr ? std::string() : std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(st, col)));
}

// Opens `file`, checks that it is intact and has our table (creating it in an
// empty file), configures durability and loads every value.
Attempt TryOpen(Store& s, const std::filesystem::path& file) {
  // SQLite normally hands back a connection even when opening fails; it stays in s.db so that Fail
  // can read the message and Shut() can close it.
  int rc = sqlite3_open_v2(file.string().c_str(), &s.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) return Fail(s.db, rc);
  sqlite3_extended_result_codes(s.db, 1);

  std::string check;
  rc = Query(s.db, "PRAGMA quick_check", [&](sqlite3_stmt* st) {
    // A healthy file yields the single row "ok"; a damaged one may yield many, of which the first
    // is enough for the log.
    if (check.empty()) check = ColumnText(st, 0);
  });
  if (rc != SQLITE_OK) return Fail(s.db, rc);
  if (check != "ok") return {Outcome::Unreadable, "integrity check failed: " + check};

  std::vector<std::string> tables;
  rc = Query(s.db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name",
             [&](sqlite3_stmt* st) { tables.push_back(ColumnText(st, 0)); });
  if (rc != SQLITE_OK) return Fail(s.db, rc);
  // Only a file without any table counts as new. One that has tables but no fitting `preferences`
  // belongs to something else and is reported as Unreadable, so nothing is created inside it.
  const bool fresh = tables.empty();
  if (!fresh) {
    std::vector<std::string> columns;
    // Column 1 of table_info is the column's name. A missing table gives no rows rather than an
    // error, so it fails the comparison below as well.
    rc = Query(s.db, "PRAGMA table_info(preferences)", [&](sqlite3_stmt* st) { columns.push_back(ColumnText(st, 1)); });
    if (rc != SQLITE_OK) return Fail(s.db, rc);
    if (columns != std::vector<std::string>{"key", "value"})
      return {Outcome::Unreadable, fmt::format("no table \"preferences\" with columns (key, value); tables found: {}",
                                               fmt::join(tables, ", "))};
  }

  // WAL with FULL sync: each commit is fsynced before sqlite3_step returns.
  std::string mode;
  rc = Query(s.db, "PRAGMA journal_mode=WAL", [&](sqlite3_stmt* st) { mode = ColumnText(st, 0); });
  if (rc != SQLITE_OK) return Fail(s.db, rc);
  if (mode != "wal")
    Log::Line("Preferences: {} stays in journal mode \"{}\" (WAL unavailable); writes remain durable", file.string(),
              mode);
  rc = sqlite3_exec(s.db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return Fail(s.db, rc);

  if (fresh) {
    // No declared type on `value`, so integers and text keep their type.
    rc = sqlite3_exec(s.db, "CREATE TABLE preferences (key TEXT PRIMARY KEY NOT NULL, value)", nullptr, nullptr,
                      nullptr);
    if (rc != SQLITE_OK) return Fail(s.db, rc);
  }

  rc = Query(s.db, "SELECT key, value FROM preferences", [&](sqlite3_stmt* st) {
    std::string key = ColumnText(st, 0);
    // The stored type is looked at before any conversion, so the text "5" stays text and the
    // integer 5 stays an integer.
    switch (sqlite3_column_type(st, 1)) {
      case SQLITE_INTEGER:
        s.values.insert_or_assign(std::move(key), Value(sqlite3_column_int64(st, 1)));
        break;
      case SQLITE_TEXT:
        s.values.insert_or_assign(std::move(key), Value(ColumnText(st, 1)));
        break;
      case SQLITE_FLOAT:
        s.values.insert_or_assign(std::move(key), Value(OtherValue{"real number"}));
        break;
      case SQLITE_BLOB:
        s.values.insert_or_assign(std::move(key), Value(OtherValue{"binary"}));
        break;
      default:
        s.values.insert_or_assign(std::move(key), Value(OtherValue{"null"}));
        break;
    }
  });
  if (rc != SQLITE_OK) return Fail(s.db, rc);

  // The two arrays run in parallel: each statement text is prepared into the slot at the same
  // index. These statements live until Shut(), which the persistent flag tells SQLite.
  const char* sql[] = {"INSERT OR REPLACE INTO preferences (key, value) VALUES (?1, ?2)",
                       "DELETE FROM preferences WHERE key = ?1", "DELETE FROM preferences"};
  sqlite3_stmt** out[] = {&s.put, &s.erase, &s.clear};
  for (int i = 0; i < 3; ++i) {
    rc = sqlite3_prepare_v3(s.db, sql[i], -1, SQLITE_PREPARE_PERSISTENT, out[i], nullptr);
    if (rc != SQLITE_OK) return Fail(s.db, rc);
  }
  return {};
}

// Renames `file` (and its WAL and shared-memory companions, which belong to
// it) to a name that keeps its bytes out of the way. Empty on failure.
std::filesystem::path SetAside(const std::filesystem::path& file) {
  const DateTime t = WallClock::Now();
  const std::string stamp =
      fmt::format("{:04}{:02}{:02}-{:02}{:02}{:02}", t.year, t.month, t.day, t.hour, t.minute, t.second);
  std::filesystem::path aside = file;
  aside += ".unreadable-" + stamp;
  std::error_code ec;
  // The stamp has a resolution of one second, so a second file set aside within it gets "-2", the
  // next "-3", and no earlier copy is replaced.
  for (int n = 2; std::filesystem::exists(aside, ec); ++n) {
    aside = file;
    aside += fmt::format(".unreadable-{}-{}", stamp, n);
  }
  std::filesystem::rename(file, aside, ec);
  if (ec) {
    Log::Line("Preferences: {} is unreadable and could not be moved to {} ({}); leaving it untouched", file.string(),
              aside.string(), ec.message());
    return {};
  }
  // The write-ahead log may hold commits not yet in the main file, so it must travel with it. Left
  // behind, it would also lie next to the fresh database that Open() creates under the old name.
  for (const char* suffix : {"-wal", "-shm"}) {
    std::filesystem::path from = file, to = aside;
    from += suffix;
    to += suffix;
    if (std::filesystem::exists(from, ec)) std::filesystem::rename(from, to, ec);
  }
  return aside;
}

// The check made before touching the database or the map. It logs once per closed spell: Open()
// and Close() reset the flag, so a loop of reads does not flood the log.
bool Ready() {
  Store& s = S();
  if (s.db != nullptr) return true;
  if (!s.closedWarned) {
    s.closedWarned = true;
    Log::Write("Preferences: used while no store is open; reads give defaults and writes are not kept");
  }
  return false;
}

// Steps a write statement; logs and returns false unless it committed. A
// null `key` means the write covers every key.
bool Commit(sqlite3_stmt* st, std::string_view action, const std::string_view* key) {
  Store& s = S();
  const int rc = sqlite3_step(st);
  const bool ok = rc == SQLITE_DONE;
  // The message is taken before the reset below, while it still describes the step. A success
  // empties writeProblem, so problem() reports only the latest outcome.
  s.writeProblem = ok ? std::string() : fmt::format("{} (SQLite error {})", sqlite3_errmsg(s.db), rc);
  if (!ok)
    Log::Line("Preferences: could not {} {} in {}: {} (SQLite error {}); the stored values stay as they were", action,
              key != nullptr ? fmt::format("\"{}\"", *key) : std::string("every key"), s.file.string(),
              sqlite3_errmsg(s.db), rc);
  // The statement is shared by all later writes: without the reset it could not be bound again,
  // and clearing drops the copied key and text.
  sqlite3_reset(st);
  sqlite3_clear_bindings(st);
  return ok;
}

// The pointer leads into the map and dies with its entry, so it must not be used after the key is
// set aside or deleted.
const Value* Find(std::string_view key) {
  const auto& values = S().values;
  const auto it = values.find(key);
  return it == values.end() ? nullptr : &it->second;
}

int Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// Moves the row of `key` into the table `set_aside` (key, value, its SQLite
// type, the local time), in one transaction, so the value stays in the file
// as it was and the next write of the key cannot overwrite it.
int MoveAside(Store& s, std::string_view key) {
  // Takes the write lock at once, so a busy database is noticed before anything changes. A failure
  // here returns directly, as there is no transaction to roll back.
  int rc = Exec(s.db, "BEGIN IMMEDIATE");
  if (rc != SQLITE_OK) return rc;
  rc = Exec(s.db, "CREATE TABLE IF NOT EXISTS set_aside (key TEXT NOT NULL, value, type TEXT NOT NULL, at TEXT NOT NULL)");
  const std::string at = WallClock::Format(WallClock::Now());
  const char* sql[] = {"INSERT INTO set_aside (key, value, type, at) SELECT key, value, typeof(value), ?2 FROM preferences WHERE key = ?1",
                       "DELETE FROM preferences WHERE key = ?1"};
  // Copy first, then delete. The first failure, including one from creating the table, skips the
  // rest and leads to the rollback, so the row is never lost between the two tables.
  for (const char* statement : sql) {
    if (rc != SQLITE_OK) break;
    sqlite3_stmt* st = nullptr;
    rc = sqlite3_prepare_v2(s.db, statement, -1, &st, nullptr);
    if (rc == SQLITE_OK) {
      BindText(st, 1, key);
      // Only the INSERT has a second parameter, the time; the DELETE takes the key alone.
      if (sqlite3_bind_parameter_count(st) == 2) BindText(st, 2, at);
      rc = sqlite3_step(st) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(s.db);
    }
    sqlite3_finalize(st);
  }
  if (rc == SQLITE_OK) rc = Exec(s.db, "COMMIT");
  // Also reached when COMMIT itself fails, which can leave the transaction open and block the next
  // BEGIN.
  if (rc != SQLITE_OK) Exec(s.db, "ROLLBACK");
  return rc;
}

// A stored value of the wrong type (a file edited by hand): it is set aside,
// kept, and the reader gets the default. When even that fails, it stays
// where it is and writes of the key are refused until it is set aside.
void SetAsideMistyped(std::string_view key, std::string_view found, std::string_view wanted) {
  Store& s = S();
  const int rc = MoveAside(s, key);
  if (rc == SQLITE_OK) {
    // The key must be in the map, as erasing the end iterator is undefined; the getters call this
    // only after Find() succeeded.
    s.values.erase(s.values.find(key));
    if (const auto w = s.typeWarned.find(key); w != s.typeWarned.end()) s.typeWarned.erase(w);
    Log::Line("Preferences: \"{}\" in {} held {}, not {}; kept it in the table set_aside and using the default",
              Printable(key), Printable(s.file.string()), found, wanted);
    return;
  }
  // Each read of such a key tries the move again, but the failure is logged only the first time.
  if (s.typeWarned.contains(key)) return;
  s.typeWarned.emplace(key);
  Log::Line("Preferences: \"{}\" in {} holds {}, not {}, and could not be set aside ({}, SQLite error {}); using the "
            "default, leaving the stored value as it is and refusing writes of the key",
            Printable(key), Printable(s.file.string()), found, wanted, sqlite3_errmsg(s.db), rc);
}

template <class T>
bool Put(std::string_view key, T value) {
  if (!Ready()) return false;
  Store& s = S();
  // The mistyped value is still in the table, and INSERT OR REPLACE would destroy it. The move is
  // tried again here, and the write goes ahead only once it succeeds.
  if (s.typeWarned.contains(key)) {
    if (MoveAside(s, key) != SQLITE_OK) {
      Log::Line("Preferences: not storing \"{}\": its mistyped value could not be set aside", Printable(key));
      return false;
    }
    s.typeWarned.erase(s.typeWarned.find(key));
  }
  BindText(s.put, 1, key);
  if constexpr (std::is_same_v<T, std::int64_t>)
    sqlite3_bind_int64(s.put, 2, value);
  else
    BindText(s.put, 2, value);
  // The map is changed only after the commit, so a failed write leaves readers with the value the
  // file still holds.
  if (!Commit(s.put, "store", &key)) return false;
  const auto it = s.values.find(key);
  Value v = [&] {
    if constexpr (std::is_same_v<T, std::int64_t>)
      return Value(value);
    else
      return Value(std::string(value));
  }();
  if (it == s.values.end())
    s.values.emplace(std::string(key), std::move(v));
  else
    it->second = std::move(v);
  return true;
}

}  // namespace

// Returns true only with a loaded, writable store. Every failure leaves the store closed, with the
// reason in openProblem for problem() to return.
bool Preferences::Open(const std::filesystem::path& dataDir) {
  Store& s = S();
  // Closes an earlier store first, even if the new one then fails to open, so values of two
  // folders never mix.
  Close();
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  if (ec || !std::filesystem::is_directory(dataDir, ec)) {
    s.openProblem = fmt::format("the data folder {} cannot be made ({})", Printable(dataDir.string(), 200),
                                ec ? ec.message() : "not a directory");
    Log::Line("Preferences: could not create the data directory {} ({}); nothing will be kept", dataDir.string(),
              ec ? ec.message() : "not a directory");
    return false;
  }
  const std::filesystem::path file = dataDir / kFileName;
  Attempt a = TryOpen(s, file);
  if (a.outcome == Outcome::Unreadable) {
    // The connection is closed before the rename, so SQLite no longer has the file open and no
    // partly loaded values remain.
    s.Shut();
    const std::filesystem::path aside = SetAside(file);
    if (aside.empty()) {
      s.openProblem = fmt::format("{} is unreadable and cannot be moved aside", Printable(file.string(), 200));
      return false;
    }
    Log::Line(
        "Preferences: {} could not be read as a preferences database ({}); moved it to {} and started a fresh "
        "store",
        file.string(), a.reason, aside.string());
    // Tried only once more: the old name is now free, so a new database is made there. If this
    // fails too, whatever the outcome, the branch below gives up.
    a = TryOpen(s, file);
  }
  if (a.outcome != Outcome::Ok) {
    s.Shut();
    Log::Line("Preferences: could not open {}: {}; nothing will be kept", file.string(), a.reason);
    s.openProblem = fmt::format("{}: {}", Printable(file.string(), 200), a.reason);
    return false;
  }
  s.file = file;
  s.closedWarned = false;
  s.openProblem.clear();
  s.writeProblem.clear();
  return true;
}

void Preferences::Close() {
  Store& s = S();
  s.Shut();
  s.file.clear();
  s.closedWarned = false;
  s.openProblem = "the store was closed";
  s.writeProblem.clear();
}

// Explains a closed store first; with one open, it gives the last single write's error, or an
// empty string if there is none.
std::string Preferences::problem() {
  const Store& s = S();
  return s.db == nullptr ? s.openProblem : s.writeProblem;
}

bool Preferences::IsOpen() noexcept { return S().db != nullptr; }

std::filesystem::path Preferences::path() { return S().file; }

int Preferences::GetInt(std::string_view key, int defaultValue) {
  if (!Ready()) return defaultValue;
  const Value* v = Find(key);
  if (v == nullptr) return defaultValue;
  if (const auto* i = std::get_if<std::int64_t>(v)) {
    // SetInt stores only int values, but the column holds 64 bits: 2147483648 would not fit a
    // 32-bit int, so it is treated as mistyped instead of being cut down.
    if (*i >= INT_MIN && *i <= INT_MAX) return static_cast<int>(*i);
    SetAsideMistyped(key, fmt::format("the integer {}", *i), "a number in the int range");
  } else if (std::holds_alternative<std::string>(*v)) {
    SetAsideMistyped(key, "text", "a number");
  } else {
    SetAsideMistyped(key, "a " + std::get<OtherValue>(*v).typeName + " value", "a number");
  }
  // `v` may point to an erased entry by now, so only the default is used from here on.
  return defaultValue;
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) {
  if (!Ready()) return std::string(defaultValue);
  const Value* v = Find(key);
  if (v == nullptr) return std::string(defaultValue);
  if (const auto* text = std::get_if<std::string>(v)) return *text;
  // An integer is a usable text, so 42 is returned as "42" and the row stays an integer, still
  // readable by GetInt.
  if (const auto* i = std::get_if<std::int64_t>(v)) return std::to_string(*i);
  SetAsideMistyped(key, "a " + std::get<OtherValue>(*v).typeName + " value", "text");
  return std::string(defaultValue);
}

// The type is spelled out so the value is widened to 64 bits and Put takes its integer branch.
bool Preferences::SetInt(std::string_view key, int value) { return Put<std::int64_t>(key, value); }

bool Preferences::SetString(std::string_view key, std::string_view text) { return Put(key, text); }

// Stores all the values or none: if the second of two writes fails, the first is rolled back and
// the map keeps its old values for both. With a repeated key the last value wins, in the file and
// in the map. An empty list commits an empty transaction and returns true.
bool Preferences::SetInts(std::initializer_list<IntWrite> writes) {
  if (!Ready()) return false;
  Store& s = S();
  // Logs before the reset and the rollback, since those calls would replace the error message it
  // reports.
  const auto fail = [&](std::string_view key, const char* step) {
    Log::Line("Preferences: could not {} \"{}\" in {}: {} (SQLite error {}); none of the {} values was stored", step, key,
              s.file.string(), sqlite3_errmsg(s.db), sqlite3_extended_errcode(s.db), writes.size());
    sqlite3_reset(s.put);
    sqlite3_clear_bindings(s.put);
    // SQLite ends the transaction by itself after some errors, such as a full disk. Autocommit is
    // then back on, and a ROLLBACK would itself be an error.
    if (!sqlite3_get_autocommit(s.db)) sqlite3_exec(s.db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  };
  // A failed BEGIN or COMMIT concerns no single key, so the log names the first one.
  const std::string_view first = writes.size() == 0 ? std::string_view() : writes.begin()->key;
  if (sqlite3_exec(s.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return fail(first, "begin storing");
  for (const IntWrite& w : writes) {
    BindText(s.put, 1, w.key);
    sqlite3_bind_int64(s.put, 2, w.value);
    if (sqlite3_step(s.put) != SQLITE_DONE) return fail(w.key, "store");
    sqlite3_reset(s.put);
    sqlite3_clear_bindings(s.put);
  }
  if (sqlite3_exec(s.db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return fail(first, "commit");
  // Memory follows only a committed file.
  for (const IntWrite& w : writes) s.values.insert_or_assign(std::string(w.key), Value(std::int64_t{w.value}));
  return true;
}

// Also true for a value of an unexpected type, until a getter sets it aside.
bool Preferences::HasKey(std::string_view key) { return Ready() && Find(key) != nullptr; }

// True means the key is not stored afterwards, so an unknown key or a closed store counts as
// success. False means the delete failed and the value remains.
bool Preferences::DeleteKey(std::string_view key) {
  if (!Ready()) return true;
  Store& s = S();
  const auto it = s.values.find(key);
  if (it == s.values.end()) return true;
  BindText(s.erase, 1, key);
  if (!Commit(s.erase, "delete", &key)) return false;
  // The iterator is still valid, as Commit does not touch the map.
  s.values.erase(it);
  return true;
}

bool Preferences::DeleteAll() {
  if (!Ready()) return true;
  Store& s = S();
  // Empties only the `preferences` table; rows already moved to `set_aside` stay in the file.
  if (!Commit(s.clear, "delete", nullptr)) return false;
  s.values.clear();
  // No mistyped row is left to protect, so writes of those keys need no move first.
  s.typeWarned.clear();
  return true;
}

}  // namespace tr
