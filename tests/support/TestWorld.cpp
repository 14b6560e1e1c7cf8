/*
 * Sets up a repeatable engine environment and tears it down again. The constructor prepares
 * process-wide state (log sink, random seed, clock, input, preferences) before creating the engine
 * and then its systems. Since that state is shared, worlds in one process must not overlap.
 */
#include "tests/support/TestWorld.h"

#include <atomic>
#include <unistd.h>

#include "engine/core/Random.h"
#include "engine/core/WallClock.h"
#include "engine/input/Input.h"
#include "engine/storage/Preferences.h"

namespace tr::test {

TestWorld::TestWorld(unsigned seed) : TestWorld(EngineSystemsConfig{}, seed) {}

TestWorld::TestWorld(EngineSystemsConfig systems, unsigned seed) {
  static std::atomic<int> counter{0};
  // Process id plus counter keeps directories apart: process 4242 gets trolley-test-4242-0, then
  // trolley-test-4242-1.
  dataDir_ = std::filesystem::temp_directory_path() /
             ("trolley-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  // An earlier process with the same id may have left files here.
  std::filesystem::remove_all(dataDir_);
  std::filesystem::create_directories(dataDir_);
  oldSink_ = Log::SetSink([this](std::string_view line) { log_.emplace_back(line); });
  Random::Seed(seed);
  WallClock::Set(DateTime{2026, 1, 1, 12, 0, 0});
  Input::Reset();
  Preferences::Open(dataDir_);
  engine_ = std::make_unique<Engine>();
  // Must precede the move below; empty and absolute paths stay unchanged.
  auto& capture = systems.audioSettings.capturePath;
  if (!capture.empty() && capture.is_relative()) capture = dataDir_ / capture;
  systems_ = std::make_unique<EngineSystems>(*engine_, std::move(systems));
}

TestWorld::~TestWorld() {
  // The systems were built on a reference to the engine, so they go first.
  systems_.reset();
  engine_.reset();
  Preferences::Close();
  Input::Reset();
  WallClock::UseSystem();
  Log::SetSink(std::move(oldSink_));
  // With an error code, a failed removal doesn't throw out of the destructor, which would
  // terminate the process.
  std::error_code ec;
  std::filesystem::remove_all(dataDir_, ec);
}

bool TestWorld::LogContains(const std::string& text) const {
  for (const auto& line : log_)
    if (line.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace tr::test
