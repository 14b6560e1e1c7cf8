/*
 * Only the position is copied, so without a target the crown stays where it was last put.
 */
#include "game/match/CrownView.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

void CrownView::LateUpdate() {
  if (target) transform().SetPosition(target->position());
}
