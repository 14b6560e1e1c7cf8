/*
 * Computes a window's place from its input alone and keeps nothing between calls. PlaceWindow
 * leaves through one of three exits: no displays, a remembered window, or a new one on the
 * starting display. The last two end in KeepInside, so both obey the same edge rule. Rectangles
 * hold the window's inside; borders are added only to measure room and to clamp.
 */
#include "engine/platform/WindowPlacement.h"

#include <algorithm>
#include <cmath>

namespace tr {
namespace {

// Right and bottom edges are excluded, so a point on the edge shared by two adjoining displays
// belongs to one of them.
bool Contains(const IntRect& r, int x, int y) {
  return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}

// Moves `rect` (the inside of a window with `b` around it) into `area`:
// the left and top edges win when the window is larger than the area.
IntRect KeepInside(IntRect rect, const IntRect& area, const WindowBorders& b) {
  const int outerW = rect.width + b.left + b.right;
  const int outerH = rect.height + b.top + b.bottom;
  int outerX = rect.x - b.left;
  int outerY = rect.y - b.top;
  // min before max decides who wins: with an area from 0 to 1920 and an outer width of 2000, min
  // gives -80 and max brings it back to 0.
  outerX = std::max(std::min(outerX, area.x + area.width - outerW), area.x);
  outerY = std::max(std::min(outerY, area.y + area.height - outerH), area.y);
  rect.x = outerX + b.left;
  rect.y = outerY + b.top;
  return rect;
}

}  // namespace

float DpiScale(float dpi, float pixelsPerPoint) {
  // The negated test also catches NaN, which `dpi <= 0` would let through.
  if (!(dpi > 0.0f)) dpi = 96.0f;
  if (!(pixelsPerPoint > 0.0f)) pixelsPerPoint = 1.0f;
  // 110 dpi gives 1.146, times 4 is 4.58, rounded 5, so 1.25.
  const float scale = std::round(dpi / 96.0f / pixelsPerPoint * 4.0f) / 4.0f;
  return std::max(scale, 1.0f);
}

WindowPlacement PlaceWindow(const WindowPlacementInput& in) {
  WindowPlacement out;
  const WindowBorders& b = in.borders;
  if (in.displays.empty()) {
    out.rect = {0, 0, std::max(1, in.designWidth), std::max(1, in.designHeight)};
    out.fullscreen = in.fullscreenAsked;
    return out;
  }

  if (in.remembered && !in.sizeAsked && in.remembered->rect.width > 0 && in.remembered->rect.height > 0) {
    const IntRect& r = in.remembered->rect;
    const int cx = r.x + r.width / 2, cy = r.y + r.height / 2;
    for (std::size_t i = 0; i < in.displays.size(); ++i) {
      const IntRect& area = in.displays[i].usable;
      if (!Contains(area, cx, cy)) continue;
      IntRect rect = r;
      // Each axis shrinks on its own here, so a remembered window may change its aspect.
      rect.width = std::min(rect.width, std::max(1, area.width - b.left - b.right));
      rect.height = std::min(rect.height, std::max(1, area.height - b.top - b.bottom));
      out.rect = KeepInside(rect, area, b);
      out.fullscreen = in.remembered->fullscreen || in.fullscreenAsked;
      out.display = static_cast<int>(i);
      out.restored = true;
      return out;
    }
  }

  // The upper bound is valid because an empty display list has already returned.
  const int index = std::clamp(in.startDisplay, 0, static_cast<int>(in.displays.size()) - 1);
  const DisplayArea& display = in.displays[static_cast<std::size_t>(index)];
  const IntRect& area = display.usable;
  const float scale = in.sizeAsked ? 1.0f : DpiScale(display.dpi, in.pixelsPerPoint);
  double w = std::max(1, in.designWidth) * static_cast<double>(scale);
  double h = std::max(1, in.designHeight) * static_cast<double>(scale);
  if (!in.sizeAsked) {
    // Down to what the usable area holds with the borders, aspect kept.
    const double roomW = std::max(1, area.width - b.left - b.right);
    const double roomH = std::max(1, area.height - b.top - b.bottom);
    // 540x960 at 144 dpi becomes 810x1440; with 1010 points of height free, fit is about 0.701 and
    // the window 568x1010.
    const double fit = std::min({1.0, roomW / w, roomH / h});
    w *= fit;
    h *= fit;
  }
  IntRect rect;
  // The small addend keeps a product such as 1009.9999999 from losing a whole pixel to floor.
  rect.width = std::max(1, static_cast<int>(std::floor(w + 1e-6)));
  rect.height = std::max(1, static_cast<int>(std::floor(h + 1e-6)));
  const int outerW = rect.width + b.left + b.right;
  const int outerH = rect.height + b.top + b.bottom;
  rect.x = area.x + (area.width - outerW) / 2 + b.left;
  rect.y = area.y + (area.height - outerH) / 2 + b.top;
  // An asked size larger than the area centres to a negative offset; this pulls its top left back
  // in.
  out.rect = KeepInside(rect, area, b);
  out.fullscreen = in.fullscreenAsked;
  out.display = index;
  return out;
}

}  // namespace tr
