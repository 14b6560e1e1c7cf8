// Extreme and endless input on the command line and in scripts: refused by
// range before any conversion, with the option or line named.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/CommandLine.h"
#include "app/ScriptCommands.h"
#include "app/ScriptRunner.h"
#include "engine/core/WallClock.h"

namespace app {
namespace {

TEST(BadInputTest, ExtremeOptionValuesAreRefused) {
  const std::vector<std::pair<std::vector<std::string>, bool>> cases = {
      {{"--fixed-dt", "4.9e-324"}, false}, {{"--fixed-dt", "0.00009"}, false}, {{"--fixed-dt", "1e400"}, false},
      {{"--fixed-dt", "-0.1"}, false},     {{"--fixed-dt", "inf"}, false},     {{"--fixed-dt", "0.0001"}, true},
      {{"--fixed-dt", "1"}, true},         {{"--seed", "4294967296"}, false},  {{"--matches", "4294967297"}, false},
      {{"--window", "4294967297x960"}, false},
  };
  for (const auto& [args, accepted] : cases) {
    const auto r = ParseCommandLine(args);
    EXPECT_EQ(r.error.empty(), accepted) << args[0] << " " << args[1] << ": " << r.error;
    if (!accepted) {
      // rfind from position 0 matches only at the start, so the message has to begin with the
      // option's name.
      EXPECT_EQ(r.error.rfind(args[0], 0), 0u) << r.error;
    }
  }
}

class ScriptLimitsTest : public ::testing::Test {
 protected:
  void SetUp() override { DefineScriptCommands(runner, ScriptHooks{}); }
  // Scripts here set the wall clock, which is static and outlives the runner, so each test gives
  // it back for the ones that follow.
  void TearDown() override { tr::WallClock::UseSystem(); }
  // An empty result means the script loaded, so one comparison checks both acceptance and the
  // exact message.
  std::string LoadError(const std::string& text) {
    std::istringstream in(text);
    std::string error;
    return runner.Load(in, "s.txt", error) ? "" : error;
  }
  ScriptRunner runner;
};

TEST_F(ScriptLimitsTest, NumbersAreRangeCheckedBeforeTheyAreConverted) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"frames 9.3e18\n", "s.txt:1: 'frames' takes a whole number from 0 to 100000000"},
      {"frames 1e400\n", "s.txt:1: '1e400' is not a number"},
      {"frames 100000001\n", "s.txt:1: 'frames' takes a whole number"},
      {"advance-clock 1e65\n", "s.txt:1: 'advance-clock' moves the clock by at most"},
      {"advance-clock -1e15\n", "s.txt:1: 'advance-clock' moves the clock by at most"},
      {"set-clock 8267-01-01T00:00:00\n", "s.txt:1: '8267-01-01T00:00:00' is not a date"},
      {"set-clock 1969-12-31T23:59:59\n", "s.txt:1: '1969-12-31T23:59:59' is not a date"},
      {"set-clock 2026-12-+4T18:30:00\n", "s.txt:1: '2026-12-+4T18:30:00' is not a date"},
      {"type \x1b[2J\njump\x1b[31m\n", "s.txt:2: unknown command 'jump\\x1b[31m'"},
  };
  for (const auto& [text, expected] : cases) {
    // A fresh runner for each case keeps a failed load from affecting the next.
    ScriptRunner r;
    DefineScriptCommands(r, ScriptHooks{});
    std::istringstream in(text);
    std::string error;
    EXPECT_FALSE(r.Load(in, "s.txt", error)) << text;
    EXPECT_EQ(error.rfind(expected, 0), 0u) << error;
  }
  // The largest accepted values load without complaint; nothing is run here.
  EXPECT_EQ(LoadError("frames 100000000\nset-clock 2199-12-31T23:59:59\nadvance-clock 3e9\n"), "");
}

TEST_F(ScriptLimitsTest, TheWallClockStaysInItsRange) {
  // Each argument is within its own range, so loading succeeds. Only running shows the sum:
  // 23:59:00 plus 59 seconds is the last second of 2199, and one more would enter 2200.
  ASSERT_EQ(LoadError("set-clock 2199-12-31T23:59:00\nadvance-clock 59\nadvance-clock 1\n"), "");
  // A single call works through all three commands, as none of them waits for a frame, and fails
  // at the third.
  EXPECT_EQ(runner.Advance(1.0 / 60), ScriptRunner::Status::Failed);
  EXPECT_EQ(runner.error(), "s.txt:3: the wall clock would leave the years 1970 to 2199");
  // The refused step leaves the clock where the second command put it.
  EXPECT_EQ(tr::WallClock::Format(tr::WallClock::Now()), "2199-12-31T23:59:59");
  EXPECT_FALSE(tr::WallClock::Set({10000, 1, 1, 0, 0, 0}));
  EXPECT_FALSE(tr::WallClock::Advance(1e15));
  EXPECT_EQ(tr::WallClock::Format(tr::WallClock::Now()), "2199-12-31T23:59:59");
}

TEST_F(ScriptLimitsTest, EndlessAndUnreadableScriptsFail) {
  std::ifstream zero("/dev/zero", std::ios::binary);
  std::string error;
  // This stream never ends, so the load has to stop by its own limit.
  EXPECT_FALSE(runner.Load(zero, "/dev/zero", error));
  EXPECT_EQ(error, "/dev/zero: larger than 1 MiB");

  std::ifstream folder(TR_SOURCE_DIR, std::ios::binary);  // opens, then every read fails
  EXPECT_FALSE(runner.Load(folder, "assets", error));
  EXPECT_EQ(error, "assets: a read failed");

  // The five characters of the line break and "quit" bring the text to exactly the limit, which is
  // still allowed. The last line needs no line break.
  std::istringstream atLimit(std::string(ScriptRunner::kMaxScriptBytes - 5, '#') + "\nquit");
  EXPECT_TRUE(runner.Load(atLimit, "s.txt", error)) << error;
}

}  // namespace
}  // namespace app
