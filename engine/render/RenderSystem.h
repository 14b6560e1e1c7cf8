#pragma once
// RenderSystem: draws the frame at engine step 8, through the main camera:
// enabled renderers of active objects are gathered and frustum-culled;
// opaque ones (render queue < 3000) are drawn grouped by material and mesh,
// one instanced draw per group; then blob shadows; then transparent ones
// (queue >= 3000: meshes, sprites, texts, particles) by queue and back to
// front; then the screen canvas, last and in order. A steady frame
// allocates nothing.
//
// The frame stays readable (CaptureRGB, SavePng) until the next Render, so
// end-of-frame routines can capture it.
#include <cstdint>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/RenderDevice.h"

namespace tr {

class CanvasDrawList;

struct RenderStats {
  int renderers = 0;         // enabled mesh renderers on active objects
  int culled = 0;            // of those, outside the view
  int opaqueBatches = 0;     // instanced draws of opaque groups
  int opaqueInstances = 0;
  int transparentDraws = 0;  // meshes, sprites, texts and particle systems
  int blobShadows = 0;
  int particles = 0;
  int canvasBatches = 0;
  int previews = 0;          // model previews drawn into their textures
  int drawCalls = 0;         // as the device counted them
};

class RenderSystem final : public EngineSystem {
 public:
  // The device must outlive the system.
  explicit RenderSystem(RenderDevice& device);
  ~RenderSystem() override;
  RenderSystem(const RenderSystem&) = delete;
  RenderSystem& operator=(const RenderSystem&) = delete;

  void Render() override;

  // The UI's list, drawn last each frame; nullptr = none. Not owned.
  void SetCanvasDrawList(const CanvasDrawList* list) noexcept { canvas_ = list; }

  // The last rendered frame as 8-bit RGB, top row first. False without
  // pixels (null device, or nothing rendered yet).
  bool CaptureRGB(std::vector<std::uint8_t>& rgb, int& width, int& height);
  // Captures the last frame into a PNG file; false (with a log line) when
  // there are no pixels or the file cannot be written.
  bool SavePng(const std::string& path);
  static bool WritePng(const std::string& path, const std::vector<std::uint8_t>& rgb, int width, int height);

  [[nodiscard]] const RenderStats& stats() const noexcept { return stats_; }
  [[nodiscard]] RenderDevice& device() noexcept { return device_; }

  struct Frame;

 private:
  RenderDevice& device_;
  const CanvasDrawList* canvas_ = nullptr;
  RenderStats stats_;
  std::unique_ptr<Frame> frame_;
  // The one instance of a model preview's draw.
  std::array<InstanceData, 1> previewInstance_{};
  // Every active model preview into its texture, before the frame.
  void RenderPreviews(const FrameParams& frame);
};

}  // namespace tr
