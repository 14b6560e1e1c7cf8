#pragma once
// Log lines with a level. They go to the sink when one is set (tests
// capture lines through it), else to the output (the app's log file and
// terminal), else to stderr.
#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>

namespace tr {

enum class LogLevel { Info, Warning, Error };

class Log {
 public:
  using Sink = std::function<void(std::string_view line)>;
  using Output = std::function<void(LogLevel level, std::string_view line)>;

  static void Write(std::string_view line, LogLevel level = LogLevel::Info);

  template <class... Args>
  static void Line(fmt::format_string<Args...> f, Args&&... args) {
    Write(fmt::format(f, std::forward<Args>(args)...));
  }
  template <class... Args>
  static void Warning(fmt::format_string<Args...> f, Args&&... args) {
    Write(fmt::format(f, std::forward<Args>(args)...), LogLevel::Warning);
  }
  template <class... Args>
  static void Error(fmt::format_string<Args...> f, Args&&... args) {
    Write(fmt::format(f, std::forward<Args>(args)...), LogLevel::Error);
  }

  // Replaces the output; an empty sink restores stderr. Returns the old one.
  static Sink SetSink(Sink sink);
  // Replaces the output used while no sink is set; empty restores stderr.
  static Output SetOutput(Output output);
};

}  // namespace tr
