#pragma once
// Plain debug log lines, no levels. Goes to stderr unless a sink is set
// (tests capture lines through a sink).
#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>

namespace tr {

class Log {
 public:
  using Sink = std::function<void(std::string_view line)>;

  static void Write(std::string_view line);

  template <class... Args>
  static void Line(fmt::format_string<Args...> f, Args&&... args) {
    Write(fmt::format(f, std::forward<Args>(args)...));
  }

  // Replaces the output; an empty sink restores stderr. Returns the old one.
  static Sink SetSink(Sink sink);
};

}  // namespace tr
