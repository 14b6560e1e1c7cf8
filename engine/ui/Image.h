#pragma once
// Image: a canvas graphic that draws a sprite over its rectangle, tinted by
// its colour.
//   Simple  the sprite stretched over the rectangle (a square shape or icon
//           keeps its aspect when preserveAspect is set)
//   Sliced  nine-slice: corners keep their size, edges and middle stretch
//           (rounded rectangles and shadows at any size; textures by their
//           border)
//   Filled  Simple, cut to a radial-360 sector of fillAmount
#include <cstdint>

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace tr {

enum class ImageType : std::uint8_t { Simple, Sliced, Filled };
enum class FillMethod : std::uint8_t { Radial360 };
// Where a radial fill starts: the middle of that edge.
enum class FillOrigin : std::uint8_t { Bottom, Right, Top, Left };

class Image : public Graphic {
 public:
  Sprite sprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  float fillAmount = 1.0f;  // 0..1 of a full turn
  FillOrigin fillOrigin = FillOrigin::Bottom;
  bool fillClockwise = true;  // as seen on screen
  bool preserveAspect = false;

  void Prepare(const CanvasDrawContext& ctx) override;
  void Populate(CanvasDrawContext& ctx) override;

 private:
  // The texels to draw this frame, and the nine-slice borders.
  struct Source {
    SpriteImage image;
    bool alphaOnly = false;
    bool sliced = false;
    float border[4] = {0, 0, 0, 0};  // texels: left, bottom, right, top
    float unitPerTexel = 1.0f;       // canvas units per border texel
  };
  // Finds (making it on first use) the sprite for this frame's size; may
  // narrow `r` (preserveAspect). False when there is nothing to draw with.
  bool MakeSource(const CanvasDrawContext& ctx, CanvasRect& r, Source& out) const;
  void DrawSliced(CanvasDrawContext& ctx, const CanvasRect& r, const Source& s, const std::uint8_t (&rgba)[4]);
  void DrawFilled(CanvasDrawContext& ctx, const CanvasRect& r, const Source& s, const std::uint8_t (&rgba)[4]);
  void DrawRound(CanvasDrawContext& ctx, const CanvasRect& r, const Source& s, const std::uint8_t (&rgba)[4]);
};

}  // namespace tr
