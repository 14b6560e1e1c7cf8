// Preferences: durability across reopen, SQL-safe keys, unreadable files set
// aside with their bytes, tampered types, failed writes and use while closed.
// A fresh process is simulated by Close and Open on the same directory.
#include "engine/storage/Preferences.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <iterator>

#include "engine/core/WallClock.h"
#include "tests/support/TestWorld.h"

namespace tr {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps every byte as it is on disk. A file that cannot be opened gives an empty
// string, not an error.
std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces any earlier content. The stream is flushed and closed on return, so the file can be
// opened straight afterwards.
void WriteBytes(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// A second, independent connection to a database file: what another process
// (or the next run) would see on disk.
class RawDb {
 public:
  // sqlite3_open creates a missing file, which MakeDatabase relies on.
  explicit RawDb(const fs::path& file) { EXPECT_EQ(sqlite3_open(file.string().c_str(), &db_), SQLITE_OK); }
  ~RawDb() { sqlite3_close(db_); }
  // A copy would close the same handle a second time.
  RawDb(const RawDb&) = delete;
  RawDb& operator=(const RawDb&) = delete;

  void Exec(const std::string& sql) {
    // A fatal assertion leaves only this function, so the calling test is marked as failed but
    // carries on.
    ASSERT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
  }
  // The first column of the first row, as text ("<none>" without a row).
  std::string Text(const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sql;
    std::string out = "<none>";
    if (sqlite3_step(st) == SQLITE_ROW) {
      const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      // The text belongs to the statement, so it is copied before the statement is finalized. A
      // NULL column has no text pointer and is reported as "<null>".
      out = t ? t : "<null>";
    }
    // Finalizing also ends the read transaction, so the next query sees what other connections
    // have committed since.
    sqlite3_finalize(st);
    return out;
  }

 private:
  sqlite3* db_ = nullptr;
};

// Gives each test its own world and a store opened in that world's data directory. Preferences is
// used through static calls, so one store is open at a time and a test must close it before
// opening another directory.
class PreferencesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = world.dataDir() / "prefs";
    file = dir / "preferences.db";
    // A fatal failure here keeps the test body from running without a store.
    ASSERT_TRUE(Preferences::Open(dir));
  }
  // Runs before the members are destroyed, so the store is closed while the world still exists.
  void TearDown() override { Preferences::Close(); }

  void Reopen() {
    Preferences::Close();
    ASSERT_TRUE(Preferences::Open(dir));
  }
  // Counts lines and not occurrences: a line that holds the text twice counts once.
  int LinesContaining(const std::string& text) const {
    return static_cast<int>(std::count_if(world.log().begin(), world.log().end(),
                                          [&](const std::string& l) { return l.find(text) != std::string::npos; }));
  }

  test::TestWorld world;
  fs::path dir;
  fs::path file;
};

TEST_F(PreferencesTest, ValuesSurviveReopenAndKeepTheirTypes) {
  EXPECT_EQ(Preferences::path(), file);
  EXPECT_TRUE(Preferences::SetInt("coins", 1250));
  EXPECT_TRUE(Preferences::SetInt("debt", -40));
  EXPECT_TRUE(Preferences::SetInt("max", INT_MAX));
  EXPECT_TRUE(Preferences::SetInt("min", INT_MIN));
  EXPECT_TRUE(Preferences::SetString("name", "Ann"));
  EXPECT_TRUE(Preferences::SetString("empty", ""));
  // A column that preferred numbers would turn this text into the integer 42, so the leading zeros
  // show that the type is kept.
  EXPECT_TRUE(Preferences::SetString("digits", "0042"));
  EXPECT_TRUE(Preferences::SetInt("coins", 1300));  // overwrite
  Reopen();

  EXPECT_EQ(Preferences::GetInt("coins"), 1300);
  EXPECT_EQ(Preferences::GetInt("debt"), -40);
  EXPECT_EQ(Preferences::GetInt("max"), INT_MAX);
  EXPECT_EQ(Preferences::GetInt("min"), INT_MIN);
  EXPECT_EQ(Preferences::GetString("name"), "Ann");
  EXPECT_EQ(Preferences::GetString("digits"), "0042");  // text stays text, leading zeros and all
  EXPECT_TRUE(Preferences::HasKey("empty"));
  // An empty string is a stored value, so the fallback must not be used.
  EXPECT_EQ(Preferences::GetString("empty", "fallback"), "");
  EXPECT_EQ(Preferences::GetString("coins"), "1300");
  EXPECT_EQ(Preferences::GetString("min"), "-2147483648");
  EXPECT_FALSE(Preferences::HasKey("missing"));
  EXPECT_EQ(Preferences::GetInt("missing"), 0);
  EXPECT_EQ(Preferences::GetInt("missing", 5), 5);
  EXPECT_EQ(Preferences::GetString("missing"), "");
  EXPECT_EQ(Preferences::GetString("missing", "x"), "x");
  // Reading a missing key is normal and leaves nothing in the log.
  EXPECT_TRUE(world.log().empty());
}

