/*
 * Writes a report when the process dies of one of four signals, and finds it again at a later
 * start. RememberLogLine fills a ring of log lines during the run, and InstallCrashHandler stores
 * the folder and version in fixed buffers before it hooks OnFatalSignal to the signals. The
 * handler works from those buffers and its own stack, then gives the signal back its default
 * action. TakeUnannouncedCrashReport searches the folder later and notes in a marker file which
 * report it has handed out.
 */
#include "app/CrashReport.h"

#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <fstream>
#include <vector>

namespace app {
namespace {

// Everything below is fixed-size and filled before a crash: the handler
// may only call async-signal-safe functions (open, write, close,
// backtrace_symbols_fd, raise), never allocate.
constexpr std::size_t kPathMax = 4096;
constexpr std::size_t kLineMax = 240;
constexpr std::size_t kLines = 24;

char gDir[kPathMax];
char gVersion[128];
// A ring: each slot has one byte more than the longest kept line, and that byte only ever holds
// zero, so a reader stops inside the slot.
char gLines[kLines][kLineMax + 1];
std::atomic<unsigned> gNextLine{0};
std::array<unsigned char, 64 * 1024> gAltStack;

struct SignalName {
  int number;
  const char* name;
  const char* meaning;
};
constexpr SignalName kSignals[] = {
    {SIGSEGV, "SIGSEGV", "invalid memory access"},
    {SIGABRT, "SIGABRT", "aborted"},
    {SIGFPE, "SIGFPE", "arithmetic error"},
    {SIGBUS, "SIGBUS", "bus error"},
};

// write may take only part of the text, so the loop goes on with the rest; an error ends it
// quietly.
void Put(int fd, const char* text) noexcept {
  std::size_t left = std::strlen(text);
  while (left > 0) {
    const ssize_t n = ::write(fd, text, left);
    if (n <= 0) return;
    text += n;
    left -= static_cast<std::size_t>(n);
  }
}

// Writes `value` as `digits` decimal digits into `out`.
char* Digits(char* out, long value, int digits) noexcept {
  // Goes from the last digit to the first, so 7 in two digits becomes 07. No terminator is added;
  // the returned pointer is where the next part goes.
  for (int i = digits - 1; i >= 0; --i) {
    out[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  return out + digits;
}

// "YYYYMMDD-HHMMSS" of a UTC time, without the C library's locale-bound
// calendar calls (days to civil date after Howard Hinnant's algorithm).
void Stamp(std::time_t t, char out[16]) noexcept {
  const long secs = static_cast<long>(t);
  long days = secs / 86400;
  long rest = secs % 86400;
  // Division rounds towards zero, so for -1 the rest is -1; this makes it 86399 on the day before,
  // which is 23:59:59.
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  // Counts in years that start in March, so a leap day falls at the end. Day 0 becomes 719468,
  // which gives era 4, yoe 369, doy 306 and mp 10: day 1, month 1, year 369 + 1600 + 1 = 1970.
  days += 719468;
  const long era = (days >= 0 ? days : days - 146096) / 146097;
  const long doe = days - era * 146097;
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  const long day = doy - (153 * mp + 2) / 5 + 1;
  const long month = mp < 10 ? mp + 3 : mp - 9;
  const long year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  char* p = Digits(out, year, 4);
  p = Digits(p, month, 2);
  p = Digits(p, day, 2);
  *p++ = '-';
  p = Digits(p, rest / 3600, 2);
  p = Digits(p, rest / 60 % 60, 2);
  p = Digits(p, rest % 60, 2);
  *p = '\0';
}

// "0x" and the address in hex.
void PutAddress(int fd, const void* address) noexcept {
  char text[2 + 2 * sizeof(std::uintptr_t) + 1];
  auto value = reinterpret_cast<std::uintptr_t>(address);
  char* end = text + sizeof text - 1;
  *end = '\0';
  char* p = end;
  do {
    *--p = "0123456789abcdef"[value & 0xF];
    value >>= 4;
  } while (value != 0);
  *--p = 'x';
  *--p = '0';
  Put(fd, p);
}

void OnFatalSignal(int sig, siginfo_t* info, void*) {
  const char* name = "signal";
  const char* meaning = "";
  for (const auto& s : kSignals) {
    if (s.number == sig) {
      name = s.name;
      meaning = s.meaning;
    }
  }
  char stamp[16];
  Stamp(std::time(nullptr), stamp);
  // The 64 extra bytes cover "/crash-", the 15 characters of the stamp, ".txt" and the terminator,
  // 27 in all.
  char path[kPathMax + 64];
  path[0] = '\0';
  std::strncat(path, gDir, kPathMax);
  std::strcat(path, "/crash-");
  std::strcat(path, stamp);
  std::strcat(path, ".txt");

  const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd >= 0) {
    Put(fd, gVersion);
    Put(fd, " crashed: ");
    Put(fd, name);
    Put(fd, " (");
    Put(fd, meaning);
    Put(fd, ")\n");
    // On Linux, raise and kill give a code of zero or below and no fault address, so the line is
    // left out for them.
    if ((sig == SIGSEGV || sig == SIGBUS) && info != nullptr && info->si_code > 0) {
      Put(fd, "Address: ");
      PutAddress(fd, info->si_addr);
      Put(fd, "\n");
    }
    Put(fd, "\nBacktrace:\n");
    void* frames[64];
    const int count = ::backtrace(frames, 64);
    ::backtrace_symbols_fd(frames, count, fd);
    Put(fd, "\nLast log lines:\n");
    const unsigned next = gNextLine.load(std::memory_order_relaxed);
    // Oldest first: after 30 lines `i` runs from 6 to 29, through slots 6 to 23 and then 0 to 5.
    for (unsigned i = next > kLines ? next - kLines : 0; i < next; ++i) {
      Put(fd, gLines[i % kLines]);
      Put(fd, "\n");
    }
    ::close(fd);
  }
  Put(STDERR_FILENO, "trolley-rush: crashed (");
  Put(STDERR_FILENO, name);
  Put(STDERR_FILENO, fd >= 0 ? "); report written to " : "); the report could not be written to ");
  Put(STDERR_FILENO, path);
  Put(STDERR_FILENO, "\n");
  // The default action ends the process as the signal would have: on
  // return from a fault, or at once for a raised signal.
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

}  // namespace

void RememberLogLine(std::string_view line) noexcept {
  const unsigned slot = gNextLine.load(std::memory_order_relaxed) % kLines;
  const std::size_t n = std::min(line.size(), kLineMax);
  std::memcpy(gLines[slot], line.data(), n);
  gLines[slot][n] = '\0';
  // Moves on only after the copy, so the handler does not take an unfinished line for the newest.
  gNextLine.fetch_add(1, std::memory_order_release);
}

void InstallCrashHandler(const std::filesystem::path& dataDir, std::string_view version) {
  const std::string dir = dataDir.string();
  const std::size_t n = std::min(dir.size(), kPathMax - 1);
  std::memcpy(gDir, dir.data(), n);
  gDir[n] = '\0';
  const std::size_t v = std::min(version.size(), sizeof gVersion - 1);
  std::memcpy(gVersion, version.data(), v);
  gVersion[v] = '\0';
  // backtrace() loads its unwinder on first use, which allocates: do it now.
  void* warm[2];
  ::backtrace(warm, 2);
  // A stack overflow leaves no stack to run the handler on.
  stack_t alt{};
  alt.ss_sp = gAltStack.data();
  // The handler's path buffer and frame list have to fit in here, so larger locals there need more
  // room. The stack serves the calling thread only.
  alt.ss_size = gAltStack.size();
  ::sigaltstack(&alt, nullptr);
  struct sigaction action {};
  action.sa_sigaction = OnFatalSignal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (const auto& s : kSignals) ::sigaction(s.number, &action, nullptr);
}

std::filesystem::path TakeUnannouncedCrashReport(const std::filesystem::path& dataDir) {
  std::error_code ec;
  std::string newest;
  for (const auto& entry : std::filesystem::directory_iterator(dataDir, ec)) {
    const std::string name = entry.path().filename().string();
    // The stamp has a fixed width with the largest unit first, so the greatest name is the latest
    // report. The marker has no .txt and never matches.
    if (name.starts_with("crash-") && name.ends_with(".txt") && name > newest) newest = name;
  }
  if (newest.empty()) return {};
  const auto marker = dataDir / "crash-announced";
  std::string announced;
  if (std::ifstream in(marker); in) std::getline(in, announced);
  if (announced == newest) return {};
  std::ofstream(marker) << newest << '\n';
  return dataDir / newest;
}

[[gnu::noinline]] void ForceCrash(int signal) {
  if (signal == SIGSEGV) {
    // A real fault, so the report carries its address.
    volatile std::uintptr_t address = 16;
    *reinterpret_cast<volatile int*>(address) = 1;
  }
  std::raise(signal);
  // Reached only if raise returns; the function promises not to.
  std::abort();
}

int CrashSignalByName(std::string_view name) {
  std::string upper;
  for (char c : name) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // segv becomes SEGV and then SIGSEGV; sigsegv needs no prefix.
  if (!upper.starts_with("SIG")) upper = "SIG" + upper;
  for (const auto& s : kSignals) {
    if (upper == s.name) return s.number;
  }
  return 0;
}

}  // namespace app
