#pragma once
// The application: sets up the engine and its systems for the chosen run
// mode, loads the store, and runs the frame loop (driven by a window, a
// script, or the autoplay runner) until the game quits.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/CommandLine.h"

namespace app {

class GameApp {
 public:
  explicit GameApp(Options options);
  ~GameApp();
  GameApp(const GameApp&) = delete;
  GameApp& operator=(const GameApp&) = delete;

  // Runs until the game quits; returns the process exit code
  // (0 fine, 1 runtime failure, 2 bad input such as a script error).
  int Run();
  // Called after every frame of Run (benchmarks time the frames with it).
  void SetFrameHook(std::function<void()> hook);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// The pixel position of canvas reference coordinates (1080 x 1920 canvas,
// origin top left, +y down) on the current screen.
struct PixelPoint {
  float x, y;
};
PixelPoint CanvasToPixels(double x, double y);

// One JSON line describing the game's state (the script's `state`).
std::string StateLine();

}  // namespace app
