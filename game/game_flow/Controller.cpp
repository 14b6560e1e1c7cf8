/*
 * Registers the component as the shared Controller when it wakes.
 */
#include "game/game_flow/Controller.h"

#include "game/utilities/InstanceRegistry.h"

void Controller::Awake() { RegisterInstance(self, *this); }
