#pragma once
// MeshRenderer: draws a mesh with a material at its object's transform.
// Renderers sharing one mesh and one material are drawn instanced, so keep
// the shared material unless a renderer really needs its own values:
// material() makes a private copy on first access and returns it from then
// on; sharedMaterial() is what is drawn.
#include <cstddef>
#include <vector>

#include "engine/core/Alpha.h"
#include "engine/core/Component.h"
#include "engine/render/Bounds.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace tr {

class MeshRenderer : public Component, public HasAlpha {
 public:
  MeshRenderer();
  explicit MeshRenderer(MeshPtr mesh, MaterialPtr material = nullptr);
  ~MeshRenderer() override;

  [[nodiscard]] const MeshPtr& mesh() const noexcept { return mesh_; }
  void SetMesh(MeshPtr mesh) { mesh_ = std::move(mesh); }

  [[nodiscard]] const MaterialPtr& sharedMaterial() const noexcept { return material_; }
  // Shares `material` from now on (a later material() copies it again).
  void SetSharedMaterial(MaterialPtr material);
  // This renderer's own material: copied from the shared one on first
  // access (a plain "Lit" material when there is none).
  Material& material();
  [[nodiscard]] bool hasOwnMaterial() const noexcept { return ownsMaterial_; }

  // A soft dark disc on the floor under the object, sized from bounds().
  bool castBlobShadow = false;

  // The world axis-aligned box around the mesh as placed now.
  [[nodiscard]] Bounds bounds() const;

  // The "_Color" alpha of the drawn material; setting it makes the material
  // this renderer's own.
  [[nodiscard]] float GetAlpha() const override;
  void SetAlpha(float alpha) override;

  // Every MeshRenderer alive (enabled or not), in no particular order.
  [[nodiscard]] static const std::vector<MeshRenderer*>& All();

 private:
  friend struct MeshRendererSlot;
  MeshPtr mesh_;
  MaterialPtr material_;
  bool ownsMaterial_ = false;
  std::size_t slot_ = 0;
};

}  // namespace tr
