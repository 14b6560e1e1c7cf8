#pragma once
// Counts heap allocations made by this process, so a benchmark can show how
// many a steady frame makes. Include in exactly one translation unit of a
// benchmark binary: it replaces the global operator new.
//
// With TR_TRACE_ALLOCATIONS set in the environment, every allocation made
// while tracing is switched on (TimeFrames does so inside each timed frame)
// prints its call stack to stderr, to find where a frame allocates.
#include <execinfo.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace bench {
inline std::atomic<long long> g_allocations{0};
inline long long Allocations() { return g_allocations.load(std::memory_order_relaxed); }

inline bool& Tracing() {
  static bool on = false;
  return on;
}
inline void SetTracing(bool on) {
  static const bool wanted = std::getenv("TR_TRACE_ALLOCATIONS") != nullptr;
  Tracing() = on && wanted;
}
inline void TraceAllocation(std::size_t size) {
  thread_local bool inside = false;  // backtrace may allocate the first time
  if (inside) return;
  inside = true;
  void* frames[24];
  const int n = backtrace(frames, 24);
  std::fprintf(stderr, "-- allocation of %zu bytes in a frame:\n", size);
  backtrace_symbols_fd(frames, n, 2);
  inside = false;
}
}  // namespace bench

void* operator new(std::size_t size) {
  bench::g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (bench::Tracing()) bench::TraceAllocation(size);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
