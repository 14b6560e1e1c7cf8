#pragma once
// The log of one run: `trolley-rush.log` in the data folder, the last
// `kKeptRuns` runs kept (`trolley-rush.log.1` is the run before, and so on).
// Every line goes to the file; the terminal gets every line too, or only
// warnings and errors when `terminalQuiet`.
#include <cstdio>
#include <filesystem>
#include <string>

namespace app {

inline constexpr int kKeptRuns = 5;
inline constexpr const char* kLogName = "trolley-rush.log";

// Shifts `trolley-rush.log` to `.1`, `.1` to `.2` ... so that with the new
// log `keep` runs remain; older ones are removed.
void RotateLogs(const std::filesystem::path& dir, int keep);

class RunLog {
 public:
  RunLog() = default;
  ~RunLog();
  RunLog(const RunLog&) = delete;
  RunLog& operator=(const RunLog&) = delete;

  // Rotates, opens the new file and takes over the engine's log output.
  // On failure the lines keep going to the terminal and `error` says why.
  bool Open(const std::filesystem::path& dir, bool terminalQuiet, std::string& error);

 private:
  std::FILE* file_ = nullptr;
  bool open_ = false;
};

}  // namespace app