TEST_F(PreferencesTest, KeysAndTextsAreDataNeverSql) {
  // The keys hold quotes, a statement end, text beyond ASCII, nothing at all, a line break, and
  // marks that would act as a format or a parameter if a key were pasted into SQL.
  const std::vector<std::string> keys = {
      "it's",        "\"quoted\"", "'); DROP TABLE preferences; --", "Käse 🛒 ショッピング", "",
      "line\nbreak", "%s?1",
  };
  for (std::size_t i = 0; i < keys.size(); ++i) {
    // Storing i + 1 keeps 0 out of the values, so a lost key, which reads as the default 0, cannot
    // pass for a stored one.
    EXPECT_TRUE(Preferences::SetInt(keys[i], static_cast<int>(i) + 1)) << keys[i];
    EXPECT_TRUE(Preferences::SetString(keys[i] + "/text", keys[i])) << keys[i];
  }
  // Removes only the integer entry. Its "/text" partner stays, so 7 keys leave 2 * 7 - 1 = 13 rows
  // for the count at the end.
  EXPECT_TRUE(Preferences::DeleteKey(keys[0]));
  Reopen();

  EXPECT_FALSE(Preferences::HasKey(keys[0]));
  for (std::size_t i = 1; i < keys.size(); ++i) {
    EXPECT_TRUE(Preferences::HasKey(keys[i])) << keys[i];
    EXPECT_EQ(Preferences::GetInt(keys[i]), static_cast<int>(i) + 1) << keys[i];
    EXPECT_EQ(Preferences::GetString(keys[i] + "/text"), keys[i]);
  }
  Preferences::Close();
  RawDb raw(file);
  EXPECT_EQ(raw.Text("SELECT count(*) FROM preferences"), std::to_string(2 * keys.size() - 1));
}

TEST_F(PreferencesTest, DeletionsAreDurable) {
  Preferences::SetInt("a", 1);
  Preferences::SetInt("b", 2);
  Preferences::SetString("c", "three");
  EXPECT_TRUE(Preferences::DeleteKey("a"));
  // Deleting a key that does not exist counts as success.
  EXPECT_TRUE(Preferences::DeleteKey("never-set"));
  // Checked before and after the reopen, because the first check sees the running store and the
  // second what reached the disk.
  EXPECT_FALSE(Preferences::HasKey("a"));
  Reopen();
  EXPECT_FALSE(Preferences::HasKey("a"));
  EXPECT_EQ(Preferences::GetInt("b"), 2);
  EXPECT_TRUE(Preferences::DeleteAll());
  EXPECT_FALSE(Preferences::HasKey("b"));
  Reopen();
  EXPECT_FALSE(Preferences::HasKey("b"));
  EXPECT_FALSE(Preferences::HasKey("c"));
  EXPECT_TRUE(Preferences::SetInt("b", 9));  // still writable after clearing
  Reopen();
  EXPECT_EQ(Preferences::GetInt("b"), 9);
}

