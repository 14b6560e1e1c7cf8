// The commands of the automation script language.
#include <fmt/format.h>

#include <cmath>
#include <cstdio>

#include "app/GameApp.h"
#include "app/ScriptCommands.h"
#include "engine/core/WallClock.h"
#include "engine/input/Input.h"
#include "game/services/PushNotification.h"

namespace app {
namespace {

using tr::Input;

// Low enough that a checked count fits an int, which the 'frames' action converts it to.
constexpr double kMaxFrames = 1e8;
// A hundred years of seconds: the clock's whole range fits in less.
constexpr double kMaxClockMove = 100.0 * 366 * 86400;

// A step that holds the script for `n` frames, counting the one in which the command runs; with 0
// the next command runs in the same frame.
ScriptStep Frames(int n) {
  ScriptStep s;
  s.frames = n;
  return s;
}

// Negative coordinates are refused when the script loads; there is no upper bound here.
std::string CheckPoint(const ScriptLine& l) { return ScriptRunner::NeedNumbers(l, 2, true); }

// The results of ToNumber can be ignored because CheckPoint has passed the same line at load. The
// conversion to pixels happens when the command runs, so it follows the screen as it is then.
glm::vec2 PointOf(const ScriptLine& l) {
  double x = 0, y = 0;
  ScriptRunner::ToNumber(l.args[0], x);
  ScriptRunner::ToNumber(l.args[1], y);
  const PixelPoint p = CanvasToPixels(x, y);
  return {p.x, p.y};
}

}  // namespace

// Registers a check and an action for every command. Load runs the check and Advance the action,
// so this must be called before a script is loaded. The lambdas keep copies of `hooks`, but
// whatever the hooks themselves refer to must live as long as the runner uses them.
void DefineScriptCommands(ScriptRunner& runner, const ScriptHooks& hooks) {
  runner.Define(
      "wait", [](const ScriptLine& l) { return ScriptRunner::NeedNumbers(l, 1, true); },
      [](const ScriptLine& l) {
        ScriptStep s;
        ScriptRunner::ToNumber(l.args[0], s.seconds);
        // A wait of zero holds nothing: Advance goes straight on to the next command.
        if (s.seconds <= 0) s.frames = 0;
        return s;
      });
  runner.Define(
      "frames",
      [](const ScriptLine& l) {
        if (auto e = ScriptRunner::NeedNumbers(l, 1, true); !e.empty()) return e;
        double n = 0;
        ScriptRunner::ToNumber(l.args[0], n);
        // The range first: only a number inside it may be converted.
        if (!(n <= kMaxFrames) || n != std::floor(n))
          return fmt::format("'frames' takes a whole number from 0 to {}", kMaxFrames);
        return std::string();
      },
      [](const ScriptLine& l) {
        double n = 0;
        ScriptRunner::ToNumber(l.args[0], n);
        return Frames(static_cast<int>(n));
      });
  // Pointer commands take one frame each so their effect can be seen by
  // the next command; tap and click take two (down, then up).
  runner.Define("press", CheckPoint, [](const ScriptLine& l) {
    Input::PushPointerDown(PointOf(l));
    return Frames(1);
  });
  runner.Define("move", CheckPoint, [](const ScriptLine& l) {
    Input::PushPointerMove(PointOf(l));
    return Frames(1);
  });
  runner.Define("release", CheckPoint, [](const ScriptLine& l) {
    Input::PushPointerUp(PointOf(l));
    return Frames(1);
  });
  runner.Define("tap", CheckPoint, [](const ScriptLine& l) {
    const glm::vec2 p = PointOf(l);
    Input::PushPointerMove(p);
    Input::PushPointerDown(p);
    Input::PushPointerUp(p);
    return Frames(2);
  });
  // The button is looked up when the command runs, so a script can click one that an earlier
  // command brought up. A missing button therefore fails the script midway, not at load. Arguments
  // are split at blanks, so the name must be a single word.
  runner.Define(
      "click", [](const ScriptLine& l) { return ScriptRunner::NeedArgs(l, 1); },
      [hooks](const ScriptLine& l) {
        ScriptStep s;
        glm::vec2 p{};
        // The hook is tested first, as calling an empty std::function throws.
        if (!hooks.findButton || !hooks.findButton(l.args[0], p)) {
          s.error = fmt::format("no active button named '{}'", l.args[0]);
          return s;
        }
        Input::PushPointerMove(p);
        Input::PushPointerDown(p);
        Input::PushPointerUp(p);
        return Frames(2);
      });
  runner.Define(
      "key", [](const ScriptLine& l) { return ScriptRunner::NeedArgs(l, 1); },
      [](const ScriptLine& l) {
        Input::PushKeyDown(l.args[0]);
        Input::PushKeyUp(l.args[0]);
        return Frames(2);
      });
  // Uses the rest of the line instead of the split arguments, so blanks inside the text survive:
  // "type a  b" sends both spaces. Blanks at either end are already trimmed.
  runner.Define(
      "type", [](const ScriptLine& l) { return l.rest.empty() ? std::string("'type' needs text") : std::string(); },
      [](const ScriptLine& l) {
        Input::PushText(l.rest);
        return Frames(1);
      });
  runner.Define(
      "screenshot", [](const ScriptLine& l) { return ScriptRunner::NeedArgs(l, 1); },
      [hooks](const ScriptLine& l) {
        ScriptStep s;
        if (!hooks.screenshot) {
          s.error = "screenshots need rendering: run with --headless or in a window";
          return s;
        }
        if (std::string e = hooks.screenshot(l.args[0]); !e.empty()) s.error = e;
        return s;
      });
  runner.Define(
      "state", [](const ScriptLine& l) { return ScriptRunner::NeedArgs(l, 0); },
      [](const ScriptLine&) {
        const std::string line = StateLine();
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        // Flushed at once so that a program reading the output through a pipe gets the line before
        // the script goes on.
        std::fflush(stdout);
        return ScriptStep{};
      });
  // The check parses into a value it throws away, just to report a bad date with its line number
  // before anything runs; the action parses the same text again.
  runner.Define(
      "set-clock",
      [](const ScriptLine& l) {
        if (auto e = ScriptRunner::NeedArgs(l, 1); !e.empty()) return e;
        tr::DateTime t;
        if (!tr::WallClock::Parse(l.args[0], t))
          return fmt::format("'{}' is not a date and time like 2026-12-24T18:30:00", l.args[0]);
        return std::string();
      },
      [](const ScriptLine& l) {
        tr::DateTime t;
        tr::WallClock::Parse(l.args[0], t);
        tr::WallClock::Set(t);  // Parse keeps to the clock's range
        return ScriptStep{};
      });
  // Negative seconds move the clock back. The check can bound only the size of the move; whether
  // the result stays within the clock's years depends on the time when the command runs, so the
  // action reports that.
  runner.Define(
      "advance-clock",
      [](const ScriptLine& l) {
        if (auto e = ScriptRunner::NeedNumbers(l, 1, false); !e.empty()) return e;
        double s = 0;
        ScriptRunner::ToNumber(l.args[0], s);
        if (!(std::abs(s) <= kMaxClockMove))
          return fmt::format("'advance-clock' moves the clock by at most {:.0f} seconds either way", kMaxClockMove);
        return std::string();
      },
      [](const ScriptLine& l) {
        double s = 0;
        ScriptRunner::ToNumber(l.args[0], s);
        ScriptStep step;
        if (!tr::WallClock::Advance(s))
          step.error = fmt::format("the wall clock would leave the years {} to {}", tr::WallClock::kMinYear,
                                   tr::WallClock::kMaxYear);
        return step;
      });
  runner.Define(
      "push",
      [](const ScriptLine& l) {
        PushPayload payload;
        bool opened = false;
        // The JSON is taken from the rest of the line because it may contain blanks, which would
        // split it into several arguments.
        if (l.rest.empty()) return std::string("'push' needs a notification as JSON");
        const std::string why = PushNotification::ParsePayload(l.rest, payload, opened);
        return why.empty() ? why : "'push': " + why;
      },
      [](const ScriptLine& l) {
        PushPayload payload;
        bool opened = false;
        ScriptStep step;
        (void)PushNotification::ParsePayload(l.rest, payload, opened);
        // The cast gives null both when there is no service and when it is of another type; either
        // way the script stops with the error below. Advance looks at the error before the frame
        // count, so setting the count regardless does no harm.
        auto* desktop = dynamic_cast<DesktopPushService*>(PushNotification::service());
        if (desktop == nullptr || !desktop->Deliver(payload, opened)) step.error = "no push service has started";
        step.frames = 1;
        return step;
      });
  runner.Define(
      "quit", [](const ScriptLine& l) { return ScriptRunner::NeedArgs(l, 0); },
      [](const ScriptLine&) {
        ScriptStep s;
        // Advance remembers this, so lines after 'quit' never run.
        s.quit = true;
        return s;
      });
}

}  // namespace app
