#pragma once
// Where the game's window opens: a pure decision from the displays, their
// DPI and the window remembered from the last run, so it can be tested
// without a screen. The SDL calls that gather the inputs and apply the
// answer stay in Platform.
//
// Rules, in order:
//  1. A remembered window is taken back (size, position, fullscreen) when
//     no size was asked for and its centre is still on a display; it is
//     then kept inside that display's usable area.
//  2. Otherwise the window opens on the starting display: the asked size
//     as is, or the design size scaled by the display's DPI over 96 (in
//     quarter steps, never below 1), scaled down keeping its aspect until
//     it fits the usable area, and centred there, never above its top.
// Window borders (title bar, frame) count as part of the window when the
// fit and the position are worked out.
#include <optional>
#include <vector>

namespace tr {

struct IntRect {
  int x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const IntRect&, const IntRect&) = default;
};

struct DisplayArea {
  IntRect usable;     // desktop coordinates, without task bars and docks
  float dpi = 96.0f;  // horizontal; <= 0 when unknown (taken as 96)
};

struct WindowBorders {
  int top = 0, left = 0, bottom = 0, right = 0;
};

struct RememberedWindow {
  IntRect rect;  // the window's inside, desktop coordinates
  bool fullscreen = false;
};

struct WindowPlacementInput {
  std::vector<DisplayArea> displays;
  int startDisplay = 0;  // where a new window opens
  int designWidth = 540;
  int designHeight = 960;
  bool sizeAsked = false;  // designWidth x designHeight were given on the command line
  bool fullscreenAsked = false;
  std::optional<RememberedWindow> remembered;
  WindowBorders borders;
  // Pixels per window point that the system already applies (a scaled
  // desktop): the DPI scale is divided by it.
  float pixelsPerPoint = 1.0f;
};

struct WindowPlacement {
  IntRect rect;  // the window's inside, desktop coordinates
  bool fullscreen = false;
  int display = 0;
  bool restored = false;  // rule 1 applied
};

[[nodiscard]] WindowPlacement PlaceWindow(const WindowPlacementInput& in);

// The DPI scale of rule 2: dpi / 96 to the nearest quarter, at least 1.
[[nodiscard]] float DpiScale(float dpi, float pixelsPerPoint = 1.0f);

}  // namespace tr
