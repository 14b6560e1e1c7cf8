// Application requests: quitting, opening web addresses (only http and
// https ever reach the opener), the target frame rate.
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "tests/support/TestWorld.h"

namespace tr {
namespace {

// Checks Application's static calls against a fresh TestWorld per test. The fixture installs an
// opener that records the address and reports success, so no browser starts. That lambda captures
// the fixture, so the destructor must take it out again before the recorded list goes. Results are
// read back from the list, the world's log, the engine and Time.
class ApplicationTest : public ::testing::Test {
 protected:
  ApplicationTest() {
    Application::SetUrlOpener([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
  }
  ~ApplicationTest() override { Application::SetUrlOpener(nullptr); }
  test::TestWorld world;
  std::vector<std::string> opened;
};

TEST_F(ApplicationTest, OpensOnlyHttpAndHttpsAddresses) {
  const struct {
    const char* url;
    bool opens;
  } cases[] = {
      {"https://example.com/rate?app=1", true},
      {"http://example.com", true},
      {"HTTPS://Example.com/", true},
      {"file:///etc/passwd", false},
      {"javascript:x", false},
      {"javascript://example.com/%0Aalert(1)", false},
      {"ftp://example.com", false},
      {"mailto:a@b.c", false},
      {"", false},
      {"https://", false},
      {"http:///etc/passwd", false},
      {"https://exa mple.com", false},
      {"https://example.com/\nrm -rf", false},
      {"example.com", false},
  };
  for (const auto& c : cases) {
    // Both records are emptied for each row, so the count and the log search below speak of this
    // address alone.
    opened.clear();
    world.ClearLog();
    EXPECT_EQ(Application::OpenURL(c.url), c.opens) << c.url;
    EXPECT_EQ(opened.size(), c.opens ? 1u : 0u) << c.url;
    EXPECT_EQ(world.LogContains("OpenURL refused"), !c.opens) << c.url;
  }
  opened.clear();
  Application::OpenURL("file:///etc/passwd");
  EXPECT_TRUE(world.LogContains("file:///etc/passwd"));
  Application::OpenURL("https://example.com/a\nb");
  // The address holds a line break; copied raw, it would split the refusal into two log lines.
  for (const auto& line : world.log()) EXPECT_EQ(line.find('\n'), std::string::npos) << "one line per refusal";
}

TEST_F(ApplicationTest, QuitAsksTheEngineLoopToEnd) {
  EXPECT_FALSE(world.engine().quitRequested());
  Application::Quit();
  EXPECT_TRUE(world.engine().quitRequested());
  world.Frames(5);
  // The quit came before the first frame, so Frames(5) leaves the counter at 0.
  EXPECT_EQ(Time::frameCount, 0) << "the loop runs no more frames";
}

TEST_F(ApplicationTest, TargetFrameRateIsTheEngineTimeSetting) {
  Application::SetTargetFrameRate(30);
  EXPECT_EQ(Time::targetFrameRate, 30);
  EXPECT_EQ(Application::targetFrameRate(), 30);
}

}  // namespace
}  // namespace tr
