#pragma once
// Pieces of the store scene builder, internal to game/scene, one unit each:
// the world texts, the overlay canvas and the shoppers.
#include <string>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "game/scene/StoreLayout.h"

namespace tr {
class Text;
class Transform;
}  // namespace tr
class PlayerView;
class VirtualJoystick;

// --- world texts (StoreTexts.cpp) ----------------------------------------------

// The pooled pop-up of a pick: "$57.3" rising and fading over the trolley.
[[nodiscard]] tr::Template MakePricePopUpTemplate();
// The pooled pop-up of a checkout: "PURCHASED $12.5".
[[nodiscard]] tr::Template MakeCheckoutPopUpTemplate();
// A world text under `parent`, readable from the camera side (-z of the
// parent), with a soft dark copy behind it. maxWidth > 0: a longer text
// shrinks to fit that many metres, to half its size, then ends in an ellipsis.
tr::GameObject& AddWorldLabel(tr::GameObject& parent, const std::string& text, glm::vec3 localPosition, float size,
                              glm::vec4 color, float maxWidth = 0.0f);

// --- screen canvas (StoreHud.cpp) ----------------------------------------------

struct StoreHud {
  tr::Ref<tr::GameObject> canvas;
  tr::Ref<tr::GameObject> timeRemaining;  // the warning banner, built hidden
  tr::Ref<tr::Text> remainingText;
  tr::Ref<VirtualJoystick> joystick;
};
// The match's overlay canvas: the time-warning banner and the joystick.
[[nodiscard]] StoreHud BuildStoreHud(tr::Scene& scene);

// --- shoppers (StoreShoppers.cpp) ----------------------------------------------

struct ShopperLook {
  bool self = false;
  float speed = 6.0f;
  glm::vec4 ringColor{1.0f};
};
// Fills `root` with a shopper: character looks "char1" ... "char12" (only
// "char12" shown until the PlayerView starts), the trolley with its slot
// layers, the floor ring, the pick-up trigger, the body, the animator with
// its "run" bool, the PlayerView and, for the player, PlayerMovement.
PlayerView& BuildShopper(tr::GameObject& root, const ShopperLook& look);
// A computer shopper: BuildShopper plus its navigation agent and brain.
// Copies take the ring colours of `tuning.aiRingColors` in turn.
[[nodiscard]] tr::Template MakeAIShopperTemplate(const StoreTuning& tuning);
// Slot layers in a trolley, filled bottom first (8, 8, 8 and 6 slots).
inline constexpr int kTrolleyLayers = 4;
