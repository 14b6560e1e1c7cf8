#pragma once
// The scene registry: one per scene load, reached through Controller::self,
// giving the match components of the current scene. The references are
// wired when the scene is built; code only reads them. A registry destroyed
// by a reload reads as absent, and the new scene's one takes its place.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class CameraController;
class PlayerController;
class GameController;

class Controller : public tr::Component {
 public:
  // The registry of the current scene; empty between its destruction and
  // the creation of the next one.
  static inline tr::Ref<Controller> self;

  tr::Ref<CameraController> cameraController;
  tr::Ref<PlayerController> playerController;
  tr::Ref<GameController> gameController;

 protected:
  void Awake() override;
};
