#pragma once
// Programming errors: code that compiles but breaks a contract only a run
// can check (a message sent with an argument its handler does not take).
// They are never dropped silently. The default report writes a log line
// "programming error: <what>" and, in debug builds, aborts; release builds
// log and go on. Tests replace the handler to look at the report.
#include <functional>
#include <string>
#include <string_view>
#include <typeindex>

namespace tr {

using ProgrammingErrorHandler = std::function<void(std::string_view what)>;

void ReportProgrammingError(std::string_view what);

// Replaces the report; an empty handler restores the default. Returns the
// old one.
ProgrammingErrorHandler SetProgrammingErrorHandler(ProgrammingErrorHandler handler);

// The type's name as written in source where the compiler can tell
// (demangled), else its mangled name.
[[nodiscard]] std::string ReadableTypeName(std::type_index type);

}  // namespace tr
