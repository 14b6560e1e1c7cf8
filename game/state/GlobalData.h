#pragma once
// Process-wide game-state flags. They outlive every scene reload; only the
// lifecycle's phase steps set and clear them.
#include <array>
#include <string_view>

struct GlobalData {
  GlobalData() = default;

  static inline bool isInGamePlay = false;
  static inline bool isGameOver = false;
  static inline bool isToMove = false;
  static inline bool isReviveTaken = false;
  static inline bool isInPause = false;
  static inline bool isToShowGameOverUI = false;
  static inline bool isInPurchasePage = false;
  static inline bool isToSwitch = false;
  static inline bool isScoredFirst = false;
  static inline bool isTimeOut = false;
  static inline bool isToFallBall = false;

  struct Flag {
    std::string_view name;
    bool* value;
  };
  // Every flag by name, in declaration order (for the state dump).
  static std::array<Flag, 11> All();
  // All flags false, as at process start (tests).
  static void ResetAll();
};
