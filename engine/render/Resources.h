#pragma once
// The game's built-in resources by path ("Characters/char3"): object
// templates and textures that the composition root registers at start-up,
// for code that looks things up by name rather than holding them. A path
// names one template or one texture; registering a path again replaces it.
// Lookups of unknown paths, or of a path of the other kind, give nothing.
#include <string>

#include "engine/core/Scene.h"
#include "engine/render/Texture.h"

namespace tr {

class Resources {
 public:
  static void AddTemplate(const std::string& path, Template t);
  static void AddTexture(const std::string& path, TexturePtr texture);
  // nullptr when `path` names no template.
  [[nodiscard]] static const Template* LoadTemplate(const std::string& path);
  // Empty when `path` names no texture.
  [[nodiscard]] static TexturePtr LoadTexture(const std::string& path);
  // Forgets everything (tests).
  static void Clear();
};

}  // namespace tr