// A kill leaves the files as they are at that moment: no clean close, no
// checkpoint. A copy taken while the store is open stands in for that.
TEST_F(PreferencesTest, EveryWriteIsOnDiskWhenTheCallReturns) {
  Preferences::SetInt("coins", 10);
  Preferences::SetString("hat", "crown");
  {
    RawDb raw(file);
    EXPECT_EQ(raw.Text("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(raw.Text("SELECT value FROM preferences WHERE key = 'coins'"), "10");
    EXPECT_TRUE(Preferences::SetInt("coins", 11));
    // The other connection sees the new value straight after the call, so the write was committed
    // before SetInt returned.
    EXPECT_EQ(raw.Text("SELECT value FROM preferences WHERE key = 'coins'"), "11");
    // Text() turns every value into text, so only typeof can tell the integer 11 from the string
    // "11".
    EXPECT_EQ(raw.Text("SELECT typeof(value) FROM preferences WHERE key = 'coins'"), "integer");
  }
  const fs::path killed = world.dataDir() / "killed";
  fs::create_directories(killed);
  // In WAL mode, commits can still sit in the -wal file, so the database alone might lack the
  // latest values. The copy has to precede Close, since a clean close may fold that file into the
  // database.
  for (const char* name : {"preferences.db", "preferences.db-wal"})
    if (fs::exists(dir / name)) fs::copy_file(dir / name, killed / name);
  Preferences::Close();

  ASSERT_TRUE(Preferences::Open(killed));
  EXPECT_EQ(Preferences::GetInt("coins"), 11);
  EXPECT_EQ(Preferences::GetString("hat"), "crown");
}

// Builds a genuine store for the damage cases to cut up. It closes the fixture's store first and
// leaves none open, so the caller must open one again. The bytes are read only after Close, when
// the content is in the main file.
std::string RealDatabaseBytes(const fs::path& scratch) {
  Preferences::Close();
  EXPECT_TRUE(Preferences::Open(scratch));
  // 300 values of 100 characters give 30,000 bytes before keys and page overhead, enough to spread
  // over many pages. The letter cycles through the alphabet, so key27 holds "b" repeated.
  for (int i = 0; i < 300; ++i) Preferences::SetString("key" + std::to_string(i), std::string(100, 'a' + i % 26));
  Preferences::Close();
  return ReadBytes(scratch / "preferences.db");
}

// The connection closes on return, so the file is complete before its bytes are compared.
void MakeDatabase(const fs::path& file, const std::string& sql) {
  RawDb raw(file);
  raw.Exec(sql);
}

TEST_F(PreferencesTest, UnreadableFilesAreSetAsideWithTheirBytes) {
  const std::string real = RealDatabaseBytes(world.dataDir() / "scratch");
  ASSERT_GT(real.size(), 8u * 4096u);
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
  };
  // SQLite's header is 100 bytes long, so 60 bytes cut into the header itself, while half a file
  // keeps the header but loses pages it counts on. The last two cases are sound databases with the
  // wrong schema. The lambdas refer to real, which must outlive them.
  const std::vector<Case> cases = {
      {"garbage",
       [](const fs::path& f) {
         WriteBytes(f, std::string("\x01\x02not a database at all\xff") + std::string(5000, 'x'));
       }},
      {"header only", [&](const fs::path& f) { WriteBytes(f, real.substr(0, 60)); }},
      {"truncated", [&](const fs::path& f) { WriteBytes(f, real.substr(0, real.size() / 2)); }},
      {"other tables", [](const fs::path& f) { MakeDatabase(f, "CREATE TABLE scores (who TEXT, points INT)"); }},
      {"other columns", [](const fs::path& f) { MakeDatabase(f, "CREATE TABLE preferences (k TEXT, v INT)"); }},
  };
  // The name comes from the clock, which stands still here, and so is the same for every case.
  // Wiping the directory in each round keeps it free.
  const fs::path aside = dir / "preferences.db.unreadable-20260101-120000";  // the test world's clock
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Preferences::Close();
    fs::remove_all(dir);
    fs::create_directories(dir);
    c.make(file);
    // Read before Open, which moves the file away, so there is something to compare the kept copy
    // with.
    const std::string before = ReadBytes(file);
    world.ClearLog();

    ASSERT_TRUE(Preferences::Open(dir));
    ASSERT_TRUE(fs::exists(aside));
    EXPECT_EQ(ReadBytes(aside), before);
    EXPECT_EQ(std::count_if(world.log().begin(), world.log().end(),
                            [&](const std::string& l) {
                              // The new name begins with the old one, so a plain search for the
                              // old path would also match inside the new path. The trailing space
                              // makes sure that the line names both.
                              return l.find(file.string() + " ") != std::string::npos &&
                                     l.find(aside.string()) != std::string::npos;
                            }),
              1);
    // The store starts empty: key1, present in the file that was cut in half, is not carried over.
    EXPECT_FALSE(Preferences::HasKey("key1"));
    EXPECT_TRUE(Preferences::SetInt("coins", 5));
    // The replacement must itself be readable on the next open, with the file set aside still next
    // to it.
    Reopen();
    EXPECT_EQ(Preferences::GetInt("coins"), 5);
    EXPECT_TRUE(fs::exists(aside));
  }

  // A second bad file within the same second gets its own name.
  Preferences::Close();
  // The copy from the last case is still there and the clock has not moved, so the plain name is
  // taken and "-2" is added.
  WriteBytes(file, "junk junk junk junk junk junk junk junk junk junk junk junk junk junk junk junk junk junk");
  ASSERT_TRUE(Preferences::Open(dir));
  EXPECT_EQ(ReadBytes(dir / "preferences.db.unreadable-20260101-120000-2").substr(0, 4), "junk");
  EXPECT_TRUE(fs::exists(aside));
}

