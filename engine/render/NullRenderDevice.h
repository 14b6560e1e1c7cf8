#pragma once
// A device that draws nothing and counts what it was asked to draw, so the
// render system runs its whole frame (gathering, culling, batching) without
// a GL context.
#include "engine/render/RenderDevice.h"

namespace tr {

class NullRenderDevice final : public RenderDevice {
 public:
  [[nodiscard]] bool hasPixels() const noexcept override { return false; }
  void BeginFrame(const FrameParams& params) override;
  void SetInstances(std::span<const InstanceData> instances) override { instanceCount_ = instances.size(); }
  void SetWorldVertices(std::span<const WorldVertex> vertices) override { vertexCount_ = vertices.size(); }
  void DrawMesh(const Mesh& mesh, const Material& material, std::uint32_t firstInstance,
                std::uint32_t instanceCount, std::uint64_t chunks) override;
  void DrawWorldVertices(const Material& material, std::uint32_t firstVertex, std::uint32_t vertexCount) override;
  void DrawCanvas(const CanvasDrawList& list) override;
  void EndFrame() override {}
  bool ReadPixels(std::vector<std::uint8_t>& rgb, int& width, int& height) override;
  void Present() override {}

  // Canvas batches drawn in the last frame.
  [[nodiscard]] int canvasBatches() const noexcept { return canvasBatches_; }

 private:
  std::size_t instanceCount_ = 0;
  std::size_t vertexCount_ = 0;
  int canvasBatches_ = 0;
};

}  // namespace tr
