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

  void Populate(CanvasDrawContext& ctx) override;

 private:
  void DrawSliced(CanvasDrawContext& ctx, const std::uint8_t (&rgba)[4]);
  void DrawFilled(CanvasDrawContext& ctx, const CanvasRect& r, const Texture* tex, const std::uint8_t (&rgba)[4]);
};

}  // namespace tr
