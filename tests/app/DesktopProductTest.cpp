// Where the game finds its assets, its per-run log and the options that
// serve the installed product.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <sstream>

#include "app/Assets.h"
#include "app/CommandLine.h"
#include "app/CrashReport.h"
#include "app/Icon.h"
#include "app/RunLog.h"
#include "engine/core/Log.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// A fresh directory for one test, removed with its contents when the object goes out of scope,
// also after a failed ASSERT.
class TempDir {
 public:
  TempDir() {
    // mkdtemp replaces the six X characters in place, so the pattern has to be a writable string.
    std::string pattern = (fs::temp_directory_path() / "tr-desktop-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempDir() {
    // With an error code, remove_all reports a failed removal there instead of throwing from the
    // destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  [[nodiscard]] const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Makes the parent folders first, as opening a stream does not create them. An existing file is
// replaced.
void WriteFile(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

// A file that cannot be opened reads as empty text, so a comparison with expected content fails.
std::string ReadFile(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Covers three layouts: assets under the prefix's share folder, assets beside the binary, and a
// folder asked for by name. A store.json marks each valid one.
TEST(AssetsTest, FoundFromTheBinaryNeverFromTheWorkingDirectory) {
  TempDir tmp;
  const fs::path& root = tmp.path();
  WriteFile(root / "prefix/share/trolley-rush/assets/store.json", "{}");
  WriteFile(root / "build/app/assets/store.json", "{}");
  WriteFile(root / "own/store.json", "{}");
  WriteFile(root / "cwd/assets/store.json", "{}");
  fs::create_directories(root / "prefix/bin");
  fs::create_directories(root / "bare/bin");

  const fs::path previous = fs::current_path();
  // This folder holds a valid assets directory as a decoy, so a lookup relative to the working
  // directory would find it and fail the test.
  fs::current_path(root / "cwd");
  struct Case {
    fs::path binaryDir;
    std::string requested;
    fs::path expected;  // empty: not found
  };
  // The last case asks for a folder without store.json although the prefix has a good one: a bad
  // request is an error and does not fall back.
  const Case cases[] = {
      {root / "prefix/bin", "", root / "prefix/share/trolley-rush/assets"},
      {root / "build/app", "", root / "build/app/assets"},
      {root / "prefix/bin", (root / "own").string(), root / "own"},
      {root / "bare/bin", "", {}},  // the working directory's assets/ does not count
      {root / "prefix/bin", (root / "bare").string(), {}},
  };
  for (const auto& c : cases) {
    std::string error;
    const fs::path found = FindAssetsDirFrom(c.binaryDir, c.requested, error);
    EXPECT_EQ(found, c.expected) << c.binaryDir << " " << c.requested;
    // An error is set exactly when nothing was found.
    EXPECT_EQ(error.empty(), !c.expected.empty()) << error;
  }
  // The working directory belongs to the whole process, so it is put back for later tests and
  // before the temporary folder is removed.
  fs::current_path(previous);
}

TEST(RunLogTest, RotationKeepsTheLastFiveRuns) {
  TempDir tmp;
  for (int run = 1; run <= 7; ++run) {
    // Rotation comes before each write, moving the previous log aside so that the new run does not
    // overwrite it.
    RotateLogs(tmp.path(), kKeptRuns);
    WriteFile(tmp.path() / kLogName, "run " + std::to_string(run));
  }
  EXPECT_EQ(ReadFile(tmp.path() / "trolley-rush.log"), "run 7");
  // Higher numbers are older: .1 holds run 6 and .4 holds run 3, while runs 1 and 2 are gone.
  for (int n = 1; n <= 4; ++n)
    EXPECT_EQ(ReadFile(tmp.path() / ("trolley-rush.log." + std::to_string(n))), "run " + std::to_string(7 - n));
  EXPECT_FALSE(fs::exists(tmp.path() / "trolley-rush.log.5"));
  int files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(tmp.path())) ++files;
  // The current log and four older ones make five; a higher count would mean a stray file.
  EXPECT_EQ(files, 5);
}

TEST(RunLogTest, FileGetsEveryLineAQuietTerminalOnlyWarningsAndErrors) {
  TempDir tmp;
  // An earlier log is put in place to show that opening the log rotates by itself.
  WriteFile(tmp.path() / kLogName, "the run before");
  {
    // The inner scope ends the log's life before the file is read back.
    RunLog log;
    std::string error;
    // Capture starts before opening, so anything that Open printed to the terminal would fail the
    // comparison too.
    testing::internal::CaptureStderr();
    ASSERT_TRUE(log.Open(tmp.path(), /*terminalQuiet=*/true, error)) << error;
    tr::Log::Line("an ordinary line");
    tr::Log::Warning("a warning {}", 1);
    tr::Log::Error("an error");
    const std::string terminal = testing::internal::GetCapturedStderr();
    EXPECT_EQ(terminal, "a warning 1\nan error\n");
  }
  EXPECT_EQ(ReadFile(tmp.path() / kLogName), "an ordinary line\na warning 1\nan error\n");
  EXPECT_EQ(ReadFile(tmp.path() / "trolley-rush.log.1"), "the run before");
}

TEST(CrashReportTest, TheNewestReportIsAnnouncedOnce) {
  TempDir tmp;
  EXPECT_TRUE(TakeUnannouncedCrashReport(tmp.path()).empty());
  WriteFile(tmp.path() / "crash-20261201-101500.txt", "old");
  WriteFile(tmp.path() / "crash-20261224-080000.txt", "new");
  EXPECT_EQ(TakeUnannouncedCrashReport(tmp.path()), tmp.path() / "crash-20261224-080000.txt");
  // Taking the newest report also settles the older one, which is not offered in its place. A
  // report that arrives later is announced again.
  EXPECT_TRUE(TakeUnannouncedCrashReport(tmp.path()).empty());
  WriteFile(tmp.path() / "crash-20261224-090000.txt", "newer");
  EXPECT_EQ(TakeUnannouncedCrashReport(tmp.path()), tmp.path() / "crash-20261224-090000.txt");
}

// The window's icon is the packaged one's pixels: the orange button with
// its white trolley, clear in the corners.
TEST(IconTest, TheWindowIconIsTheButtonWithATrolleyOnAClearGround) {
  const int size = 64;
  const std::vector<std::uint8_t> rgba = app::DrawIcon(size);
  ASSERT_EQ(rgba.size(), static_cast<std::size_t>(size * size * 4));
  // Pixels are stored row by row, four bytes each: (6, 32) starts at byte (32 * 64 + 6) * 4 =
  // 8216. Byte 3 is the opacity.
  auto pixel = [&](int x, int y) { return &rgba[static_cast<std::size_t>(y * size + x) * 4]; };
  EXPECT_EQ(pixel(0, 0)[3], 0) << "the corner stays clear";
  const std::uint8_t* edge = pixel(6, size / 2);  // on the button, beside the trolley
  EXPECT_EQ(edge[3], 255);
  EXPECT_GT(edge[0], edge[2]) << "orange: more red than blue";
  int white = 0;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const std::uint8_t* p = pixel(x, y);
      // The comparison adds 1 for each opaque, nearly white pixel; the margin above 240 allows for
      // slight shading.
      white += p[0] > 240 && p[1] > 240 && p[2] > 240 && p[3] == 255;
    }
  // 4096 / 20 is 204 in whole numbers, so at least 205 white pixels are needed.
  EXPECT_GT(white, size * size / 20) << "the trolley is drawn";
}

TEST(CommandLineTest, ProductOptions) {
  // --render-icon takes a size and a file and may be repeated; the pairs are kept in the order
  // given.
  auto r = ParseCommandLine({"--assets", "a", "--verbose", "--render-icon", "16", "i16.png", "--render-icon", "512",
                             "i512.png", "--crash-test", "SIGBUS"});
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.options.assetsDir, "a");
  EXPECT_TRUE(r.options.verbose);
  const std::vector<std::pair<int, std::string>> icons = {{16, "i16.png"}, {512, "i512.png"}};
  EXPECT_EQ(r.options.renderIcons, icons);
  EXPECT_EQ(r.options.crashTest, SIGBUS);
  // The signal's name is also accepted in lower case and without its SIG prefix.
  EXPECT_EQ(ParseCommandLine({"--crash-test", "segv"}).options.crashTest, SIGSEGV);

  // Covers missing arguments, an icon size below the accepted 16, and a real signal that the crash
  // test does not take.
  for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
           {"--assets"}, {"--render-icon", "8", "x.png"}, {"--render-icon", "64"}, {"--crash-test", "SIGTERM"}}) {
    EXPECT_NE(ParseCommandLine(bad).error, "") << bad[0];
  }
}

}  // namespace
}  // namespace app
