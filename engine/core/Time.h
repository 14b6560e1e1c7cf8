#pragma once
// Frame timing, process-wide. The engine writes these at the start of every
// frame; everything else only reads them.
namespace tr {

struct Time {
  // Scaled seconds since the previous frame: unscaledDeltaTime * timeScale.
  static inline float deltaTime = 0.0f;
  // Real seconds since the previous frame, capped at maximumDeltaTime.
  static inline float unscaledDeltaTime = 0.0f;
  // 1 = normal speed, 0 = paused game time. [Limit: >= 0]
  static inline float timeScale = 1.0f;
  // Scaled seconds since the engine started, at the start of this frame.
  static inline double time = 0.0;
  static inline double unscaledTime = 0.0;
  // Frames started since the engine started; the first frame is 1.
  static inline long long frameCount = 0;
  // Physics step length, seconds.
  static inline float fixedDeltaTime = 1.0f / 60.0f;
  // A stalled frame never advances the game by more than this.
  static inline float maximumDeltaTime = 1.0f / 3.0f;
  // Frames per second the windowed loop aims for; <= 0 means uncapped.
  static inline int targetFrameRate = 60;

  static void Reset() {
    deltaTime = unscaledDeltaTime = 0.0f;
    timeScale = 1.0f;
    time = unscaledTime = 0.0;
    frameCount = 0;
    fixedDeltaTime = 1.0f / 60.0f;
    maximumDeltaTime = 1.0f / 3.0f;
    targetFrameRate = 60;
  }
};

}  // namespace tr