// A value of the wrong type (a file edited by hand) is moved into the table
// set_aside with its SQLite type and the time, never overwritten by the
// next write; the reader gets the default.
TEST_F(PreferencesTest, TamperedTypesAreSetAsideAndKept) {
  Preferences::SetInt("coins", 1);
  Preferences::Close();
  {
    RawDb raw(file);
    raw.Exec("UPDATE preferences SET value = '500' WHERE key = 'coins'");
    // 1099511627776 is 2^40, a valid SQLite integer far above INT_MAX. The other rows bring in a
    // real, a blob and a NULL.
    raw.Exec("INSERT INTO preferences VALUES ('speed', 1.5), ('big', 1099511627776), ('blob', x'00ff'), ('none', NULL)");
  }
  ASSERT_TRUE(Preferences::Open(dir));
  // Set after Open and before the first read, so the time expected in set_aside shows that a value
  // is moved when it is read and not when the store opens.
  WallClock::Set({2026, 12, 24, 18, 30, 0});
  world.ClearLog();

  // Has to come before GetInt("big"), which sets the value aside and leaves nothing to read as
  // text.
  EXPECT_EQ(Preferences::GetString("big"), "1099511627776");  // an integer reads as text
  EXPECT_EQ(Preferences::GetInt("coins", 7), 7);
  // The second read gets the default again, and the count below shows that it adds no second log
  // line.
  EXPECT_EQ(Preferences::GetInt("coins", 7), 7);
  EXPECT_EQ(Preferences::GetInt("big", -1), -1);  // beyond the int range
  EXPECT_EQ(Preferences::GetInt("speed", 3), 3);
  EXPECT_EQ(Preferences::GetString("blob", "none"), "none");
  EXPECT_EQ(Preferences::GetString("none", "d"), "d");
  for (const char* key : {"coins", "big", "speed", "blob", "none"}) {
    EXPECT_FALSE(Preferences::HasKey(key)) << key;
    // The quotes are part of the search, so only a key printed in quotes matches and not the same
    // word elsewhere in a message.
    EXPECT_EQ(LinesContaining(std::string("\"") + key + "\""), 1) << key;
  }
  EXPECT_EQ(LinesContaining("kept it in the table set_aside"), 5);
  EXPECT_TRUE(Preferences::SetInt("coins", 1));  // the next coin
  Reopen();
  EXPECT_EQ(Preferences::GetInt("coins"), 1);
  Preferences::Close();

  RawDb raw(file);
  // Joining the columns lets one Text() call check the value, its type and the time together.
  EXPECT_EQ(raw.Text("SELECT value || ' ' || type || ' ' || at FROM set_aside WHERE key = 'coins'"),
            "500 text 2026-12-24T18:30:00");
  EXPECT_EQ(raw.Text("SELECT type FROM set_aside WHERE key = 'speed'"), "real");
  EXPECT_EQ(raw.Text("SELECT value FROM set_aside WHERE key = 'big'"), "1099511627776");
  // The blob starts with a zero byte, which would end a C string at once, so it is compared in
  // hex.
  EXPECT_EQ(raw.Text("SELECT hex(value) FROM set_aside WHERE key = 'blob'"), "00FF");
  EXPECT_EQ(raw.Text("SELECT type FROM set_aside WHERE key = 'none'"), "null");
  EXPECT_EQ(raw.Text("SELECT count(*) FROM set_aside"), "5");
}

// While the value cannot be set aside (the file is locked) it stays where it
// is and the key's writes are refused, so it is never overwritten either.
TEST_F(PreferencesTest, AMistypedValueThatCannotBeSetAsideIsNotOverwritten) {
  Preferences::Close();
  {
    RawDb raw(file);
    raw.Exec("INSERT INTO preferences VALUES ('coins', 'lots')");
  }
  ASSERT_TRUE(Preferences::Open(dir));
  RawDb locker(file);
  // Takes the write lock at once without changing anything. Other connections can still read but
  // cannot write until the COMMIT.
  locker.Exec("BEGIN IMMEDIATE");
  // The reader gets the default even though the value could not be moved.
  EXPECT_EQ(Preferences::GetInt("coins", 7), 7);
  EXPECT_FALSE(Preferences::SetInt("coins", 1));
  EXPECT_EQ(LinesContaining("refusing writes of the key"), 1);
  EXPECT_EQ(LinesContaining("not storing \"coins\""), 1);
  locker.Exec("COMMIT");
  // With the lock gone, the same call now succeeds, and the two queries below find the old value
  // in set_aside and the new one in its place.
  EXPECT_TRUE(Preferences::SetInt("coins", 1));  // set aside first, then stored
  EXPECT_EQ(locker.Text("SELECT value FROM set_aside WHERE key = 'coins'"), "lots");
  EXPECT_EQ(locker.Text("SELECT value FROM preferences WHERE key = 'coins'"), "1");
}

