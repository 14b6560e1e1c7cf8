// Command line parsing and the script runner's checks and pacing.
#include <gtest/gtest.h>

#include <sstream>

#include "app/CommandLine.h"
#include "app/ScriptCommands.h"
#include "app/ScriptRunner.h"

namespace app {
namespace {

TEST(CommandLineTest, ModesAndDefaults) {
  auto r = ParseCommandLine({"--no-render", "--seed", "42", "--data-dir", "d", "--script", "-"});
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.options.mode, RunMode::NoRender);
  EXPECT_EQ(r.options.seed, 42u);
  // Without rendering, a frame step is filled in when none is given; window mode below leaves it
  // empty.
  EXPECT_DOUBLE_EQ(*r.options.fixedDt, 1.0 / 60.0);
  EXPECT_EQ(r.options.scriptFile, "-");

  r = ParseCommandLine({"--window", "1280x720"});
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.options.mode, RunMode::Window);
  EXPECT_FALSE(r.options.fixedDt);
  EXPECT_EQ(r.options.width, 1280);

  r = ParseCommandLine({"--matches", "3"});
  ASSERT_EQ(r.error, "");
  // Asking for matches turns on autoplay and, with no mode named, also picks the mode without
  // rendering.
  EXPECT_TRUE(r.options.autoplay);
  EXPECT_EQ(r.options.mode, RunMode::NoRender);
  r = ParseCommandLine({"--headless", "--autoplay", "--matches", "1"});
  // A mode named on the command line wins over the one --matches would imply.
  EXPECT_EQ(r.options.mode, RunMode::Headless);
  r = ParseCommandLine({"--bake-walkable", "w.bin", "--assets", "a"});
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.options.bakeWalkable, "w.bin");
  EXPECT_EQ(r.options.mode, RunMode::NoRender);
}

// The second member is text that has to occur somewhere in the message. The cases cover a missing
// argument, a malformed or out-of-range value, and options that are valid alone but not together.
TEST(CommandLineTest, BadInputNamesTheOption) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--frobnicate"}, "unknown option '--frobnicate'"},
      {{"--seed"}, "--seed"},
      {{"--seed", "-1"}, "--seed"},
      {{"--seed", "12x"}, "--seed"},
      {{"--fixed-dt", "0"}, "--fixed-dt"},
      {{"--fixed-dt", "nan"}, "--fixed-dt"},
      {{"--window", "540"}, "--window"},
      {{"--window", "10x10"}, "--window"},
      {{"--matches", "0"}, "--matches"},
      {{"--race-report"}, "--race-report needs --matches N"},
      {{"--headless", "--no-render"}, "exclude"},
      {{"--data-dir"}, "--data-dir"},
      {{"--bake-walkable"}, "--bake-walkable needs a file"},
      {{"--bake-walkable", "w.bin", "--matches", "2"}, "--bake-walkable builds the store and quits"},
      {{"--headless", "--bake-walkable", "w.bin"}, "--bake-walkable builds the store and quits"},
  };
  for (const auto& [args, expected] : cases) {
    const auto r = ParseCommandLine(args);
    // A search through the whole message, not just its start, since "exclude" need not come first.
    EXPECT_NE(r.error.find(expected), std::string::npos) << args[0] << ": " << r.error;
  }
}

class ScriptTest : public ::testing::Test {
 protected:
  // Default hooks are enough, because these tests use only parsing, pacing and a click that finds
  // no button.
  ScriptTest() { DefineScriptCommands(runner, ScriptHooks{}); }
  bool Load(const std::string& text) {
    std::istringstream in(text);
    return runner.Load(in, "s.txt", error);
  }
  ScriptRunner runner;
  std::string error;
};

TEST_F(ScriptTest, ErrorsNameTheLineBeforeAnythingRuns) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"frames 2\n\njump 3\n", "s.txt:3: unknown command 'jump'"},
      {"wait\n", "s.txt:1: 'wait' takes 1 argument, got 0"},
      {"wait -1\n", "s.txt:1: '-1' must not be negative"},
      {"frames 1.5\n", "s.txt:1: 'frames' takes a whole number"},
      {"# comment\npress 10\n", "s.txt:2: 'press' takes 2 arguments, got 1"},
      {"tap a b\n", "s.txt:1: 'a' is not a number"},
      {"set-clock 2026-02-30T00:00:00\n", "s.txt:1: '2026-02-30T00:00:00' is not a date"},
      {"state now\n", "s.txt:1: 'state' takes 0 arguments, got 1"},
  };
  for (const auto& [text, expected] : cases) {
    // Each case gets its own runner, so nothing from an earlier script is left; the error string
    // is shared and overwritten by each failure.
    ScriptRunner r;
    DefineScriptCommands(r, ScriptHooks{});
    std::istringstream in(text);
    EXPECT_FALSE(r.Load(in, "s.txt", error)) << text;
    // Position 0 ties the expected text to the start of the message; whatever follows it is left
    // open.
    EXPECT_EQ(error.rfind(expected, 0), 0u) << error;
  }
}

// The 100 frames after quit are there to show that nothing past it runs.
TEST_F(ScriptTest, WaitsRunWholeFramesAndQuitEnds) {
  ASSERT_TRUE(Load("frames 3\nwait 0.5\nquit\nframes 100\n"));
  int frames = 0;
  while (runner.Advance(1.0 / 60.0) == ScriptRunner::Status::Running) ++frames;
  // Half a second at 60 frames per second is 30 frames, added to the 3 asked for outright. The
  // call that reaches quit no longer returns Running, so it is not counted.
  EXPECT_EQ(frames, 3 + 30);
  EXPECT_TRUE(runner.quitRequested());
}

TEST_F(ScriptTest, RuntimeFailureStopsWithTheLine) {
  // Loading accepts the click, since whether a button exists can only be known when the command
  // runs.
  ASSERT_TRUE(Load("frames 1\nclick Play\n"));
  // The first call spends the one requested frame; the click is reached on the second.
  EXPECT_EQ(runner.Advance(1.0 / 60.0), ScriptRunner::Status::Running);
  EXPECT_EQ(runner.Advance(1.0 / 60.0), ScriptRunner::Status::Failed);
  EXPECT_EQ(runner.error(), "s.txt:2: no active button named 'Play'");
}

}  // namespace
}  // namespace app
