#pragma once
// The command line of trolley-rush.
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace app {

enum class RunMode { Window, Headless, NoRender };

struct Options {
  RunMode mode = RunMode::Window;
  std::optional<unsigned> seed;
  std::optional<double> fixedDt;  // seconds per frame; defaults to 1/60 headless and without rendering
  std::string dataDir;            // empty: the user's data folder
  std::string settingsFile;       // empty: assets/settings.json
  std::string scriptFile;         // "-" reads standard input
  std::string audioCapture;       // WAV file to render the mix into
  bool autoplay = false;
  int matches = 0;                // > 0: play this many matches without a window
  bool raceReport = false;        // with matches: how the computer shoppers raced
  int width = 540;
  int height = 960;
  bool sizeGiven = false;  // --window was given
  bool fullscreen = false;
  bool help = false;
  bool version = false;
  std::string assetsDir;  // empty: found beside the binary
  bool verbose = false;   // every log line on the terminal, also in a window
  std::vector<std::pair<int, std::string>> renderIcons;  // size and PNG file; draws them and quits
  std::string bakeWalkable;  // builds the store's walking area into this file and quits
  int crashTest = 0;      // hidden: raise this signal once started, to test crash reports
};

struct ParseResult {
  Options options;
  std::string error;  // empty on success
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
std::string UsageText();
std::string VersionText();

}  // namespace app
