#include "game/utilities/DontDestroy.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/utilities/InstanceRegistry.h"

void DontDestroy::Awake() {
  if (!RegisterInstance(Instance, *this)) {
    // Removal waits for the end of the frame; switching the duplicate off
    // now keeps the components after this one from waking and its object
    // from taking part in this frame.
    gameObject().SetActive(false);
    tr::Destroy(gameObject());
    return;
  }
  tr::DontDestroyOnLoad(gameObject());
}
