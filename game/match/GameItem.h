#pragma once
// Products on the shelves, and the record of one pick.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/WallClock.h"

enum class GameItemType {
  Standard = 0,   // an ordinary product: hidden while taken
  Mannequin = 1,  // a display figure: keeps standing, its MannequinView swaps mesh and collider
};

// A product a shopper can take. It sits on an object with a trigger
// collider (a BoxCollider in the store) and puts that object on the
// products layer (Layers::PRODUCTS) when it wakes, so a shopper's pick-up
// trigger recognises it from the very first physics step.
class GameItem : public tr::Component {
 public:
  GameItemType type = GameItemType::Standard;

  // Back on the shelf. Standard: activates the object. Mannequin: the
  // starting mesh with the collider on.
  void Enable();
  // Taken. Standard: deactivates the object. Mannequin: the alternative
  // mesh with the collider off.
  void Disable();
  // True while a touch takes it: shown, and for a mannequin its collider
  // on. Two shoppers touching it in the same physics step both hear of it;
  // only the first one's pick counts.
  [[nodiscard]] bool IsPickable() const;

 protected:
  void Awake() override;
};

// One successful pick, kept for the respawn passes.
struct UnavailableGameItem {
  tr::Ref<GameItem> item;
  tr::DateTime time;  // local wall-clock time of the pick
};
