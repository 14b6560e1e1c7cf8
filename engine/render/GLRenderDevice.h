#pragma once
// The OpenGL device: OpenGL 3.3 core or OpenGL ES 3.0 (functions through
// libepoxy). At most two finished frames are queued on the GL at a time
// (a fence each). It draws into a multisampled framebuffer of the frame's size;
// the first ReadPixels or Present after a frame resolves it into a
// single-sample one, which ReadPixels reads and Present copies to the
// window. Meshes and textures are uploaded on
// first use and again when their version changes; their device resources
// are freed when they die.
//
// Needs a current GL context for its whole life; one GL device at a time.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/render/RenderDevice.h"
#include "engine/render/RenderPath.h"

namespace tr {

class Shader;

class GLRenderDevice final : public RenderDevice {
 public:
  // `samples`: multisampling of the frame (clamped to what the context
  // offers; 0 or 1 = none). `path`: on the software path (a software
  // rasteriser under Auto) the frame is single-sampled whatever `samples`.
  explicit GLRenderDevice(int samples = 4, RenderPath path = RenderPath::Auto);
  ~GLRenderDevice() override;
  GLRenderDevice(const GLRenderDevice&) = delete;
  GLRenderDevice& operator=(const GLRenderDevice&) = delete;

  [[nodiscard]] bool hasPixels() const noexcept override { return true; }
  [[nodiscard]] bool openGLES() const noexcept;
  // The context's version and renderer, for log lines.
  [[nodiscard]] std::string description() const;
  // Samples per pixel of the frame actually in use.
  [[nodiscard]] int samples() const noexcept;

  // How instanced draws of small meshes run. Software rasterisers pay a
  // fixed cost per instance, so there (Auto) the device copies the
  // instances of meshes up to kExpandMaxVertices vertices into one vertex
  // buffer, transformed on the CPU, and draws them in one go; GPUs get
  // real instancing.
  enum class InstancePath : std::uint8_t { Auto, Instanced, Expanded };
  static constexpr std::size_t kExpandMaxVertices = 64;
  void SetInstancePath(InstancePath path) noexcept;
  // True when Auto picks expansion on this context.
  [[nodiscard]] bool softwareRasterizer() const noexcept;
  // True when frames take the software path.
  [[nodiscard]] bool softwarePath() const noexcept;

  // Compiles and links a shader (with the keywords of `keywordMask`) now.
  // False, with a log line holding the compiler's message, when it fails.
  bool Prepare(const Shader& shader, std::uint32_t keywordMask = 0);

  void BeginFrame(const FrameParams& params) override;
  void SetInstances(std::span<const InstanceData> instances) override;
  void SetWorldVertices(std::span<const WorldVertex> vertices) override;
  void DrawMesh(const Mesh& mesh, const Material& material, std::uint32_t firstInstance,
                std::uint32_t instanceCount, std::uint64_t chunks) override;
  void DrawWorldVertices(const Material& material, std::uint32_t firstVertex, std::uint32_t vertexCount) override;
  void DrawCanvas(const CanvasDrawList& list) override;
  void EndFrame() override;
  void BeginTexture(Texture& target, const FrameParams& params) override;
  void EndTexture() override;
  bool ReadPixels(std::vector<std::uint8_t>& rgb, int& width, int& height) override;
  void Present() override;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace tr
