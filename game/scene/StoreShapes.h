#pragma once
// Building blocks of the store's looks. Every solid thing in the store is
// one mesh made of coloured primitives; the colours live in one shared
// palette texture that the meshes sample through their texture coordinates,
// so the whole store draws with a single material and identical things are
// drawn instanced.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

// The process-wide palette: up to kSize x kSize distinct colours (sRGB,
// 8 bits a channel), and the "Lit" material that samples it.
class StorePalette {
 public:
  static constexpr int kSize = 32;

  // The texture coordinate of `color`'s texel centre, adding the colour on
  // first use. When the palette is full the nearest stored colour is used.
  [[nodiscard]] static glm::vec2 UV(const glm::vec3& color);
  [[nodiscard]] static const tr::MaterialPtr& Material();
  [[nodiscard]] static int colorCount();

 private:
  static StorePalette& Get();
  StorePalette();
  tr::TexturePtr texture_;
  tr::MaterialPtr material_;
  std::unordered_map<std::uint32_t, int> index_;
  std::vector<std::uint32_t> colors_;
};

// How finely round primitives are divided: Low for the many small things
// (products, stock, coins), Normal for what is seen up close, Least for
// products on the software path: Low, with rings (tori) of seven segments
// and a three-sided tube, a pixel or two thick on screen.
enum class Detail { Normal, Low, Least };
// The detail of the round things seen up close (characters, mannequins,
// the trolley): Low when frames take the software path, where every
// triangle costs.
// (Shelves are boxes, with Low stock, on every path.)
[[nodiscard]] Detail CloseUpDetail();
// The detail of the products on the shelves: Least when frames take the
// software path, Low otherwise.
[[nodiscard]] Detail ProductDetail();

class ColouredShapes;

// Collects coloured primitives and merges them into one palette mesh.
// Positions and sizes are in the mesh's own units; angles in degrees
// (applied z, then x, then y, like Transform::Euler).
class ShapeBuilder {
 public:
  explicit ShapeBuilder(Detail detail = Detail::Normal) : detail_(detail) {}

  ShapeBuilder& Box(glm::vec3 center, glm::vec3 size, glm::vec3 color, glm::vec3 euler = glm::vec3(0.0f));
  // An ellipsoid of the given full size.
  ShapeBuilder& Sphere(glm::vec3 center, glm::vec3 size, glm::vec3 color, glm::vec3 euler = glm::vec3(0.0f));
  // Upright (along y) before the rotation.
  ShapeBuilder& Cylinder(glm::vec3 center, float radius, float height, glm::vec3 color,
                         glm::vec3 euler = glm::vec3(0.0f));
  // The side of a cylinder without its end discs (a label round a can).
  ShapeBuilder& Band(glm::vec3 center, float radius, float height, glm::vec3 color, glm::vec3 euler = glm::vec3(0.0f));
  ShapeBuilder& Capsule(glm::vec3 center, float radius, float height, glm::vec3 color,
                        glm::vec3 euler = glm::vec3(0.0f));
  // Base at -height/2, apex at +height/2 before the rotation.
  ShapeBuilder& Cone(glm::vec3 center, float radius, float height, glm::vec3 color, glm::vec3 euler = glm::vec3(0.0f));
  // A ring lying in the x-z plane before the rotation.
  ShapeBuilder& Torus(glm::vec3 center, float radius, float tube, glm::vec3 color, glm::vec3 euler = glm::vec3(0.0f));
  // Any mesh, placed by `transform`, in one colour.
  ShapeBuilder& Part(const tr::MeshPtr& mesh, const glm::mat4& transform, glm::vec3 color);
  // Every part of `other`, placed by `transform` first.
  ShapeBuilder& Append(const ShapeBuilder& other, const glm::mat4& transform = glm::mat4(1.0f));

  [[nodiscard]] bool empty() const noexcept { return parts_.empty(); }
  [[nodiscard]] tr::MeshPtr Build(std::string name) const;
  // Build in two steps, so the second can run on another thread: Colour()
  // finds the parts' colours in the shared palette (adding new ones) on the
  // calling thread, in part order as Build does, and takes the parts into
  // what it returns, which builds Build's mesh anywhere, reading nothing
  // other threads write.
  [[nodiscard]] ColouredShapes Colour() &&;

  // Translation, then rotation (degrees), then scale.
  [[nodiscard]] static glm::mat4 Place(glm::vec3 position, glm::vec3 euler = glm::vec3(0.0f),
                                       glm::vec3 scale = glm::vec3(1.0f));

 private:
  struct PartData {
    tr::MeshPtr mesh;
    glm::mat4 transform;
    glm::vec3 color;
    // The low detail's mesh of a least-detail part: its vertices give the
    // built mesh's bounds, so they stay those of the low detail.
    tr::MeshPtr outline;
  };
  ShapeBuilder& Part(const tr::MeshPtr& mesh, const glm::mat4& transform, glm::vec3 color, const tr::MeshPtr& outline);
  // Each part's palette coordinates, in part order.
  [[nodiscard]] std::vector<glm::vec2> PaletteUVs() const;
  // `uvs`: PaletteUVs().
  [[nodiscard]] tr::MeshPtr BuildWith(const std::vector<glm::vec2>& uvs, std::string name) const;
  friend class ColouredShapes;
  std::vector<PartData> parts_;
  Detail detail_;
};

// A ShapeBuilder's parts with their palette coordinates found.
class ColouredShapes {
 public:
  [[nodiscard]] tr::MeshPtr Build(std::string name) const { return shapes_.BuildWith(uvs_, std::move(name)); }

 private:
  friend class ShapeBuilder;
  ColouredShapes(ShapeBuilder shapes, std::vector<glm::vec2> uvs) : shapes_(std::move(shapes)), uvs_(std::move(uvs)) {}
  ShapeBuilder shapes_;
  std::vector<glm::vec2> uvs_;
};

// Colours from 0..255 components.
[[nodiscard]] constexpr glm::vec3 Rgb(int r, int g, int b) noexcept {
  return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f};
}
