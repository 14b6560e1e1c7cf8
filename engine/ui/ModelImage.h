#pragma once
// The screen canvas's way to show a 3D model: an Image whose sprite is the
// texture of a ModelPreview on the same object, so the model is laid out,
// clipped, faded and ordered like any other canvas element.
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace tr {

class GameObject;
class Image;

// Adds a ModelPreview of `mesh` (a `size` pixels square texture) and an
// Image showing it to `obj`, which must be a canvas element; the Image
// takes no touches. The preview's camera fields can be set afterwards.
Image& ShowModel(GameObject& obj, MeshPtr mesh, MaterialPtr material, int size = 256);

}  // namespace tr
