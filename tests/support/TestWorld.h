#pragma once
// The test world: an engine in null mode with a fixed frame time, a seeded
// Random, an injected wall clock, input fed through the same queue as the
// platform, and preferences in a temporary data directory, removed again
// when the world goes away.
//
// Its systems come from the engine's own set-up (EngineSystems), in the
// game's frame order: the input system alone by default, or whatever the
// config lists, e.g.
//   TestWorld world{{.ui = true, .physics = true, .navigation = true}};
//   NavigationSystem& nav = *world.systems().navigation();
// A relative audio capture path is taken inside dataDir().
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/runtime/EngineSystems.h"

namespace tr::test {

class TestWorld {
 public:
  static constexpr double kDt = 1.0 / 60.0;

  explicit TestWorld(unsigned seed = 1);
  explicit TestWorld(EngineSystemsConfig systems, unsigned seed = 1);
  ~TestWorld();
  TestWorld(const TestWorld&) = delete;
  TestWorld& operator=(const TestWorld&) = delete;

  Engine& engine() { return *engine_; }
  Scene& scene() { return engine_->scene(); }
  EngineSystems& systems() { return *systems_; }
  const std::filesystem::path& dataDir() const { return dataDir_; }

  void Frame() { engine_->Frame(kDt); }
  void Frames(int n) { engine_->RunFrames(n, kDt); }
  void Seconds(double s) { engine_->RunSeconds(s, kDt); }

  // Log lines written since the world started (or since ClearLog).
  const std::vector<std::string>& log() const { return log_; }
  bool LogContains(const std::string& text) const;
  void ClearLog() { log_.clear(); }

 private:
  std::filesystem::path dataDir_;
  std::vector<std::string> log_;
  Log::Sink oldSink_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<EngineSystems> systems_;
};

}  // namespace tr::test
