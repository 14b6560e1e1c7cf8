#include "engine/core/Log.h"

#include <cstdio>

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
}  // namespace

void Log::Write(std::string_view line, LogLevel level) {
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
