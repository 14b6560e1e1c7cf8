#pragma once
// The automation script runner. A script is read and checked whole before
// it runs: one command a line, '#' starts a comment. Then, once per frame,
// Advance() runs commands until one of them needs frames to pass.
//
// Adding a command is one Define() call with its argument check and its
// action (see ScriptCommands.cpp).
#include <functional>
#include <istream>
#include <map>
#include <string>
#include <vector>

namespace app {

struct ScriptLine {
  int number = 0;
  std::string command;
  std::vector<std::string> args;  // split on spaces
  std::string rest;               // everything after the command, trimmed
};

// What a command asks of the loop after it ran.
struct ScriptStep {
  int frames = 0;          // run this many frames before the next command
  double seconds = 0.0;    // or this much time, as whole frames of the loop's frame time
  bool quit = false;       // end the script and the game (exit 0)
  std::string error;       // non-empty: stop with this error (exit 2)
};

class ScriptRunner {
 public:
  using Check = std::function<std::string(const ScriptLine&)>;  // "" when fine
  using Action = std::function<ScriptStep(const ScriptLine&)>;

  void Define(const std::string& name, Check check, Action action);

  // A script longer than this is refused: a long session's script is a few
  // KiB.
  static constexpr std::size_t kMaxScriptBytes = 1 << 20;

  // Reads and checks every line; false with `error` ("script.txt:3: ...",
  // "script.txt: larger than 1 MiB", "script.txt: a read failed").
  bool Load(std::istream& in, const std::string& name, std::string& error);

  enum class Status { Running, Finished, Failed };
  // Call before each frame with that frame's length in seconds.
  Status Advance(double frameSeconds);
  [[nodiscard]] const std::string& error() const noexcept { return error_; }
  [[nodiscard]] bool quitRequested() const noexcept { return quit_; }

  // Argument checks shared by commands.
  static std::string NeedArgs(const ScriptLine& l, std::size_t count);
  static std::string NeedNumbers(const ScriptLine& l, std::size_t count, bool nonNegative);
  static bool ToNumber(const std::string& s, double& out);

 private:
  struct Command {
    Check check;
    Action action;
  };
  std::map<std::string, Command> commands_;
  std::vector<ScriptLine> lines_;
  std::string name_;
  std::size_t next_ = 0;
  int framesLeft_ = 0;
  std::string error_;
  bool quit_ = false;
  bool failed_ = false;
};

}  // namespace app
