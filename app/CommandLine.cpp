/*
 * Turns the arguments into Options, or into an error text at the first one that is wrong.
 * ParseCommandLine walks the list once, with ParseNumber and ParseSize reading the values, and
 * then settles what depends on several options together: clashes, the run mode and the frame time.
 * Those last steps build on each other, so their order matters. The options count only while
 * `error` is empty.
 */
#include "app/CommandLine.h"

#include "app/CrashReport.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>

namespace app {
namespace {

// Succeeds only when the whole text is one number in range: empty text, "12x" and " 12" fail.
// `out` may have changed all the same, as "12x" leaves 12 in it.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

// Splits at the first x, so 540x960 gives 540 and 960, while 540x960x2 fails on "960x2".
bool ParseSize(const std::string& text, int& w, int& h) {
  const auto x = text.find('x');
  if (x == std::string::npos) return false;
  return ParseNumber(text.substr(0, x), w) && ParseNumber(text.substr(x + 1), h) && w >= 64 && h >= 64 &&
         w <= 16384 && h <= 16384;
}

}  // namespace

// The defaults here are plain text: 540x960 repeats Options and 1/60 repeats the end of
// ParseCommandLine, so they have to change together. --crash-test is left out, being hidden.
std::string UsageText() {
  return "usage: trolley-rush [--headless | --no-render] [--seed N] [--fixed-dt S] [--data-dir DIR]\n"
         "                    [--settings FILE] [--script FILE|-] [--audio-capture FILE]\n"
         "                    [--autoplay] [--matches N] [--window WxH] [--fullscreen] [--assets DIR]\n"
         "                    [--verbose] [--render-icon SIZE FILE] [--bake-walkable FILE]\n"
         "                    [--help] [--version]\n"
         "\n"
         "  --headless         render offscreen (no window or display needed)\n"
         "  --no-render        simulate only, no graphics\n"
         "  --seed N           seed the random numbers (replays a run exactly)\n"
         "  --fixed-dt S       seconds per frame (default 1/60 with --headless and --no-render)\n"
         "  --data-dir DIR     where preferences and logs are kept (default: the user's data folder)\n"
         "  --settings FILE    build settings (default: assets/settings.json)\n"
         "  --script FILE|-    run an automation script, then quit\n"
         "  --audio-capture F  render the sound to a WAV file in step with game time\n"
         "  --autoplay         a bot drives the player's shopper\n"
         "  --matches N        play N whole matches without a window and print each ranking\n"
         "  --race-report      with --matches: each computer shopper's picks, those in the last minute, and a summary\n"
         "  --window WxH       window or offscreen size in pixels (default 540x960)\n"
         "  --fullscreen       start in desktop fullscreen\n"
         "  --assets DIR       the game's assets folder (default: found beside the binary)\n"
         "  --verbose          print every log line on the terminal, also in a window\n"
         "  --render-icon SIZE FILE  draw the game's icon SIZE pixels square into a PNG, then quit\n"
         "  --bake-walkable FILE  build the store's walking area into FILE (assets/walkable.bin), then quit\n"
         "  --help             print this help\n"
         "  --version          print the version\n";
}

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
  ParseResult r;
  Options& o = r.options;
  bool headless = false, noRender = false;
  // Gives back a copy of `r`, with whatever options were read before the error.
  auto fail = [&](std::string message) {
    r.error = std::move(message);
    return r;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument as it stands, even one that starts with a dash, which is how
    // --script gets its "-". Moving `i` on keeps the loop from reading the value as an option.
    auto value = [&](std::string& out) -> bool {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--headless") {
      headless = true;
    } else if (a == "--no-render") {
      noRender = true;
    } else if (a == "--autoplay") {
      o.autoplay = true;
    } else if (a == "--race-report") {
      o.raceReport = true;
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--verbose") {
      o.verbose = true;
    } else if (a == "--assets") {
      // Empty text is refused because an empty field in Options means the option was not given.
      if (!value(o.assetsDir) || o.assetsDir.empty()) return fail("--assets needs a folder");
    } else if (a == "--render-icon") {
      int size = 0;
      std::string file;
      // The checks run left to right: the size has to be read and accepted before `file` takes the
      // argument after it.
      if (!value(v) || !ParseNumber(v, size) || size < 16 || size > 1024 || !value(file) || file.empty())
        return fail("--render-icon needs a size from 16 to 1024 and a PNG file");
      // Repeating the option adds another icon; where an option has a single value, the last one
      // stands.
      o.renderIcons.emplace_back(size, file);
    } else if (a == "--bake-walkable") {
      if (!value(o.bakeWalkable) || o.bakeWalkable.empty()) return fail("--bake-walkable needs a file");
    } else if (a == "--crash-test") {
      // CrashSignalByName gives 0 for an unknown name, and 0 in crashTest means no test.
      if (!value(v) || (o.crashTest = CrashSignalByName(v)) == 0)
        return fail("--crash-test needs SIGSEGV, SIGABRT, SIGFPE or SIGBUS");
    } else if (a == "--seed") {
      unsigned seed = 0;
      if (!value(v) || !ParseNumber(v, seed)) return fail("--seed needs a whole number from 0 to 4294967295");
      o.seed = seed;
    } else if (a == "--fixed-dt") {
      // The range test below is written as a negated "inside", which also refuses nan, since
      // comparing with it is false either way.
      double dt = 0;
      // Below a tenth of a millisecond a frame moves nothing visible.
      if (!value(v) || !ParseNumber(v, dt) || !(dt >= 1e-4 && dt <= 1.0))
        return fail("--fixed-dt needs seconds per frame from 0.0001 to 1 (for example 0.016666)");
      o.fixedDt = dt;
    } else if (a == "--data-dir") {
      if (!value(o.dataDir) || o.dataDir.empty()) return fail("--data-dir needs a folder");
    } else if (a == "--settings") {
      if (!value(o.settingsFile) || o.settingsFile.empty()) return fail("--settings needs a file");
    } else if (a == "--script") {
      if (!value(o.scriptFile) || o.scriptFile.empty()) return fail("--script needs a file, or - for standard input");
    } else if (a == "--audio-capture") {
      if (!value(o.audioCapture) || o.audioCapture.empty()) return fail("--audio-capture needs a file");
    } else if (a == "--matches") {
      if (!value(v) || !ParseNumber(v, o.matches) || o.matches < 1 || o.matches > 100000)
        return fail("--matches needs a whole number from 1 to 100000");
    } else if (a == "--window") {
      if (!value(v) || !ParseSize(v, o.width, o.height))
        return fail("--window needs a size like 540x960 (each side 64 to 16384)");
      // Tells a typed 540x960 from the same default.
      o.sizeGiven = true;
    } else {
      return fail(fmt::format("unknown option '{}'", a));
    }
  }
  // Clashes are checked after the loop, so the order of the options makes no difference.
  if (headless && noRender) return fail("--headless and --no-render exclude each other");
  if (o.raceReport && o.matches == 0) return fail("--race-report needs --matches N");
  if (!o.bakeWalkable.empty()) {
    if (headless || o.matches > 0 || !o.scriptFile.empty() || !o.audioCapture.empty() || o.autoplay)
      return fail("--bake-walkable builds the store and quits: it takes no --headless, --matches, --script, "
                  "--audio-capture or --autoplay");
    noRender = true;
  }
  if (o.matches > 0 && !o.autoplay) o.autoplay = true;
  o.mode = noRender ? RunMode::NoRender : headless ? RunMode::Headless : RunMode::Window;
  // Matches without a window: they run headless unless told not to render.
  if (o.matches > 0 && o.mode == RunMode::Window) o.mode = RunMode::NoRender;
  // Needs the final mode: --matches 5 alone starts as Window, becomes NoRender one step up and so
  // gets 1/60 s, while a plain windowed run keeps fixedDt empty.
  if (!o.fixedDt && o.mode != RunMode::Window) o.fixedDt = 1.0 / 60.0;
  return r;
}

}  // namespace app
