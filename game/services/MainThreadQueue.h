#pragma once
// Callbacks of outside services are delivered on the main thread, at the
// start of a frame: services post them here and the pump system runs them.
#include <functional>
#include <mutex>
#include <vector>

#include "engine/core/Engine.h"

class MainThreadQueue {
 public:
  // Safe from any thread.
  static void Post(std::function<void()> fn);
  // Runs everything posted so far (main thread).
  static void Drain();
  static void Clear();
};

class MainThreadQueueSystem final : public tr::EngineSystem {
 public:
  void BeginFrame() override { MainThreadQueue::Drain(); }
};
