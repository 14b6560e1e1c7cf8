#pragma once
// The menu page, the page the scene starts with: the main buttons, the
// settings button that slides them out for the settings panel, the name
// field, the coin balance and the sound icon. When a match starts, the page
// plays its exit animation ("exit" on the page's Animator, whose clip ends
// with the event "OnExit") before it lets the match display replace it.
//
// The settings part is either the main buttons or the settings panel. A
// slide between them cannot be interrupted: presses of the toggle and the
// instant switches are dropped while one runs.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace tr {
class Animator;
class InputField;
class Text;
}  // namespace tr

class UIMenu : public tr::Component {
 public:
  // Registered when it wakes unless a live one is.
  static inline tr::Ref<UIMenu> Instance;

  // Scene data. menuButtons and settingsMoreButton share a parent and
  // slide along its local x: 0 is their place on screen, +-600 outside it.
  tr::Ref<tr::GameObject> menuButtons;         // the group of main buttons
  tr::Ref<tr::GameObject> settingsButton;      // the button that opens the settings panel
  tr::Ref<tr::GameObject> settingsMoreButton;  // the settings panel
  tr::Ref<tr::InputField> inputField;          // the player's name
  // One line at the bottom, shown only while the profile store cannot keep
  // the player's progress: "Progress can't be saved: <reason>".
  tr::Ref<tr::Text> storageNotice;
  // The gift button that opens the free-gift panel: shown while the free
  // gift is due (see IsFreeGiftDue).
  tr::Ref<tr::GameObject> freeGiftButton;

  // Seconds of each leg of the settings slide.
  static constexpr float SLIDE_SECONDS = 0.3f;

  // Page contract. With a revive taken it answers at once; when a match is
  // starting (GlobalData::isToMove) it plays the exit animation and
  // answers when the animation calls OnExit; otherwise at once.
  void OnUIDisabling(std::function<void(bool)> isFinished);
  // End of the exit animation: the match runs from now on
  // (GlobalData::isInGamePlay), and the page lets itself be replaced.
  void OnExit();
  // The settings slide: opens the settings panel when the main buttons are
  // up, closes it otherwise. Ignored while a slide runs.
  void ToggleSettingsButton();
  // Instant switches. Open: the settings panel in the main buttons' place,
  // the settings button hidden. Close: the main buttons and the settings
  // button back, the panel hidden. Ignored while a slide runs.
  void OpenSettingsButton();
  void CloseSettingsButton();
  // Animator triggers "Home" (the home section comes in) and
  // "HideHomeSection" (it goes out).
  void ShowHome();
  void HideHome();
  // Reloads the scene behind the curtain.
  void Back();
  // Shows the gift button exactly while the free gift is due. Runs when
  // the menu starts and when the free-gift panel closes.
  void UpdateFreeGiftButton();
  // The offer schedule's rule for the free gift: six hours since it was
  // last taken, or never taken at all. False without the schedule.
  [[nodiscard]] static bool IsFreeGiftDue();

  [[nodiscard]] bool isSliding() const noexcept { return isTogglingSettingsButton; }
  // The notice for a store problem (see tr::Preferences::problem), cut to
  // what one line on the menu holds; "" when there is none.
  [[nodiscard]] static std::string StorageNoticeText(const std::string& problem);

 protected:
  void Awake() override;
  void Start() override;

 private:
  tr::Routine StartToggleSettingsButton();
  void SetX(tr::GameObject& g, float x);

  bool isTogglingSettingsButton = false;
  tr::Ref<tr::Animator> anim;
  std::function<void(bool)> isFinished;
};
