// Where the window opens: display bounds, DPI and the remembered window in,
// the window's rectangle out.
#include <gtest/gtest.h>

#include "engine/platform/WindowPlacement.h"

namespace tr {
namespace {

// Feeds PlaceWindow displays, borders and wishes and checks the rectangle it returns. A fresh
// window takes the design size, scaled by DPI unless a size was asked for, shrunk to fit and
// centred. A remembered one keeps its size and is moved to fit its display. DpiScale is tested
// alone at the end.
const DisplayArea kFullHd{{0, 0, 1920, 1040}, 96.0f};
const DisplayArea kLaptop{{0, 0, 1366, 728}, 96.0f};
const DisplayArea k4k{{0, 0, 3840, 2110}, 192.0f};
const DisplayArea kRightOfFullHd{{1920, 0, 2560, 1400}, 110.0f};

TEST(WindowPlacement, TableOfDisplaysDpiAndRememberedWindows) {
  struct Case {
    const char* label;
    WindowPlacementInput in;
    IntRect rect;
    bool fullscreen;
    bool restored;
  };
  WindowPlacementInput base;
  // Each row changes its own copy of base, so nothing carries over to the next row.
  auto with = [&base](auto change) {
    WindowPlacementInput in = base;
    change(in);
    return in;
  };
  // Full HD centres with (1920 - 540) / 2 = 690 and (1040 - 960) / 2 = 40. On the laptop the
  // height is cut to 728, the width to 728 * 9 / 16 = 409 and x to 478, fractions dropped.
  const Case cases[] = {
      {"full HD: design size, centred", with([](auto& i) { i.displays = {kFullHd}; }), {690, 40, 540, 960}, false,
       false},
      {"1366 x 768 laptop: scaled down to the usable height, 9:16 kept",
       with([](auto& i) { i.displays = {kLaptop}; }), {478, 0, 409, 728}, false, false},
      {"laptop with a title bar: the bar stays on screen too",
       with([](auto& i) {
         i.displays = {kLaptop};
         // The borders take 31 of the height: 728 - 31 = 697, and 697 * 9 / 16 gives 392. x is 1 +
         // (1364 - 392) / 2 = 487, and y is the 30 of the bar.
         i.borders = {30, 1, 1, 1};
       }),
       {487, 30, 392, 697}, false, false},
      {"4K at 192 dpi: twice the size", with([](auto& i) { i.displays = {k4k}; }), {1380, 95, 1080, 1920}, false,
       false},
      {"4K on a desktop that already scales by 2: no second scaling",
       with([](auto& i) {
         i.displays = {{{0, 0, 1920, 1055}, 192.0f}};
         i.pixelsPerPoint = 2.0f;
       }),
       {690, 47, 540, 960}, false, false},
      {"a size asked for wins over the DPI",
       with([](auto& i) {
         i.displays = {k4k};
         i.designWidth = 800;
         i.designHeight = 600;
         i.sizeAsked = true;
       }),
       {1520, 755, 800, 600}, false, false},
      {"second display at 110 dpi to start on: a quarter larger, centred there",
       with([](auto& i) {
         i.displays = {kFullHd, kRightOfFullHd};
         // 110 / 96 is about 1.15 and becomes 1.25, so 540 turns into 675. x counts from this
         // display's left edge: 1920 + 942 = 2862.
         i.startDisplay = 1;
       }),
       {2862, 100, 675, 1200}, false, false},
      {"remembered window on a display: taken back, moved up to fit",
       with([](auto& i) {
         i.displays = {kFullHd};
         // 100 + 1000 passes the bottom at 1040, so y becomes 40. The remembered fullscreen flag
         // comes back too.
         i.remembered = RememberedWindow{{100, 100, 600, 1000}, true};
       }),
       {100, 40, 600, 1000}, true, true},
      {"remembered above the top edge: pulled down under it",
       with([](auto& i) {
         i.displays = {kFullHd, kRightOfFullHd};
         i.remembered = RememberedWindow{{2000, -80, 500, 900}, false};
         i.borders = {28, 0, 0, 0};
       }),
       {2000, 28, 500, 900}, false, true},
      {"remembered on a display that is gone: a new placement",
       with([](auto& i) {
         i.displays = {kFullHd};
         // x = 2200 lies right of the only display; the fullscreen flag is dropped along with the
         // rectangle.
         i.remembered = RememberedWindow{{2200, 100, 540, 960}, true};
       }),
       {690, 40, 540, 960}, false, false},
      {"remembered, but a size asked for: the asked size",
       with([](auto& i) {
         i.displays = {kFullHd};
         i.remembered = RememberedWindow{{100, 40, 600, 1000}, false};
         i.designWidth = 400;
         i.designHeight = 700;
         i.sizeAsked = true;
       }),
       {760, 170, 400, 700}, false, false},
      {"fullscreen asked", with([](auto& i) {
         i.displays = {kFullHd};
         i.fullscreenAsked = true;
       }),
       {690, 40, 540, 960}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const WindowPlacement p = PlaceWindow(c.in);
    EXPECT_EQ(p.rect, c.rect) << p.rect.x << "," << p.rect.y << " " << p.rect.width << "x" << p.rect.height;
    EXPECT_EQ(p.fullscreen, c.fullscreen);
    EXPECT_EQ(p.restored, c.restored);
  }
}

TEST(WindowPlacement, DpiScaleGoesInQuarterStepsAndNeverShrinks) {
  struct Case {
    float dpi, pixelsPerPoint, scale;
  };
  // A DPI of 0 gives no scaling, 72 would give 0.75 but stays at 1, and 192 at 2 pixels per point
  // gives 192 / 96 / 2 = 1.
  const Case cases[] = {{96, 1, 1.0f},  {0, 1, 1.0f},   {72, 1, 1.0f},  {110, 1, 1.25f},
                        {144, 1, 1.5f}, {192, 1, 2.0f}, {192, 2, 1.0f}, {288, 1, 3.0f}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(DpiScale(c.dpi, c.pixelsPerPoint), c.scale) << c.dpi;
}

}  // namespace
}  // namespace tr
