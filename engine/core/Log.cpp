#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/core/TerminalText.h"

namespace tr {
namespace {
Log::Sink& CurrentSink() {
  static Log::Sink sink;
  return sink;
}
Log::Output& CurrentOutput() {
  static Log::Output output;
  return output;
}
// Lines keep their line breaks; any other control character, a
// bidirectional override or a byte that is not UTF-8 is shown as an escape,
// so text from outside that reaches a log line cannot drive the terminal.
// Already printable lines (nearly all) are passed through untouched.
bool NeedsCleaning(std::string_view line) {
  for (const char ch : line) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c < 0x20 && c != '\n') || c >= 0x7f) return true;
  }
  return false;
}
std::string Clean(std::string_view line) {
  std::string out;
  out.reserve(line.size());
  for (std::size_t start = 0; start <= line.size();) {
    const std::size_t end = std::min(line.find('\n', start), line.size());
    out += Printable(line.substr(start, end - start), line.size() * 4 + 16);
    if (end == line.size()) break;
    out += '\n';
    start = end + 1;
  }
  return out;
}
}  // namespace

void Log::Write(std::string_view raw, LogLevel level) {
  std::string cleaned;
  std::string_view line = raw;
  if (NeedsCleaning(raw)) {
    cleaned = Clean(raw);
    line = cleaned;
  }
  if (auto& sink = CurrentSink()) {
    sink(line);
    return;
  }
  if (auto& output = CurrentOutput()) {
    output(level, line);
    return;
  }
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

Log::Sink Log::SetSink(Sink sink) {
  Sink old = std::move(CurrentSink());
  CurrentSink() = std::move(sink);
  return old;
}

Log::Output Log::SetOutput(Output output) {
  Output old = std::move(CurrentOutput());
  CurrentOutput() = std::move(output);
  return old;
}

}  // namespace tr
