#include "game/scene/StoreShapes.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Transform.h"
#include "engine/render/RenderSettings.h"

namespace {

std::uint8_t Channel(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

std::uint32_t Pack(const glm::vec3& c) {
  return static_cast<std::uint32_t>(Channel(c.r)) << 16 | static_cast<std::uint32_t>(Channel(c.g)) << 8 |
         static_cast<std::uint32_t>(Channel(c.b));
}

// Low-poly unit primitives: the store holds many small parts, and these
// keep the merged meshes light.
const tr::MeshPtr& UnitSphere(Detail d) {
  static const tr::MeshPtr normal = tr::Mesh::CreateSphere(0.5f, 14, 9);
  static const tr::MeshPtr low = tr::Mesh::CreateSphere(0.5f, 7, 4);
  return d == Detail::Low ? low : normal;
}
const tr::MeshPtr& UnitCylinder(Detail d) {
  static const tr::MeshPtr normal = tr::Mesh::CreateCylinder(0.5f, 1.0f, 16);
  static const tr::MeshPtr low = tr::Mesh::CreateCylinder(0.5f, 1.0f, 7);
  return d == Detail::Low ? low : normal;
}
const tr::MeshPtr& UnitCone(Detail d) {
  static const tr::MeshPtr normal = tr::Mesh::CreateCone(0.5f, 1.0f, 16);
  static const tr::MeshPtr low = tr::Mesh::CreateCone(0.5f, 1.0f, 6);
  return d == Detail::Low ? low : normal;
}

}  // namespace

Detail CloseUpDetail() { return tr::RenderSettings::lowDetail ? Detail::Low : Detail::Normal; }

// --- palette -----------------------------------------------------------------

StorePalette::StorePalette()
    : texture_(std::make_shared<tr::Texture>(kSize, kSize)), material_(tr::Material::Create("Lit")) {
  // One flat colour per texel, sampled at texel centres.
  texture_->filter = tr::Texture::Filter::Nearest;
  texture_->mipmaps = false;
  material_->name = "StorePalette";
  material_->SetColor(glm::vec4(1.0f));
  material_->SetMainTexture(texture_);
  // Each part has one colour: the texel is read per vertex, not per pixel.
  material_->EnableKeyword("_VERTEXTEX_ON");
}

StorePalette& StorePalette::Get() {
  static StorePalette palette;
  return palette;
}

const tr::MaterialPtr& StorePalette::Material() { return Get().material_; }
int StorePalette::colorCount() { return static_cast<int>(Get().colors_.size()); }

glm::vec2 StorePalette::UV(const glm::vec3& color) {
  StorePalette& p = Get();
  const std::uint32_t key = Pack(color);
  int index = -1;
  if (auto it = p.index_.find(key); it != p.index_.end()) {
    index = it->second;
  } else if (p.colors_.size() < static_cast<std::size_t>(kSize * kSize)) {
    index = static_cast<int>(p.colors_.size());
    p.colors_.push_back(key);
    p.index_.emplace(key, index);
    p.texture_->SetPixel(index % kSize, index / kSize, static_cast<std::uint8_t>(key >> 16),
                         static_cast<std::uint8_t>(key >> 8), static_cast<std::uint8_t>(key), 255);
    p.texture_->MarkChanged();
  } else {
    int best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (std::size_t i = 0; i < p.colors_.size(); ++i) {
      const std::uint32_t c = p.colors_[i];
      const int dr = static_cast<int>(c >> 16 & 255) - static_cast<int>(key >> 16 & 255);
      const int dg = static_cast<int>(c >> 8 & 255) - static_cast<int>(key >> 8 & 255);
      const int db = static_cast<int>(c & 255) - static_cast<int>(key & 255);
      const int d = dr * dr + dg * dg + db * db;
      if (d < bestDistance) {
        bestDistance = d;
        best = static_cast<int>(i);
      }
    }
    index = best;
  }
  return {(static_cast<float>(index % kSize) + 0.5f) / kSize, (static_cast<float>(index / kSize) + 0.5f) / kSize};
}

// --- shapes ------------------------------------------------------------------

glm::mat4 ShapeBuilder::Place(glm::vec3 position, glm::vec3 euler, glm::vec3 scale) {
  return glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(tr::Transform::Euler(euler)) *
         glm::scale(glm::mat4(1.0f), scale);
}

ShapeBuilder& ShapeBuilder::Part(const tr::MeshPtr& mesh, const glm::mat4& transform, glm::vec3 color) {
  if (mesh) parts_.push_back({mesh, transform, color});
  return *this;
}

ShapeBuilder& ShapeBuilder::Box(glm::vec3 center, glm::vec3 size, glm::vec3 color, glm::vec3 euler) {
  return Part(tr::Mesh::Box(), Place(center, euler, size), color);
}

ShapeBuilder& ShapeBuilder::Sphere(glm::vec3 center, glm::vec3 size, glm::vec3 color, glm::vec3 euler) {
  return Part(UnitSphere(detail_), Place(center, euler, size), color);
}

ShapeBuilder& ShapeBuilder::Cylinder(glm::vec3 center, float radius, float height, glm::vec3 color, glm::vec3 euler) {
  return Part(UnitCylinder(detail_), Place(center, euler, glm::vec3(radius * 2.0f, height, radius * 2.0f)), color);
}

ShapeBuilder& ShapeBuilder::Capsule(glm::vec3 center, float radius, float height, glm::vec3 color, glm::vec3 euler) {
  const bool low = detail_ == Detail::Low;
  return Part(tr::Mesh::CreateCapsule(radius, height, low ? 8 : 13, low ? 2 : 4), Place(center, euler), color);
}

ShapeBuilder& ShapeBuilder::Cone(glm::vec3 center, float radius, float height, glm::vec3 color, glm::vec3 euler) {
  return Part(UnitCone(detail_), Place(center, euler, glm::vec3(radius * 2.0f, height, radius * 2.0f)), color);
}

ShapeBuilder& ShapeBuilder::Torus(glm::vec3 center, float radius, float tube, glm::vec3 color, glm::vec3 euler) {
  const bool low = detail_ == Detail::Low;
  return Part(tr::Mesh::CreateTorus(radius, tube, low ? 10 : 20, low ? 4 : 8), Place(center, euler), color);
}

ShapeBuilder& ShapeBuilder::Append(const ShapeBuilder& other, const glm::mat4& transform) {
  for (const PartData& p : other.parts_) parts_.push_back({p.mesh, transform * p.transform, p.color});
  return *this;
}

tr::MeshPtr ShapeBuilder::Build(std::string name) const {
  // Each part is recoloured through its texture coordinates, then all are
  // merged with their transforms applied.
  std::vector<tr::MeshPtr> coloured;
  std::vector<tr::MeshInstance> instances;
  coloured.reserve(parts_.size());
  instances.reserve(parts_.size());
  for (const PartData& p : parts_) {
    const glm::vec2 uv = StorePalette::UV(p.color);
    std::vector<tr::Vertex> vertices = p.mesh->vertices();
    for (tr::Vertex& v : vertices) v.uv = uv;
    coloured.push_back(std::make_shared<tr::Mesh>(std::move(vertices), p.mesh->indices()));
    instances.push_back({coloured.back().get(), p.transform});
  }
  tr::MeshPtr mesh = tr::Mesh::Combine(instances);
  mesh->name = std::move(name);
  return mesh;
}
