#pragma once
// ModelPreview: one mesh, lit by the scene's light and turning slowly about
// its up axis, drawn into a texture of its own in every frame its object is
// active and enabled, before the frame itself. The screen canvas shows the
// texture like any other (engine/ui's ShowModel puts one on an Image).
//
// The texture is a render target: its pixels live on the render device and
// its CPU-side pixels stay transparent. The null device draws nothing.
#include <cstddef>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

namespace tr {

class ModelPreview final : public Component {
 public:
  // `size`: the texture's width and height in pixels [Limit: 16 .. 2048].
  ModelPreview(MeshPtr mesh, MaterialPtr material, int size = 256);
  ~ModelPreview() override;
  ModelPreview(const ModelPreview&) = delete;
  ModelPreview& operator=(const ModelPreview&) = delete;

  MeshPtr mesh;
  MaterialPtr material;
  // The point the camera looks at, in the mesh's units, and from how far.
  glm::vec3 target{0.0f, 0.9f, 0.0f};
  float distance = 4.0f;
  float fieldOfView = 32.0f;  // degrees, vertical
  float pitch = 12.0f;        // degrees the camera looks down
  // The turn: degrees about the mesh's up axis, advanced every frame.
  float yaw = 20.0f;
  float degreesPerSecond = 40.0f;

  [[nodiscard]] const TexturePtr& texture() const noexcept { return texture_; }
  [[nodiscard]] static const std::vector<ModelPreview*>& All();

 protected:
  void Update() override;

 private:
  friend struct ModelPreviewSlot;
  TexturePtr texture_;
  std::size_t slot_ = 0;
};

}  // namespace tr
