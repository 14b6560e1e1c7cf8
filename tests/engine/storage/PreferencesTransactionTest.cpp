// Several integers stored in one transaction: all of them reach the file or
// none does, and the values read back always match the file.
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "engine/storage/Preferences.h"
#include "tests/support/TestWorld.h"

namespace tr {
namespace {

// A second connection to the file: what the next run would find on disk.
struct OtherConnection {
  explicit OtherConnection(const std::filesystem::path& file) {
    EXPECT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
  }
  ~OtherConnection() { sqlite3_close(db); }
  OtherConnection(const OtherConnection&) = delete;
  OtherConnection& operator=(const OtherConnection&) = delete;
  void Exec(const char* sql) { ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; }
  // The stored value of `key`, or -1 when the key is absent.
  long long Value(const char* key) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT value FROM preferences WHERE key = ?1", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, key, -1, SQLITE_TRANSIENT);
    const long long v = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
    sqlite3_finalize(st);
    return v;
  }
  sqlite3* db = nullptr;
};

class PreferencesTransactionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = world.dataDir() / "prefs";
    ASSERT_TRUE(Preferences::Open(dir));
    ASSERT_TRUE(Preferences::SetInt("coins", 150));
  }
  void TearDown() override { Preferences::Close(); }
  void Reopen() {
    Preferences::Close();
    ASSERT_TRUE(Preferences::Open(dir));
  }
  void ExpectUnchanged() {
    EXPECT_EQ(Preferences::GetInt("coins"), 150);
    EXPECT_FALSE(Preferences::HasKey("char3"));
    OtherConnection disk(dir / "preferences.db");
    EXPECT_EQ(disk.Value("coins"), 150);
    EXPECT_EQ(disk.Value("char3"), -1);
  }

  test::TestWorld world;
  std::filesystem::path dir;
};

TEST_F(PreferencesTransactionTest, StoresEveryValueDurably) {
  EXPECT_TRUE(Preferences::SetInts({{"char3", 1}, {"coins", 50}}));
  EXPECT_EQ(Preferences::GetInt("char3"), 1);
  EXPECT_EQ(Preferences::GetInt("coins"), 50);
  Reopen();
  EXPECT_EQ(Preferences::GetInt("char3"), 1);
  EXPECT_EQ(Preferences::GetInt("coins"), 50);
}

// The second write fails after the first went into the transaction: the
// moment a crash between two separate writes would have left the first one
// on disk.
TEST_F(PreferencesTransactionTest, AFailedSecondWriteTakesTheFirstBack) {
  {
    OtherConnection disk(dir / "preferences.db");
    disk.Exec(
        "CREATE TRIGGER refuse_coins BEFORE INSERT ON preferences WHEN NEW.key = 'coins' "
        "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
  }
  EXPECT_FALSE(Preferences::SetInts({{"char3", 1}, {"coins", 50}}));
  EXPECT_TRUE(world.LogContains("none of the 2 values was stored"));
  ExpectUnchanged();
  Reopen();
  ExpectUnchanged();
}

// Another writer holds the file: the transaction cannot begin, nothing is
// stored, and the store works again once the file is free.
TEST_F(PreferencesTransactionTest, ABusyFileStoresNothingAndRecovers) {
  auto disk = std::make_unique<OtherConnection>(dir / "preferences.db");
  disk->Exec("BEGIN IMMEDIATE");
  EXPECT_FALSE(Preferences::SetInts({{"char3", 1}, {"coins", 50}}));
  disk->Exec("ROLLBACK");
  disk.reset();
  ExpectUnchanged();
  EXPECT_TRUE(Preferences::SetInts({{"char3", 1}, {"coins", 50}}));
  EXPECT_EQ(Preferences::GetInt("coins"), 50);
}

}  // namespace
}  // namespace tr
