/*
 * Swaps a mannequin between two meshes and switches its collider to match; both swaps call Prepare
 * first, so the starting mesh is saved before the other one can replace it.
 */
#include "game/match/MannequinView.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"

void MannequinView::Start() { Prepare(); }

void MannequinView::Prepare() {
  if (prepared_) return;
  prepared_ = true;
  if (meshFilter && !initialMesh) initialMesh = meshFilter->mesh();
  if (!col) col = GetComponent<tr::Collider>();
}

void MannequinView::Disable() {
  Prepare();
  if (meshFilter) meshFilter->SetMesh(mesh);
  if (col) col->SetEnabled(false);
}

void MannequinView::Enable() {
  Prepare();
  if (meshFilter) meshFilter->SetMesh(initialMesh);
  if (col) col->SetEnabled(true);
}

bool MannequinView::available() const {
  if (col) return col->enabled();
  // Not prepared yet: the collider on the object decides.
  const auto* c = GetComponent<tr::Collider>();
  // A mannequin with no collider at all counts as available.
  return c == nullptr || c->enabled();
}
