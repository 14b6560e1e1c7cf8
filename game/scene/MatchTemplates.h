#pragma once
// The match's object templates: built here, in the composition root, and
// handed to the match components that make copies of them.
#include "engine/core/Scene.h"

// A name tag: dark navy bold text 2.4 units above the root, always facing the
// camera and sized to read at 540 x 960 from the follow camera; the root
// carries the PlayerNameView.
[[nodiscard]] tr::Template MakeNameTagTemplate();

// A row for the 1080 x 1920 canvas: 900 x 96 units, anchored at the top
// centre of its parent (the list places rows by their local position), a
// rounded translucent background, the place on the left and the name and
// amount beside it in bold white text; the root carries a wired
// PlayerScoreInfoView.
[[nodiscard]] tr::Template MakePlayerScoreRowTemplate();

// A finished joystick for the 1080 x 1920 canvas: a translucent ring of
// 360 x 360 units anchored at the bottom centre of its parent, with its
// handle, carrying a wired VirtualJoystick. It is built hidden: the match
// start shows it by activating the ring's object.
[[nodiscard]] tr::Template MakeJoystickTemplate();

// A golden crown of generated meshes (a band, five cone points with small
// sphere tips, three jewels) floating 3.2 units above the root, which
// carries the CrownView. Built hidden: the ranking shows it.
[[nodiscard]] tr::Template MakeCrownTemplate();

// A finished board for the 1080 x 1920 canvas, 500 units wide, pivot and
// anchors at its parent's top left: three rounded translucent lines and,
// below a gap, the player's own line in the highlight colour, all in bold
// white text; its root carries a wired IOLeaderboardService. Place it by
// its anchored position.
[[nodiscard]] tr::Template MakeLeaderboardBoard();
