/*
 * Reads a script, checks all of it, then plays it one frame at a time. Define fills the command
 * table, Load turns text into checked lines, and Advance, called once per frame, runs their
 * actions until one needs time. Commands must be defined before Load, which rejects unknown names.
 */
#include "app/ScriptRunner.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <sstream>

#include "engine/core/TerminalText.h"

namespace app {
namespace {
// Dropping '\r' lets scripts with Windows line ends load; a line of blanks gives "".
std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  const auto e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}
}  // namespace

void ScriptRunner::Define(const std::string& name, Check check, Action action) {
  commands_[name] = Command{std::move(check), std::move(action)};
}

// The whole text must be a finite number: "12px" stops short of the end, and "inf" parses but is
// refused. A leading '+' is not accepted either.
bool ScriptRunner::ToNumber(const std::string& s, double& out) {
  const char* end = s.data() + s.size();
  auto [ptr, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && ptr == end && std::isfinite(out);
}

std::string ScriptRunner::NeedArgs(const ScriptLine& l, std::size_t count) {
  if (l.args.size() != count)
    return fmt::format("'{}' takes {} argument{}, got {}", l.command, count, count == 1 ? "" : "s", l.args.size());
  return "";
}

std::string ScriptRunner::NeedNumbers(const ScriptLine& l, std::size_t count, bool nonNegative) {
  if (auto e = NeedArgs(l, count); !e.empty()) return e;
  for (const auto& a : l.args) {
    double v = 0;
    if (!ToNumber(a, v)) return fmt::format("'{}' is not a number", a);
    if (nonNegative && v < 0) return fmt::format("'{}' must not be negative", a);
  }
  return "";
}

bool ScriptRunner::Load(std::istream& in, const std::string& name, std::string& error) {
  name_ = name;
  lines_.clear();
  next_ = 0;
  // Read in chunks up to one byte past the limit, which tells a script at
  // the limit from a longer one, also on a stream without end.
  std::string all;
  std::array<char, 1 << 14> chunk{};
  // The last read usually comes up short and fails, yet still delivers bytes, hence the test of
  // gcount. Memory stays within the limit plus one chunk.
  while (all.size() <= kMaxScriptBytes && (in.read(chunk.data(), chunk.size()) || in.gcount() > 0))
    all.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
  if (in.bad()) {
    error = fmt::format("{}: a read failed", tr::Printable(name));
    return false;
  }
  if (all.size() > kMaxScriptBytes) {
    error = fmt::format("{}: larger than {} MiB", tr::Printable(name), kMaxScriptBytes >> 20);
    return false;
  }
  std::istringstream text(all);
  std::string raw;
  int number = 0;
  while (std::getline(text, raw)) {
    // Counted before blank and comment lines are skipped, so errors give the line's number in the
    // script.
    ++number;
    std::string text = Trim(raw);
    if (text.empty() || text[0] == '#') continue;
    ScriptLine line;
    line.number = number;
    const auto space = text.find_first_of(" \t");
    line.command = text.substr(0, space);
    line.rest = space == std::string::npos ? "" : Trim(text.substr(space));
    std::istringstream words(line.rest);
    for (std::string w; words >> w;) line.args.push_back(w);
    auto it = commands_.find(line.command);
    if (it == commands_.end()) {
      error = fmt::format("{}:{}: unknown command '{}'", tr::Printable(name), number, tr::Printable(line.command, 80));
      return false;
    }
    if (it->second.check) {
      // Checking here means a mistake on the last line stops the script before its first command
      // has run.
      if (std::string e = it->second.check(line); !e.empty()) {
        error = fmt::format("{}:{}: {}", tr::Printable(name), number, tr::Printable(e));
        return false;
      }
    }
    lines_.push_back(std::move(line));
  }
  return true;
}

// Errors and 'quit' are final: later calls return the same status. Commands that take no time run
// back to back within one call.
ScriptRunner::Status ScriptRunner::Advance(double frameSeconds) {
  if (failed_) return Status::Failed;
  if (quit_) return Status::Finished;
  if (framesLeft_ > 0) {
    --framesLeft_;
    return Status::Running;
  }
  while (next_ < lines_.size()) {
    const ScriptLine& line = lines_[next_++];
    ScriptStep step = commands_.at(line.command).action(line);
    if (!step.error.empty()) {
      error_ = fmt::format("{}:{}: {}", tr::Printable(name_), line.number, tr::Printable(step.error));
      failed_ = true;
      return Status::Failed;
    }
    if (step.quit) {
      quit_ = true;
      return Status::Finished;
    }
    if (step.frames > 0) {
      // For "frames 3" this stores 2: two more calls count down, and the fourth runs the next
      // command.
      framesLeft_ = step.frames - 1;  // this frame is the first of them
      return Status::Running;
    }
    if (step.seconds > 1e-9) {
      // Whole frames of the loop's frame time, at least one.
      const double frames = frameSeconds > 0 ? std::round(step.seconds / frameSeconds) : 1.0;
      // "wait 0.5" at 1/60 s per frame gives 30 frames, so 29 remain. A wait shorter than half a
      // frame still takes one, and the cap keeps the value within int.
      framesLeft_ = static_cast<int>(std::max(1.0, std::min(frames, 1e9))) - 1;
      return Status::Running;
    }
  }
  return Status::Finished;
}

}  // namespace app
