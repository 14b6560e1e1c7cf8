#pragma once
// The way to pay: while the player's trolley is full and no checkout has
// begun, an arrow floats over the player's shopper, lying flat and pointing
// to the nearest checkout's standing spot. Hidden otherwise.
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class PlayerView;
namespace tr {
class GameObject;
}

class CheckoutPointer : public tr::Component {
 public:
  // The player's shopper. Scene data.
  tr::Ref<PlayerView> pv;
  // The arrow (pointing along +z), built hidden and moved in world space.
  // Scene data.
  tr::Ref<tr::GameObject> arrow;
  // The fill at which the trolley is full.
  static constexpr int FULL_TROLLEY = 100;
  // How far from the shopper's centre, across the floor, the arrow
  // floats, metres.
  static constexpr float DISTANCE = 0.8f;

  // The standing spot of the checkout nearest `from` on the floor; false
  // when the match has none.
  [[nodiscard]] static bool NearestCheckout(const glm::vec3& from, glm::vec3& spot);

 protected:
  // After the shopper has moved this frame.
  void LateUpdate() override;
};
