#pragma once
// The sound manager's object, ready for the store scene: the SoundManager
// on the root, one child object with an AudioSource per slot (clips from the
// shared SoundLibrary, volumes balanced so music sits under the effects,
// the music and checkout loops looping), the perfect sequence, and a child
// ObjectPool preloaded with copies of the pooled `point` sound. Place it on
// the object that survives scene loads, so the music runs on across them.
#include "engine/core/Scene.h"

// Root object name of the manager.
inline constexpr const char* kSoundManagerName = "SoundManager";

[[nodiscard]] tr::Template MakeSoundManagerTemplate();
// The pooled one-shot copy of the product-pick sound: an AudioSource with
// the `point` clip and a Sound component that plays it when switched on.
[[nodiscard]] tr::Template MakePointSoundTemplate();
