#pragma once
// Helpers shared by the render tests: one offscreen GL platform for the
// whole test binary (made on first use), allocation counting, and small
// scene builders.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace tr {
class Platform;
}

namespace tr::test {

// The shared headless platform, or nullptr when no offscreen GL context can
// be made on this machine (`why` says what failed).
Platform* SharedGL(std::string* why = nullptr);

// Heap allocations (operator new) made on this thread while counting.
class AllocationCounter {
 public:
  AllocationCounter();
  ~AllocationCounter();
  [[nodiscard]] long long count() const;

 private:
  long long start_;
};

// A camera tagged MainCamera at `position` looking at `target`.
Camera& AddCamera(const glm::vec3& position, const glm::vec3& target, const glm::vec4& clear);
MeshRenderer& AddMesh(const MeshPtr& mesh, const MaterialPtr& material, const glm::vec3& position,
                      const glm::vec3& scale = glm::vec3(1.0f));

// One pixel of an RGB capture.
struct Rgb {
  int r, g, b;
};
Rgb PixelAt(const std::vector<std::uint8_t>& rgb, int width, int x, int y);

}  // namespace tr::test
