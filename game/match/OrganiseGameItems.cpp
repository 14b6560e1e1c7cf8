/*
 * Gathers the products into a list before moving them, and skips one on this very object, which
 * cannot parent itself.
 */
#include "game/match/OrganiseGameItems.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/match/GameItem.h"

void OrganiseGameItems::OnEnable() {
  std::vector<GameItem*> items;
  gameObject().scene().FindObjectsOfType(items, true);
  for (GameItem* item : items)
    if (&item->transform() != &transform()) item->transform().SetParent(&transform(), true);
}
