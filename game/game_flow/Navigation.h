#pragma once
// Scene loading behind a full-screen curtain, and the back action (the
// Escape key, a gamepad's B button and the on-screen back buttons).
//
// The registered component marks its object (made a root if it is not one)
// to survive scene loads; its curtain canvas belongs under that object, so
// the curtain stays opaque across the load and the same component fades it
// out afterwards. A second Navigation stays inert. A load is in progress from LoadScene
// until the curtain has faded out after it; further loads are dropped
// meanwhile, and so is the back action.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace tr {
class Canvas;
class Image;
}  // namespace tr

class Navigation : public tr::Component {
 public:
  // Registered when it wakes unless a live one is.
  static inline tr::Ref<Navigation> Instance;

  // Scene data: the curtain's canvas, whose object is active only while the
  // curtain is shown, and the full-screen curtain image (only its alpha is
  // animated).
  tr::Ref<tr::Canvas> canvas;
  tr::Ref<tr::Image> panel;
  // Seconds of each curtain fade.
  float loadingTime = 0.6f;
  // Fade the curtain out by itself once the load has happened; when false
  // it stays up, and the load counts as in progress, until EndLoad.
  bool autoHideLoadingPanel = true;

  // Loads scene `level`, replacing the current one. With `isToAnimate` the
  // curtain fades in over loadingTime first; the engine loads at the end
  // of the frame in which the fade has finished. Dropped during a load.
  void LoadScene(int level, bool isToAnimate);
  // The back ladder; the first step that applies ends it:
  //   the dialog is open: it closes, and neither of its callbacks runs;
  //   the character shop is on screen: back to the game-over page (when
  //     the shop was opened from there, behind the page loading panel) or
  //     a reload to the menu;
  //   a match is running: GameManager's pause step (nothing visible);
  //   otherwise: the exit dialog, whose YES quits the application.
  void Back();
  // Starts the curtain fade-out now (after a load with
  // autoHideLoadingPanel off).
  void EndLoad();

  [[nodiscard]] bool IsLoading() const noexcept { return isLoading; }

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  tr::Routine ShowCurtainAndLoad(int level);
  tr::Routine HideCurtain();
  void OnSceneLoaded();
  void StartCurtainRoutine(tr::Routine routine);

  bool isLoading = false;
  // A load has been handed to the engine and not reported yet.
  bool loadRequested_ = false;
  tr::RoutineId curtainRoutine_ = 0;
  tr::Event<int>::Token loadedToken_ = 0;
};
