#pragma once
// Puts every subsystem's section of the `state` line into
// StateSections::Game(), in the line's key order. Safe to call again: the
// sections keep their places.
void RegisterStateSections();
