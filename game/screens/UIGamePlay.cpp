#include "game/screens/UIGamePlay.h"

#include "game/utilities/InstanceRegistry.h"

void UIGamePlay::OnEnable() { RegisterInstance(Instance, *this); }

void UIGamePlay::UpdateScore() {}
