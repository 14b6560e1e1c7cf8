#pragma once
// The store scene (scene 0), built from assets/store.json.
//
// Start-up: the app calls PrepareStoreScene with the layout file before the
// first load; a malformed or inconsistent file fails there with one line
// naming the file and the field, and the app stops. Every later load of
// scene 0 (BuildStoreScene, registered by RegisterScenes in Scenes.h) builds
// from the prepared layout, so a reload never reads the file again.
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "game/scene/StoreLayout.h"
#include "game/scene/Scenes.h"

namespace tr {
class Camera;
class GameObject;
}  // namespace tr
class Controller;
class GameController;
class PlayerController;
class PlayerView;

// Used by BuildStoreScene when nothing was prepared (relative to the
// working directory).
inline constexpr const char* kDefaultStoreLayoutPath = "assets/store.json";

// Reads and checks the layout for the builder. Beyond the loader's checks it
// refuses product labels outside the game's ten, and spots (coins, spawns,
// checkout spots, mannequins) that a shelf or a counter covers. On failure
// returns false, sets `error` ("<file>: field '<field>' ...") and keeps any
// layout prepared before.
bool PrepareStoreScene(const std::string& path, std::string& error);
// The prepared layout, or nullptr before a successful PrepareStoreScene.
[[nodiscard]] const StoreLayout* PreparedStoreLayout();
// Forgets the prepared layout (tests).
void ForgetPreparedStoreScene();

// What the screens hang their objects on, handed to BuildStoreScreens.
struct StoreSceneParts {
  tr::Ref<tr::GameObject> store;     // floor, walls, shelves, counters
  tr::Ref<tr::GameObject> services;  // survives reloads: sound manager, analytics
  tr::Ref<tr::GameObject> canvas;    // the match's overlay canvas
  tr::Ref<tr::Camera> camera;
  tr::Ref<Controller> controller;
  tr::Ref<GameController> gameController;
  tr::Ref<PlayerController> playerController;
  tr::Ref<PlayerView> player;
};
// The screens of the store (in StoreScreens.cpp): the page canvas with the
// menu page, the loading curtain and the dialog; built with every load.
void BuildStoreScreens(tr::Scene& scene, const StoreSceneParts& parts);
// What the check at the end of the last store build found missing (see
// StoreCheck.h); empty when every reference is in place. The app stops the
// start when the first build has problems; a later build logs them.
[[nodiscard]] const std::vector<std::string>& StoreSceneProblems();
