/*
 * Appends shapes to shared vertex and index lists and groups them into batches, each covering one
 * contiguous run of indices. Only the last batch is considered for merging, since joining an
 * earlier one would change the drawing order.
 */
#include "engine/render/CanvasDrawList.h"

namespace tr {

CanvasBatch& CanvasDrawList::BatchFor(const Texture* texture, bool alphaOnly, const int (&clip)[4]) {
  if (!batches.empty()) {
    CanvasBatch& last = batches.back();
    if (last.texture == texture && last.alphaOnly == alphaOnly && last.clip[0] == clip[0] &&
        last.clip[1] == clip[1] && last.clip[2] == clip[2] && last.clip[3] == clip[3])
      return last;
  }
  CanvasBatch b;
  b.texture = texture;
  b.alphaOnly = alphaOnly;
  // The run starts at the current end, so callers must fetch the batch before pushing indices.
  b.firstIndex = static_cast<std::uint32_t>(indices.size());
  for (int i = 0; i < 4; ++i) b.clip[i] = clip[i];
  batches.push_back(b);
  return batches.back();
}

void CanvasDrawList::AddQuad(const CanvasVertex (&c)[4], const Texture* texture, bool alphaOnly,
                             const int (&clip)[4]) {
  CanvasBatch& b = BatchFor(texture, alphaOnly, clip);
  const auto base = static_cast<std::uint32_t>(vertices.size());
  for (const auto& v : c) vertices.push_back(v);
  // Indices count from the start of the whole list: with base 8 they are 8, 9, 10, 8, 10, 11.
  for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + i);
  b.indexCount += 6;
}

void CanvasDrawList::AddFan(const CanvasVertex* verts, std::uint32_t count, const Texture* texture, bool alphaOnly,
                            const int (&clip)[4]) {
  // Returning before BatchFor avoids leaving an empty batch.
  if (count < 3) return;
  CanvasBatch& b = BatchFor(texture, alphaOnly, clip);
  const auto base = static_cast<std::uint32_t>(vertices.size());
  for (std::uint32_t i = 0; i < count; ++i) vertices.push_back(verts[i]);
  // Five vertices give triangles 0-1-2, 0-2-3 and 0-3-4, nine indices.
  for (std::uint32_t i = 1; i + 1 < count; ++i) {
    indices.push_back(base);
    indices.push_back(base + i);
    indices.push_back(base + i + 1);
  }
  b.indexCount += (count - 2) * 3;
}

}  // namespace tr
