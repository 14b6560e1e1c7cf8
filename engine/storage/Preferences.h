#pragma once
// Preferences: the player's durable key-value store (coins, characters,
// settings), one SQLite file `preferences.db` in the data directory.
//
// Durability: every successful write is committed to disk (WAL journal,
// synchronous=FULL) before the call returns, so a crash or a kill at any
// moment loses nothing that was reported stored. Reads come from an
// in-memory copy loaded at Open and changed only after a write committed, so
// memory never holds a value the file does not.
//
// Values keep their type: an int is stored as an integer, a text as text.
// Reading a missing key gives the default. Reading a text (or any other
// non-integer) value as an int logs one line naming the key and gives the
// default, leaving the stored value as it is; reading an int as text gives
// its decimal text.
//
// A file that is not a readable preferences database is renamed aside to
// `preferences.db.unreadable-YYYYMMDD-HHMMSS` (local wall-clock time) and a
// fresh store is started; it is never overwritten.
//
// Before Open (or after Close, or when Open failed) the store behaves as an
// empty one: reads give the defaults and writes are dropped, with one log
// line. Main thread only.
#include <filesystem>
#include <string>
#include <string_view>

namespace tr {

class Preferences {
 public:
  // Opens (creating the directory and the file if needed) the store in
  // `dataDir`, closing any store already open. False when no store could be
  // opened; the store then behaves as an empty one.
  static bool Open(const std::filesystem::path& dataDir);
  static void Close();
  [[nodiscard]] static bool IsOpen() noexcept;
  // The open database file; empty when closed.
  [[nodiscard]] static std::filesystem::path path();

  [[nodiscard]] static int GetInt(std::string_view key, int defaultValue = 0);
  [[nodiscard]] static std::string GetString(std::string_view key, std::string_view defaultValue = "");
  // True when the value is durably stored; false (after a log line) when the
  // write failed, in which case the previous value stays in place.
  static bool SetInt(std::string_view key, int value);
  static bool SetString(std::string_view key, std::string_view text);

  [[nodiscard]] static bool HasKey(std::string_view key);
  // True when the key is absent afterwards.
  static bool DeleteKey(std::string_view key);
  // True when the store is empty afterwards.
  static bool DeleteAll();
};

}  // namespace tr
