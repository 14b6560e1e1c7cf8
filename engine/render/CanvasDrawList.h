#pragma once
// CanvasDrawList: what the screen canvas hands the renderer each frame.
// The UI layer (engine/ui) fills it in drawing order, back to front; the
// render device draws it after the 3D scene, with alpha blending and no
// depth test. Coordinates are drawable-surface pixels, origin top left,
// +y down. The list keeps its capacity between frames, so a steady frame
// allocates nothing.
#include <cstdint>
#include <vector>

#include "engine/render/Texture.h"

namespace tr {

struct CanvasVertex {
  float x, y;        // pixels
  float u, v;        // texture coordinates, 0..1, v down
  std::uint8_t r, g, b, a;  // straight alpha, multiplied with the texture
};

struct CanvasBatch {
  const Texture* texture = nullptr;  // nullptr = plain colour
  // The texture's alpha channel is coverage (glyph atlases): the colour
  // comes from the vertices only.
  bool alphaOnly = false;
  std::uint32_t firstIndex = 0;
  std::uint32_t indexCount = 0;
  // Scissor rectangle in pixels (x, y, width, height); width < 0 = none.
  int clip[4] = {0, 0, -1, -1};
};

class CanvasDrawList {
 public:
  void Clear() {
    vertices.clear();
    indices.clear();
    batches.clear();
  }
  // Adds a quad (two triangles) from four corners given clockwise from the
  // top left; merges into the last batch when texture, mode and clip match.
  void AddQuad(const CanvasVertex (&corners)[4], const Texture* texture, bool alphaOnly, const int (&clip)[4]);
  // Adds a convex fan (first vertex is the centre or a corner).
  void AddFan(const CanvasVertex* verts, std::uint32_t count, const Texture* texture, bool alphaOnly,
              const int (&clip)[4]);

  std::vector<CanvasVertex> vertices;
  std::vector<std::uint32_t> indices;
  std::vector<CanvasBatch> batches;

 private:
  CanvasBatch& BatchFor(const Texture* texture, bool alphaOnly, const int (&clip)[4]);
};

}  // namespace tr
