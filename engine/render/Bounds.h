#pragma once
// Axis-aligned boxes, rays and view frusta in world units.
#include <glm/glm.hpp>

namespace tr {

struct Bounds {
  glm::vec3 center{0.0f};
  glm::vec3 extents{0.0f};  // half the size on each axis, >= 0

  [[nodiscard]] static Bounds FromMinMax(const glm::vec3& mn, const glm::vec3& mx) noexcept {
    return {(mn + mx) * 0.5f, (mx - mn) * 0.5f};
  }
  [[nodiscard]] glm::vec3 min() const noexcept { return center - extents; }
  [[nodiscard]] glm::vec3 max() const noexcept { return center + extents; }
  [[nodiscard]] glm::vec3 size() const noexcept { return extents * 2.0f; }
  [[nodiscard]] bool Contains(const glm::vec3& p) const noexcept {
    const glm::vec3 d = glm::abs(p - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
  }
  void Encapsulate(const glm::vec3& p) noexcept { *this = FromMinMax(glm::min(min(), p), glm::max(max(), p)); }
  // The world box of this local box under an affine matrix.
  [[nodiscard]] Bounds Transformed(const glm::mat4& m) const noexcept {
    const glm::vec3 c = glm::vec3(m * glm::vec4(center, 1.0f));
    const glm::mat3 a(glm::abs(glm::vec3(m[0])), glm::abs(glm::vec3(m[1])), glm::abs(glm::vec3(m[2])));
    return {c, a * extents};
  }
};

struct Ray {
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
  [[nodiscard]] glm::vec3 GetPoint(float distance) const noexcept { return origin + direction * distance; }
};

// The six planes of a view-projection matrix (normals point inwards).
class Frustum {
 public:
  Frustum() = default;
  explicit Frustum(const glm::mat4& viewProj) noexcept {
    const glm::mat4 t = glm::transpose(viewProj);
    planes_[0] = t[3] + t[0];
    planes_[1] = t[3] - t[0];
    planes_[2] = t[3] + t[1];
    planes_[3] = t[3] - t[1];
    planes_[4] = t[3] + t[2];
    planes_[5] = t[3] - t[2];
    for (auto& p : planes_) p /= glm::length(glm::vec3(p));
  }
  // False only when the box is certainly outside.
  [[nodiscard]] bool Intersects(const Bounds& b) const noexcept {
    for (const auto& p : planes_) {
      const glm::vec3 n(p);
      const float r = glm::dot(b.extents, glm::abs(n));
      if (glm::dot(n, b.center) + p.w < -r) return false;
    }
    return true;
  }

 private:
  glm::vec4 planes_[6]{};
};

}  // namespace tr
