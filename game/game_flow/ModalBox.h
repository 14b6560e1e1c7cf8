#pragma once
// The look in time of the game's modal boxes (the dialog and the reward
// pop-up): each step of a zoom or fade takes kStepSeconds, the background
// dims to kDimAlpha, and a box leaves by swelling to 1.1 and shrinking to
// nothing.
#include <functional>

#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace modal_box {

inline constexpr float kStepSeconds = 0.2f;
inline constexpr float kDimAlpha = 0.7f;
// Scaled in x and y only: a zero z scale would make the transform singular.
constexpr glm::vec3 BoxScale(float s) { return {s, s, 1.0f}; }

// The box to 1.1, then to 0, a step each; ends early when the box goes.
tr::Routine ZoomOut(tr::Ref<tr::GameObject> box);

// A close asked for while one runs joins it: `pending` becomes a callback
// that answers the first caller and then `then`, both with true.
void JoinClose(std::function<void(bool)>& pending, std::function<void(bool)> then);

}  // namespace modal_box
