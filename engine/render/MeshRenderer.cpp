/*
 * Enters each renderer in a live list at construction and takes it out at destruction, so the
 * render system can walk them all. The material starts out shared; the first material() call,
 * including the one inside SetAlpha, swaps in a private copy, and SetSharedMaterial goes back to
 * sharing.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Transform.h"
#include "engine/render/Registry.h"

namespace tr {

struct MeshRendererSlot {
  static std::size_t& Of(MeshRenderer& r) { return r.slot_; }
};

namespace {
using Reg = detail::Registry<MeshRenderer>;
}

MeshRenderer::MeshRenderer() { Reg::Add(this, slot_); }

MeshRenderer::MeshRenderer(MeshPtr mesh, MaterialPtr material) : mesh_(std::move(mesh)), material_(std::move(material)) {
  Reg::Add(this, slot_);
}

MeshRenderer::~MeshRenderer() { Reg::Remove(slot_, MeshRendererSlot::Of); }

const std::vector<MeshRenderer*>& MeshRenderer::All() { return Reg::items(); }

void MeshRenderer::SetSharedMaterial(MaterialPtr material) {
  material_ = std::move(material);
  ownsMaterial_ = false;
}

Material& MeshRenderer::material() {
  if (!ownsMaterial_) {
    material_ = material_ ? std::make_shared<Material>(*material_) : Material::Create("Lit");
    ownsMaterial_ = true;
  }
  return *material_;
}

Bounds MeshRenderer::bounds() const {
  const glm::mat4& m = transform().localToWorldMatrix();
  // Without a mesh the box shrinks to a point at the object's world position, the matrix's
  // translation column.
  if (!mesh_) return {glm::vec3(m[3]), glm::vec3(0.0f)};
  return mesh_->bounds().Transformed(m);
}

float MeshRenderer::GetAlpha() const { return material_ ? material_->color().a : 1.0f; }

void MeshRenderer::SetAlpha(float alpha) {
  Material& m = material();
  glm::vec4 c = m.color();
  c.a = alpha;
  m.SetColor(c);
}

}  // namespace tr
