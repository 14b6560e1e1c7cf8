/*
 * Routes contract violations to a replaceable handler, or to the log when none is set, and turns
 * type ids into readable names for such reports.
 */
#include "engine/core/ProgrammingError.h"

#include <cstdlib>
#include <memory>

#if __has_include(<cxxabi.h>)
#include <cxxabi.h>
#define TR_HAS_CXXABI 1
#endif

#include "engine/core/Log.h"

namespace tr {
namespace {
ProgrammingErrorHandler& CurrentHandler() {
  static ProgrammingErrorHandler handler;
  return handler;
}
}  // namespace

void ReportProgrammingError(std::string_view what) {
  // An installed handler replaces the whole default, including the abort in debug builds.
  if (const auto& handler = CurrentHandler()) {
    handler(what);
    return;
  }
  Log::Line("programming error: {}", what);
#ifndef NDEBUG
  std::abort();
#endif
}

ProgrammingErrorHandler SetProgrammingErrorHandler(ProgrammingErrorHandler handler) {
  ProgrammingErrorHandler old = std::move(CurrentHandler());
  CurrentHandler() = std::move(handler);
  return old;
}

std::string ReadableTypeName(std::type_index type) {
#ifdef TR_HAS_CXXABI
  int status = 0;
  // __cxa_demangle returns a buffer from malloc, so it must be released with free, not delete.
  const std::unique_ptr<char, decltype(&std::free)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
  if (status == 0 && demangled) return demangled.get();
#endif
  return type.name();
}

}  // namespace tr
