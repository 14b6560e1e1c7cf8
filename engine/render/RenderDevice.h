#pragma once
// RenderDevice: what the render system draws through. The OpenGL device
// (GLRenderDevice.h) draws into a multisampled offscreen framebuffer that
// ReadPixels reads and Present copies to the window. The null device (NullRenderDevice.h) draws nothing but counts,
// for runs and tests without a GL context.
//
// A frame: BeginFrame, SetInstances / SetWorldVertices (once each, before
// the draws that use them), draws in order, EndFrame; then ReadPixels and
// Present are valid until the next BeginFrame.
#include <cstdint>
#include <span>
#include <vector>

#include <glm/glm.hpp>

namespace tr {

class CanvasDrawList;
class Material;
class Mesh;
class Texture;

// Per-instance data of an instanced mesh draw.
struct InstanceData {
  glm::mat4 model{1.0f};
  glm::vec4 tint{1.0f};  // multiplied with the material colour
};

// A vertex already in world space (world-space text).
struct WorldVertex {
  glm::vec3 position{0.0f};
  glm::vec2 uv{0.0f};
  glm::vec4 tint{1.0f};
};

struct FrameParams {
  int width = 1;   // drawable pixels
  int height = 1;
  glm::vec4 clearColor{0.0f, 0.0f, 0.0f, 1.0f};  // sRGB
  glm::mat4 view{1.0f};
  glm::mat4 projection{1.0f};
  glm::vec3 cameraPosition{0.0f};
  glm::vec3 lightDirection{0.0f, -1.0f, 0.0f};  // unit, the way the light travels
  glm::vec3 lightColor{0.0f};                   // linear, intensity included
  glm::vec3 ambient{0.0f};                      // linear
  float time = 0.0f;                            // seconds
};

struct DeviceStats {
  int drawCalls = 0;
  int instances = 0;
  long long triangles = 0;
  int meshUploads = 0;     // since the device was made
  int textureUploads = 0;  // since the device was made
  long long uploadedTexels = 0;  // level 0 texels sent, since the device was made
};

class RenderDevice {
 public:
  virtual ~RenderDevice() = default;

  // False for the null device: there is nothing to read.
  [[nodiscard]] virtual bool hasPixels() const noexcept = 0;

  // Starts a frame of the given size and clears it.
  virtual void BeginFrame(const FrameParams& params) = 0;
  // The frame's instance data; DrawMesh ranges index into it. The span
  // stays valid (and unchanged) until EndFrame.
  virtual void SetInstances(std::span<const InstanceData> instances) = 0;
  // The frame's world-space triangles; DrawWorldVertices ranges index into it.
  virtual void SetWorldVertices(std::span<const WorldVertex> vertices) = 0;
  // `chunks`: bit i draws mesh.chunks()[i] (kAllChunks: the whole mesh); a
  // mesh without chunks is drawn whole.
  virtual void DrawMesh(const Mesh& mesh, const Material& material, std::uint32_t firstInstance,
                        std::uint32_t instanceCount, std::uint64_t chunks) = 0;
  virtual void DrawWorldVertices(const Material& material, std::uint32_t firstVertex, std::uint32_t vertexCount) = 0;
  // In order, alpha blended, no depth test, per-batch scissor.
  virtual void DrawCanvas(const CanvasDrawList& list) = 0;
  // Ends the frame; from now on it can be read and presented.
  virtual void EndFrame() = 0;
  // A pass into `target` (a render-target texture) instead of the frame,
  // between frames: SetInstances and DrawMesh draw into it, with the
  // camera and light of `params`, on a transparent clear, until
  // EndTexture. Row 0 of the texture is its top row, as for any texture.
  // The null device draws nothing.
  virtual void BeginTexture(Texture& /*target*/, const FrameParams& /*params*/) {}
  virtual void EndTexture() {}

  // The last finished frame as 8-bit RGB, top row first. False without pixels.
  virtual bool ReadPixels(std::vector<std::uint8_t>& rgb, int& width, int& height) = 0;
  // Copies the last finished frame to the window's framebuffer (before a swap).
  virtual void Present() = 0;

  // Counts of the last frame (draws) and totals (uploads).
  [[nodiscard]] const DeviceStats& stats() const noexcept { return stats_; }

 protected:
  DeviceStats stats_;
};

}  // namespace tr
