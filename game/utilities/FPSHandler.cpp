/*
 * On waking, copies its own fps into the engine-wide target frame rate.
 */
#include "game/utilities/FPSHandler.h"

#include "engine/core/Time.h"

void FPSHandler::Awake() { tr::Time::targetFrameRate = fps; }
