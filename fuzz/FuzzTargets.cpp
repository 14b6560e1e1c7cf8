/*
 * Feeds arbitrary bytes to the program's parsers and traps when a result contradicts itself. Each
 * target function brings the bytes into the form its parser takes, parses them and checks a
 * relation that must hold whatever came in, such as an error text appearing exactly on failure or
 * a value surviving a round trip. Input that a parser rejects is an ordinary result and just
 * returns. Targets() pairs the functions with the names by which callers pick one.
 */
#include "fuzz/FuzzTargets.h"

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>

#include "app/CommandLine.h"
#include "app/ScriptCommands.h"
#include "app/ScriptRunner.h"
#include "engine/core/Log.h"
#include "engine/core/TerminalText.h"
#include "engine/core/WallClock.h"
#include "engine/core/WebAddress.h"
#include "game/scene/StoreLayout.h"
#include "game/services/Settings.h"
#include "game/utilities/CMath.h"

namespace fuzz {
namespace {

// A broken invariant: abort, so the fuzzer saves the input.
void Require(bool ok) {
  // The trap does not depend on NDEBUG, so unlike assert the checks also run in optimised builds.
  if (!ok) __builtin_trap();
}

void StoreLayoutTarget(std::string_view bytes) {
  StoreLayout layout;
  std::string error;
  const bool ok = ParseStoreLayout(std::string(bytes), "store.json", layout, error);
  Require(ok == error.empty());
}

void SettingsTarget(std::string_view bytes) {
  GameSettings settings;
  std::string error;
  if (GameSettings::Parse(std::string(bytes), "settings.json", settings, error)) {
    tr::WebAddress address;
    // Settings that parsed may carry only addresses ParseWebAddress accepts; it answers with an
    // empty text on success.
    for (const std::string* url : {&settings.storePageUrl, &settings.socialPageUrl, &settings.developerPageUrl,
                                   &settings.apiServer})
      Require(tr::ParseWebAddress(*url, address).empty());
  }
}

void ScriptTarget(std::string_view bytes) {
  app::ScriptRunner runner;
  app::DefineScriptCommands(runner, app::ScriptHooks{});
  std::istringstream in{std::string(bytes)};
  std::string error;
  if (!runner.Load(in, "script", error)) Require(!error.empty());
}

// Arguments are separated by NUL bytes, as in /proc/<pid>/cmdline.
void CommandLineTarget(std::string_view bytes) {
  std::vector<std::string> args;
  std::size_t start = 0;
  // The <= lets an empty tail through: "a" followed by NUL gives "a" and "", and empty input gives
  // one empty argument. Without a further NUL, end is clamped to the size, so start moves past it
  // and the loop stops.
  while (start <= bytes.size() && args.size() < 64) {
    const std::size_t end = std::min(bytes.find('\0', start), bytes.size());
    args.emplace_back(bytes.substr(start, end - start));
    start = end + 1;
  }
  const app::ParseResult r = app::ParseCommandLine(args);
  if (r.error.empty() && r.options.fixedDt) Require(*r.options.fixedDt >= 1e-4 && *r.options.fixedDt <= 1.0);
}

// Stamps: what parses formats back to the same text, and every second of
// the clock's range converts to a date and back.
void StampTarget(std::string_view bytes) {
  tr::DateTime t;
  if (tr::WallClock::Parse(std::string(bytes), t)) {
    Require(tr::WallClock::Format(t) == bytes);
    Require(tr::WallClock::FromSeconds(tr::WallClock::ToSeconds(t)) == t);
  }
  if (bytes.size() >= sizeof(std::int64_t)) {
    std::int64_t raw = 0;
    std::memcpy(&raw, bytes.data(), sizeof raw);
    static const std::int64_t first = tr::WallClock::ToSeconds({tr::WallClock::kMinYear, 1, 1, 0, 0, 0});
    static const std::int64_t last = tr::WallClock::ToSeconds({tr::WallClock::kMaxYear, 12, 31, 23, 59, 59});
    const std::int64_t span = last - first + 1;
    // The remainder takes the sign of raw, so span is added before the second remainder: raw = -1
    // gives -1, then span - 1, which lands on the last second of the range.
    const std::int64_t seconds = first + ((raw % span) + span) % span;
    Require(tr::WallClock::ToSeconds(tr::WallClock::FromSeconds(seconds)) == seconds);
    tr::DateTime back;
    Require(tr::WallClock::Parse(tr::WallClock::Format(tr::WallClock::FromSeconds(seconds)), back));
  }
}

// Amounts and places as the screens print them, and text as the terminal
// shows it.
void NumbersTarget(std::string_view bytes) {
  if (bytes.size() >= sizeof(double)) {
    double d = 0;
    std::memcpy(&d, bytes.data(), sizeof d);
    Require(!CMath::FormatNumberWithK(d).empty());
    int i = 0;
    std::memcpy(&i, bytes.data(), sizeof i);
    Require(!CMath::GetIndexPostFix(i).empty());
  }
  const std::string shown = tr::Printable(bytes);
  // char may be signed; without the cast a byte such as 0xC3 would compare as negative and fail
  // the check.
  for (char c : shown) Require(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f);
}

}  // namespace

const std::vector<Target>& Targets() {
  static const std::vector<Target> targets = {
      {"store_layout", StoreLayoutTarget}, {"settings", SettingsTarget}, {"script", ScriptTarget},
      {"command_line", CommandLineTarget}, {"stamp", StampTarget},       {"numbers", NumbersTarget},
  };
  return targets;
}

}  // namespace fuzz
