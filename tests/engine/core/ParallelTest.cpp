// ParallelFor: every index runs exactly once, whatever the count, and a
// failure in one call reaches the caller after the others have finished.
#include <atomic>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Parallel.h"

namespace tr {
namespace {

TEST(ParallelTest, RunsEveryIndexOnce) {
  for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{3}, std::size_t{257}}) {
    SCOPED_TRACE(count);
    std::vector<std::atomic<int>> runs(count);
    ParallelFor(count, [&](std::size_t i) { ++runs[i]; });
    for (const auto& r : runs) EXPECT_EQ(r.load(), 1);
  }
}

TEST(ParallelTest, AFailureIsRethrownAfterEveryCallFinished) {
  std::atomic<int> finished{0};
  EXPECT_THROW(ParallelFor(64,
                           [&](std::size_t i) {
                             if (i == 5) throw std::runtime_error("five");
                             ++finished;
                           }),
               std::runtime_error);
  EXPECT_EQ(finished.load(), 63);
}

}  // namespace
}  // namespace tr
