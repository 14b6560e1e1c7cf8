/*
 * Publishes the waking controller as Controller::self by way of RegisterInstance.
 */
#include "game/state/Controller.h"

#include "game/utilities/InstanceRegistry.h"

void Controller::Awake() { RegisterInstance(self, *this); }
