#pragma once
// One shopper, the local player's or a computer's: trolley fill, the
// products in the trolley, money spent, name and look. Every shopper also
// carries a PlayerPickerView (on a child holding only its pick-up trigger)
// and its steering.
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace tr {
class Animator;
class MeshRenderer;
class SpriteRenderer;
}  // namespace tr
class BindCircleForShader;

// One layer of product slots in a trolley: two parallel lists of equal
// length; a slot is inactive while empty.
class ItemLayerView : public tr::Component {
 public:
  std::vector<tr::Ref<tr::GameObject>> items;
  // filters[i] shows the product of items[i]; its mesh is swapped per pick.
  std::vector<tr::Ref<tr::MeshRenderer>> filters;
};

// One product in a trolley.
struct GamePurchasedItem {
  std::string itemName;              // a label of GameController::GetRandomItemName
  double price = 0.0;                // dollars, two decimals
  tr::Ref<tr::GameObject> gameItem;  // the trolley slot showing it; empty when no slot was free
};

class PlayerView : public tr::Component {
 public:
  // Driving speed, also the joystick's turn rate. Scene data.
  float speed = 0.0f;
  // True only for the local player's shopper. Scene data.
  bool self = false;
  // Its boolean "run" is true while the shopper walks.
  tr::Ref<tr::Animator> anim;
  // The trolley's visible slots, in filling order.
  std::vector<tr::Ref<ItemLayerView>> trollyItemLayers;
  // Units in the trolley: 0..100 through picks (the development key T can
  // take it to 101). Equals pickedItems.size() apart from that key.
  int trollyFill = 0;
  // Colour of the ring on the floor around the shopper. Scene data.
  glm::vec4 circleColor{1.0f};
  // The ring, drawn with the ring shader. Start gives its object a
  // BindCircleForShader (unless it has one) that draws it in circleColor,
  // fully opaque.
  tr::Ref<tr::SpriteRenderer> circleHpRing;
  // The products in the trolley, oldest first.
  std::vector<GamePurchasedItem> pickedItems;
  // trollyFill / 100, as last shown by the ring.
  float fillAmount = 0.0f;
  // From the start of a checkout until the pick-up trigger leaves the counter.
  bool emptyingCart = false;
  // Dollars spent at checkouts in this match; the ranking key.
  double purchasedAmount = 0.0;
  // Products taken in this match (every pick, also of products that came back).
  int productsTaken = 0;
  // Shown over the shopper and on the rankings.
  std::string Name;
  // The character models under the shopper; exactly one is shown.
  std::vector<tr::Ref<tr::GameObject>> characters;

  // Recomputes fillAmount and shows it on the ring at once.
  void UpdateCircle();
  void StartRunningAnimation();
  void StopRunningAnimation();

  // The character shown when nothing was chosen yet.
  static constexpr const char* DEFAULT_CHARACTER = "char12";
  static constexpr const char* SKIN_PREFAB_KEY = "SKIN_PREFAB_KEY";

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  friend class PlayerController;
  // The local checkout routine running for this shopper, 0 for none.
  tr::RoutineId checkout_ = 0;
  // Drives circleHpRing; set by Start.
  tr::Ref<BindCircleForShader> ring_;
};
