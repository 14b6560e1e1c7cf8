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
// Reading a missing key gives the default; reading an int as text gives its
// decimal text. A value of the wrong type for its reader (text, a real, a
// blob or an integer beyond the int range read as an int; a real, a blob or
// NULL read as text) is set aside: moved, with its SQLite type and the time,
// into the table `set_aside` of the same file, with one log line; the
// reader gets the default and a later write cannot overwrite it.
//
// A file that is not a readable preferences database is renamed aside to
// `preferences.db.unreadable-YYYYMMDD-HHMMSS` (local wall-clock time) and a
// fresh store is started; it is never overwritten.
//
// Before Open (or after Close, or when Open failed) the store behaves as an
// empty one: reads give the defaults and writes are dropped, with one log
// line. Main thread only.
#include <filesystem>
#include <initializer_list>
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
  // Why the player's progress is not being kept, in one line: the store
  // could not be opened, or the last write failed. Empty while it works.
  [[nodiscard]] static std::string problem();

  [[nodiscard]] static int GetInt(std::string_view key, int defaultValue = 0);
  [[nodiscard]] static std::string GetString(std::string_view key, std::string_view defaultValue = "");
  // True when the value is durably stored; false (after a log line) when the
  // write failed, in which case the previous value stays in place.
  static bool SetInt(std::string_view key, int value);
  static bool SetString(std::string_view key, std::string_view text);

  // One key's new integer, for SetInts.
  struct IntWrite {
    std::string_view key;
    int value = 0;
  };
  // Stores every value of `writes` in one transaction: after a crash at any
  // moment the file holds all of them or none. True when all are durably
  // stored; false (after a log line) when any write or the commit failed,
  // in which case the file and the values read back are those of before.
  static bool SetInts(std::initializer_list<IntWrite> writes);

  [[nodiscard]] static bool HasKey(std::string_view key);
  // True when the key is absent afterwards.
  static bool DeleteKey(std::string_view key);
  // True when the store is empty afterwards.
  static bool DeleteAll();
};

}  // namespace tr
