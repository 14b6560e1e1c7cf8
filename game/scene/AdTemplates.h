#pragma once
// Builders of the rewarded-video pieces of the store: the video service and
// the house break on the object that survives loads, the incentive pop-up,
// the revive offer of the game-over page, and the coin buttons that open
// the coin panel.
//
// Canvas sort orders: the incentive pop-up 30 (above the dialog), the house
// break 200 (above everything, the curtain too).
namespace tr {
class GameObject;
class Transform;
}  // namespace tr

class IncentivePopUp;
class UIGameOver;
class UIRevive;

struct AdTemplates {
  static constexpr int INCENTIVE_CANVAS_ORDER = 30;
  static constexpr int HOUSE_BREAK_CANVAS_ORDER = 200;

  // Once per run, on `services`: the provider named by the build settings
  // (unless one is installed already, as tests do), AdService with the
  // unit id, and the house break on its own inactive canvas. Later calls
  // find them there and build nothing.
  static void BuildVideoService(tr::GameObject& services);
  // "IncentivePopUp" with its inactive "IncentiveCanvas": the dimmed
  // background, the message box ("ButtonAction", "Cancel") and the coin
  // panel ("WatchAd", "Cancel").
  static IncentivePopUp& BuildIncentivePopUp();
  // The revive offer on the game-over page, inactive: the ring, "Revive"
  // and the hidden "Skip".
  static UIRevive& BuildRevivePanel(UIGameOver& page, tr::Transform& root);
  // Makes a coin balance a "PurchasePopUp" button over its whole size.
  static void MakeCoinButton(tr::GameObject& coins);
};
