#pragma once
// The frame-timing loop every benchmark shares: each benchmark iteration
// runs one frame (a whole engine frame, or the one step a benchmark
// measures), timed on its own and with the heap allocations it makes
// counted. Include in exactly one translation unit of a benchmark binary
// (it brings the counting operator new of AllocationCounter.h).
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/AllocationCounter.h"

namespace bench {

// What the frames of one benchmark run measured.
struct FrameStats {
  // Frames timed beyond this many still count, but leave no sample.
  static constexpr std::size_t kMaxSamples = std::size_t{1} << 16;

  long long frames = 0;
  long long allocations = 0;       // made inside the frames
  long long framesAllocating = 0;  // frames that made at least one
  double maxMs = 0.0;              // the slowest frame of all
  std::vector<double> ms;          // wall time of the first frames, sorted

  [[nodiscard]] double MedianMs() const { return Quantile(0.5); }
  [[nodiscard]] double P95Ms() const { return Quantile(0.95); }
  [[nodiscard]] double AllocationsPerFrame() const { return PerFrame(allocations); }
  [[nodiscard]] double AllocatingPercent() const { return 100.0 * PerFrame(framesAllocating); }
  [[nodiscard]] double PerFrame(double total) const { return frames == 0 ? 0.0 : total / static_cast<double>(frames); }

 private:
  [[nodiscard]] double Quantile(double q) const {
    return ms.empty() ? 0.0 : ms[static_cast<std::size_t>(static_cast<double>(ms.size()) * q)];
  }
};

// Runs frame() once per iteration of `state`. between(i), when given, runs
// before frame i (from 0): outside the frame's time and allocation count,
// though inside the benchmark's own iteration time unless it pauses timing.
template <class Frame, class Between>
FrameStats TimeFrames(benchmark::State& state, Frame&& frame, Between&& between) {
  using Clock = std::chrono::steady_clock;
  FrameStats stats;
  stats.ms.reserve(FrameStats::kMaxSamples);
  for (auto _ : state) {
    between(stats.frames);
    const long long before = Allocations();
    const auto start = Clock::now();
    SetTracing(true);
    frame();
    SetTracing(false);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    const long long made = Allocations() - before;
    stats.allocations += made;
    stats.framesAllocating += made != 0 ? 1 : 0;
    stats.maxMs = std::max(stats.maxMs, ms);
    if (stats.ms.size() < FrameStats::kMaxSamples) stats.ms.push_back(ms);
    ++stats.frames;
  }
  std::sort(stats.ms.begin(), stats.ms.end());
  return stats;
}

template <class Frame>
FrameStats TimeFrames(benchmark::State& state, Frame&& frame) {
  return TimeFrames(state, frame, [](long long) {});
}

}  // namespace bench
