#include "game/utilities/GameBehaviour.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UISystem.h"

using namespace tr;

std::vector<GameObject*> GameBehaviour::FindChildrenWithTag(const GameObject& parent, std::string_view tag) {
  std::vector<GameObject*> found;
  for (Transform* child : parent.transform().children())
    if (child->gameObject().tag() == tag) found.push_back(&child->gameObject());
  return found;
}

int GameBehaviour::UniqueRandomNumber(int maxNum, std::vector<int>& list) {
  // Picks the k-th free number directly instead of drawing until a free one
  // turns up: the result is just as uniform, costs one draw, and cannot spin
  // when few or no numbers are left.
  std::vector<int> taken;
  taken.reserve(list.size());
  for (int n : list)
    if (n >= 0 && n < maxNum) taken.push_back(n);
  std::sort(taken.begin(), taken.end());
  taken.erase(std::unique(taken.begin(), taken.end()), taken.end());
  const int freeCount = maxNum - static_cast<int>(taken.size());
  if (freeCount <= 0) {
    Log::Line("UniqueRandomNumber: every number below {} is taken", maxNum);
    return -1;
  }
  int pick = Random::Range(0, freeCount);
  // Walk the taken numbers in order: each one at or below the candidate
  // shifts it up by one.
  for (int t : taken) {
    if (t > pick) break;
    ++pick;
  }
  list.push_back(pick);
  return pick;
}

glm::quat GameBehaviour::LookAt(const glm::vec3& current, const glm::vec3& target) {
  const float degrees = std::atan2(target.x - current.x, target.z - current.z) * 57.29578f;
  return Transform::Euler(glm::vec3(0.0f, degrees, 0.0f));
}

void GameBehaviour::SetAlphaRendererMode(tr::Material& material) {
  material.SetFloat("_Mode", 2.0f);
  material.SetInt("_SrcBlend", 5);   // source alpha
  material.SetInt("_DstBlend", 10);  // one minus source alpha
  material.SetInt("_ZWrite", 0);
  material.DisableKeyword("_ALPHATEST_ON");
  material.EnableKeyword("_ALPHABLEND_ON");
  material.DisableKeyword("_ALPHAPREMULTIPLY_ON");
  material.renderQueue = 3000;
}

bool GameBehaviour::IsPointerOverUIObject(const tr::Canvas& canvas, glm::vec2 screenPosition) {
  tr::UISystem* ui = tr::UISystem::Current();
  return ui != nullptr && ui->IsPointerOverUI(canvas, screenPosition);
}