// Another connection holding the write lock makes every write fail at once,
// as a full or read-only disk would.
TEST_F(PreferencesTest, FailedWritesLeaveMemoryAsTheDiskIs) {
  Preferences::SetInt("coins", 1);
  Preferences::SetString("name", "Ann");
  RawDb locker(file);
  locker.Exec("BEGIN IMMEDIATE");
  // Clears the log so that the count of four below covers just the four refused calls.
  world.ClearLog();

  EXPECT_FALSE(Preferences::SetInt("coins", 2));
  EXPECT_FALSE(Preferences::SetString("new", "x"));
  EXPECT_FALSE(Preferences::DeleteKey("name"));
  EXPECT_FALSE(Preferences::DeleteAll());
  // Had memory been changed before the disk, this would read 2, "name" would be gone and "new"
  // would exist.
  EXPECT_EQ(Preferences::GetInt("coins"), 1);
  EXPECT_FALSE(Preferences::HasKey("new"));
  EXPECT_EQ(Preferences::GetString("name"), "Ann");
  EXPECT_EQ(LinesContaining("could not store \"coins\""), 1);
  EXPECT_EQ(LinesContaining("could not delete every key"), 1);
  EXPECT_EQ(world.log().size(), 4u);
  EXPECT_NE(Preferences::problem().find("SQLite error"), std::string::npos) << Preferences::problem();

  locker.Exec("COMMIT");
  EXPECT_TRUE(Preferences::SetInt("coins", 3));
  // A write that succeeds clears the problem left by the earlier failures.
  EXPECT_EQ(Preferences::problem(), "");
  // The reopen confirms that the refused writes did not reach the disk later.
  Reopen();
  EXPECT_EQ(Preferences::GetInt("coins"), 3);
  EXPECT_FALSE(Preferences::HasKey("new"));
}

TEST_F(PreferencesTest, WithoutAnOpenStoreItIsEmptyAndSaysSoOnce) {
  Preferences::SetInt("coins", 4);
  Preferences::Close();
  world.ClearLog();
  EXPECT_FALSE(Preferences::IsOpen());
  EXPECT_TRUE(Preferences::path().empty());
  EXPECT_EQ(Preferences::GetInt("coins", 9), 9);
  EXPECT_FALSE(Preferences::SetInt("coins", 5));
  EXPECT_FALSE(Preferences::HasKey("coins"));
  EXPECT_EQ(Preferences::GetString("coins", "d"), "d");
  // Four calls needed the store, but only the first of them is reported, so a game that polls its
  // settings does not flood the log.
  EXPECT_EQ(world.log().size(), 1u);

  // A data directory that cannot be created: a plain file is in the way.
  const fs::path blocked = world.dataDir() / "blocked";
  // A plain file at this path keeps a directory of the same name from being made.
  WriteBytes(blocked, "file");
  world.ClearLog();
  EXPECT_FALSE(Preferences::Open(blocked));
  EXPECT_FALSE(Preferences::IsOpen());
  EXPECT_EQ(LinesContaining(blocked.string()), 1);
  EXPECT_NE(Preferences::problem().find("the data folder " + blocked.string() + " cannot be made"), std::string::npos)
      << Preferences::problem();
  EXPECT_FALSE(Preferences::SetInt("coins", 5));
  // No default is passed, so 0 comes back: neither the 4 in the first store nor the refused 5
  // shows through.
  EXPECT_EQ(Preferences::GetInt("coins"), 0);

  ASSERT_TRUE(Preferences::Open(dir));
  EXPECT_EQ(Preferences::GetInt("coins"), 4);  // the failed writes never reached it
  // A successful Open also clears the problem left by the failed one.
  EXPECT_EQ(Preferences::problem(), "");
}

}  // namespace
}  // namespace tr
