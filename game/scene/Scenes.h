#pragma once
// The game's scenes. Scene 0 is the store; the game has no other.
#include "engine/core/Scene.h"

// Registers every scene builder with the engine's scene.
void RegisterScenes(tr::Scene& scene);
// Builds scene 0 (the store) into `scene`.
void BuildStoreScene(tr::Scene& scene);
