#pragma once
// Preset values shared by the whole game. Constant-initialised and never
// changed; the waits are awaited by routines (`co_await Wait::point5;`), one
// shared object per wait.
#include <glm/vec3.hpp>

#include "engine/core/Routine.h"

struct Vect {
  static constexpr glm::vec3 zero{0.0f, 0.0f, 0.0f};
  static constexpr glm::vec3 one{1.0f, 1.0f, 1.0f};
};

// Waits in seconds of scaled game time.
struct Wait {
  static constexpr tr::WaitForSeconds two{2.0f};
  static constexpr tr::WaitForSeconds pointOne{0.1f};
  static constexpr tr::WaitForSeconds point5{0.5f};
};

struct PV {
  static constexpr glm::vec3 v_1_1_1{1.0f, 1.0f, 1.0f};
};
