#pragma once
// ParallelFor: runs work(0) .. work(count - 1) on a few threads (the calling
// one among them) and returns when every call has returned. The calls may
// run in any order and at the same time, so `work` must touch nothing
// another call writes. A call that throws does not stop the others; the
// first exception is rethrown here once all have finished.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace tr {

template <class Work>
void ParallelFor(std::size_t count, Work&& work) {
  std::atomic<std::size_t> next{0};
  std::mutex failureMutex;
  std::exception_ptr failure;
  const auto drain = [&] {
    for (std::size_t i = next++; i < count; i = next++) {
      try {
        work(i);
      } catch (...) {
        const std::lock_guard<std::mutex> lock(failureMutex);
        if (!failure) failure = std::current_exception();
      }
    }
  };
  const std::size_t cores = std::max<std::size_t>(1, std::thread::hardware_concurrency());
  const std::size_t threads = std::min(count, cores);
  std::vector<std::future<void>> helpers;
  for (std::size_t t = 1; t < threads; ++t) helpers.push_back(std::async(std::launch::async, drain));
  drain();
  for (std::future<void>& h : helpers) h.get();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace tr
