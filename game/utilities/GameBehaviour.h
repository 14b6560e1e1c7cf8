#pragma once
// Small scene queries and helpers shared by game components. Stateless.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/GameObject.h"

namespace tr {
class Canvas;
class Material;
}  // namespace tr

struct GameBehaviour {
  // The direct children of `parent` (not grandchildren), in child order,
  // whose tag equals `tag` exactly. The pointers are valid for this frame.
  [[nodiscard]] static std::vector<tr::GameObject*> FindChildrenWithTag(const tr::GameObject& parent,
                                                                        std::string_view tag);
  // A number in 0..maxNum-1 that `list` does not hold yet, drawn uniformly
  // among those free numbers, appended to `list` and returned. When no number
  // is free (or maxNum <= 0) it logs a line, leaves `list` alone and returns -1.
  static int UniqueRandomNumber(int maxNum, std::vector<int>& list);
  // The rotation about the world up axis that turns +z towards `target` as
  // seen from `current` (heights ignored); identity when they coincide.
  [[nodiscard]] static glm::quat LookAt(const glm::vec3& current, const glm::vec3& target);
  // Switches a lit material to alpha-blended fading: source-alpha blending,
  // no depth writes, the alpha-blend keyword, drawn with the transparent
  // queue.
  static void SetAlphaRendererMode(tr::Material& material);
  // True when a pointer at `screenPosition` (screen pixels, origin top
  // left) hits at least one element of `canvas` that takes raycasts.
  [[nodiscard]] static bool IsPointerOverUIObject(const tr::Canvas& canvas, glm::vec2 screenPosition);
};
