/*
 * Pairs a preview component with an image component on one object; the preview is added first
 * because the image's sprite takes its texture from it.
 */
#include "engine/ui/ModelImage.h"

#include "engine/core/GameObject.h"
#include "engine/render/ModelPreview.h"
#include "engine/ui/Image.h"

namespace tr {

Image& ShowModel(GameObject& obj, MeshPtr mesh, MaterialPtr material, int size) {
  auto& preview = obj.AddComponent<ModelPreview>(std::move(mesh), std::move(material), size);
  Image& image = obj.AddComponent<Image>();
  Sprite sprite;
  sprite.shape = SpriteShape::Texture;
  sprite.texture = preview.texture();
  image.sprite = sprite;
  image.raycastTarget = false;
  return image;
}

}  // namespace tr
