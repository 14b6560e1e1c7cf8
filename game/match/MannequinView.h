#pragma once
// A product of the mannequin kind: while taken it keeps standing with a
// second mesh and cannot be picked (its collider is off).
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Mesh.h"

namespace tr {
class Collider;
class MeshRenderer;
}  // namespace tr

class MannequinView : public tr::Component {
 public:
  // The renderer that shows the mannequin. Scene data.
  tr::Ref<tr::MeshRenderer> meshFilter;
  // Shown while the product is taken. Scene data.
  tr::MeshPtr mesh;
  // Shown while available: meshFilter's mesh when the component starts.
  tr::MeshPtr initialMesh;
  // The pick-up trigger on this object, looked up when the component starts.
  tr::Ref<tr::Collider> col;

  // Taken: `mesh`, collider off.
  void Disable();
  // Available again: `initialMesh`, collider on.
  void Enable();
  // The collider is on (the product can be picked).
  [[nodiscard]] bool available() const;

 protected:
  void Start() override;

 private:
  // Takes initialMesh and col once; also when a pick comes before Start
  // (the physics step of the first frame runs before it).
  void Prepare();
  bool prepared_ = false;
};
