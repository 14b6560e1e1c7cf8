#include "game/screens/UIGameInfo.h"

#include "engine/core/GameObject.h"
#include "game/utilities/InstanceRegistry.h"

void UIGameInfo::Awake() { RegisterInstance(Instance, *this); }

void UIGameInfo::Hide() { gameObject().SetActive(false); }
