#include "engine/core/Log.h"
#include "game/scene/Scenes.h"

using namespace tr;

void RegisterScenes(Scene& scene) { scene.RegisterBuilder(0, BuildStoreScene); }

void BuildStoreScene(Scene& scene) {
  // The store's objects come from the store layout; until it is read the
  // scene holds only its root.
  scene.CreateGameObject("Store");
}
