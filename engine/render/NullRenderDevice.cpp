/*
 * Counts the draws of a frame without touching a graphics API and asserts that each mesh or vertex
 * range lies within the data set for it. SetInstances and SetWorldVertices record just the element
 * counts, so they must run after BeginFrame, which zeroes those counts, and before the draws.
 */
#include "engine/render/NullRenderDevice.h"

#include <cassert>

#include "engine/render/CanvasDrawList.h"
#include "engine/render/Mesh.h"

namespace tr {

// The upload totals in stats_ are left alone because they run for the device's lifetime.
void NullRenderDevice::BeginFrame(const FrameParams&) {
  stats_.drawCalls = 0;
  stats_.instances = 0;
  stats_.triangles = 0;
  canvasBatches_ = 0;
  instanceCount_ = vertexCount_ = 0;
}

void NullRenderDevice::DrawMesh(const Mesh& mesh, const Material&, std::uint32_t firstInstance,
                                std::uint32_t instanceCount, std::uint64_t chunks) {
  assert(firstInstance + instanceCount <= instanceCount_);
  (void)firstInstance;
  ++stats_.drawCalls;
  stats_.instances += static_cast<int>(instanceCount);
  // Widening before the multiplication keeps large instance counts from wrapping in 32 bits.
  stats_.triangles += static_cast<long long>(DrawnIndexCount(mesh, chunks) / 3) * instanceCount;
}

void NullRenderDevice::DrawWorldVertices(const Material&, std::uint32_t firstVertex, std::uint32_t vertexCount) {
  assert(firstVertex + vertexCount <= vertexCount_);
  (void)firstVertex;
  ++stats_.drawCalls;
  stats_.triangles += vertexCount / 3;
}

void NullRenderDevice::DrawCanvas(const CanvasDrawList& list) {
  for (const CanvasBatch& b : list.batches) {
    if (b.indexCount == 0) continue;
    ++canvasBatches_;
    ++stats_.drawCalls;
    stats_.triangles += b.indexCount / 3;
  }
}

bool NullRenderDevice::ReadPixels(std::vector<std::uint8_t>& rgb, int& width, int& height) {
  rgb.clear();
  width = height = 0;
  return false;
}

}  // namespace tr
