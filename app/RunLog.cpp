/*
 * Numbers the logs of past runs and routes the engine's log lines to the file, the terminal and
 * RememberLogLine. Open rotates first, because opening with "w" would empty the previous run's
 * log. The output is installed even when the file can't be opened.
 */
#include "app/RunLog.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>

#include "app/CrashReport.h"
#include "engine/core/Log.h"

namespace app {
namespace {
std::filesystem::path Numbered(const std::filesystem::path& dir, int n) {
  return n == 0 ? dir / kLogName : dir / fmt::format("{}.{}", kLogName, n);
}
}  // namespace

void RotateLogs(const std::filesystem::path& dir, int keep) {
  std::error_code ec;
  // The new run is one of the `keep`: the previous ones end at keep - 1.
  std::filesystem::remove(Numbered(dir, keep - 1), ec);
  // Oldest first, so each target name is already free: with `keep` 5, .3 becomes .4 before .2
  // becomes .3. Gaps in the numbering are skipped.
  for (int n = keep - 2; n >= 0; --n) {
    if (std::filesystem::exists(Numbered(dir, n), ec)) std::filesystem::rename(Numbered(dir, n), Numbered(dir, n + 1), ec);
  }
}

bool RunLog::Open(const std::filesystem::path& dir, bool terminalQuiet, std::string& error) {
  RotateLogs(dir, kKeptRuns);
  const auto path = dir / kLogName;
  file_ = std::fopen(path.c_str(), "w");
  if (file_ == nullptr) error = fmt::format("cannot write the log {}: {}", path.string(), std::strerror(errno));
  std::FILE* file = file_;
  tr::Log::SetOutput([file, terminalQuiet](tr::LogLevel level, std::string_view line) {
    const int n = static_cast<int>(line.size());
    if (file != nullptr) {
      std::fprintf(file, "%.*s\n", n, line.data());
      // Flushed per line: a crash report's reader wants the last ones.
      std::fflush(file);
    }
    if (!terminalQuiet || level != tr::LogLevel::Info) std::fprintf(stderr, "%.*s\n", n, line.data());
    RememberLogLine(line);
  });
  open_ = true;
  return file_ != nullptr;
}

RunLog::~RunLog() {
  // The installed lambda holds its own copy of the file pointer, so it must be replaced before the
  // file closes.
  if (open_) tr::Log::SetOutput({});
  if (file_ != nullptr) std::fclose(file_);
}

}  // namespace app
