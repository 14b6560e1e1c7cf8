#pragma once
// Crash reports: on SIGSEGV, SIGABRT, SIGFPE or SIGBUS a handler writes
// `crash-YYYYMMDD-HHMMSS.txt` (UTC) into the data folder with the version,
// the signal (and for a memory fault its address), a backtrace and the last log lines, then lets the signal end
// the process as it would have. The handler only writes that file and
// standard error; it never touches the preferences.
#include <filesystem>
#include <string>
#include <string_view>

namespace app {

// Installs the handler for this process. Everything it needs (the folder,
// the version, an alternate stack) is prepared here, before any crash.
void InstallCrashHandler(const std::filesystem::path& dataDir, std::string_view version);

// Keeps a copy of a log line for the next report (the last few are kept).
void RememberLogLine(std::string_view line) noexcept;

// The newest report in `dataDir` not announced before, or empty; marks it
// announced.
std::filesystem::path TakeUnannouncedCrashReport(const std::filesystem::path& dataDir);

// Ends the game with `signal`, for testing the handler: SIGSEGV by writing
// to an unmapped address, the others raised.
[[noreturn]] void ForceCrash(int signal);

// "segv", "abrt", "fpe", "bus" (or with a SIG prefix, any case): the
// signal number, or 0.
int CrashSignalByName(std::string_view name);

}  // namespace app
