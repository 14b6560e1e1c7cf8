/*
 * Splits showing, hiding and the pick test by kind: a mannequin's MannequinView handles its mesh
 * and collider, while other products, and mannequins lacking that view, switch their own object on
 * or off.
 */
#include "game/match/GameItem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/state/Layers.h"
#include "game/match/MannequinView.h"

void GameItem::Awake() { gameObject().SetLayer(Layers::PRODUCTS); }

void GameItem::Enable() {
  if (type == GameItemType::Mannequin) {
    if (auto* view = GetComponent<MannequinView>()) {
      view->Enable();
      return;
    }
    tr::Log::Line("GameItem \"{}\" is a mannequin without a MannequinView; shown as a plain product", name());
  }
  gameObject().SetActive(true);
}

void GameItem::Disable() {
  if (type == GameItemType::Mannequin) {
    if (auto* view = GetComponent<MannequinView>()) {
      view->Disable();
      return;
    }
    tr::Log::Line("GameItem \"{}\" is a mannequin without a MannequinView; hidden as a plain product", name());
  }
  gameObject().SetActive(false);
}

bool GameItem::IsPickable() const {
  // Tested before the kind, so a hidden mannequin is refused even while its collider is on.
  if (!gameObject().activeInHierarchy() || gameObject().destroyPending()) return false;
  if (type == GameItemType::Mannequin)
    if (auto* view = GetComponent<MannequinView>()) return view->available();
  return true;
}
