#pragma once
// The screen page manager. Exactly one full-screen page is on screen, as a
// child of the page canvas; a swap asks that page to leave (it may play an
// exit animation first), destroys it and creates the next page from its
// template, optionally behind a loading panel that fades in before the old
// page leaves and out after the new one is in place. A swap requested while
// one is running is dropped, not queued.
//
// Page contract: every page object carries a component that handles the
// message "OnUIDisabling", whose argument is a std::function<void(bool)>
// (OnMessage<std::function<void(bool)>>; a handler of another type is
// reported, not called), and calls it with true once, when the page is ready
// to be removed. Until a page answers, its swap stays open and every further
// Show is dropped. Pages are told "OnUIEnable" (no argument)
// before their first Update. Pages are compared by object name: an
// instance carries exactly its template's name.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"

namespace tr {
class Canvas;
class Image;
}  // namespace tr

// The page's side of the protocol; the manager puts one on every page.
class UIPage : public tr::Component {
 public:
  // Sends "OnUIDisabling" with a callback to every component of the page
  // object. However many of them answer, `isFinished` runs once, with true.
  void Hide(std::function<void(bool)> isFinished);

 protected:
  // Sends "OnUIEnable" to every component of the page object.
  void Start() override;
};

class UI : public tr::Component {
 public:
  // Registered when it wakes unless a live one is.
  static inline tr::Ref<UI> Instance;

  // Scene data. Page instances are parented under the canvas's object.
  tr::Ref<tr::Canvas> UICanvas;
  // A full-screen image whose object is inactive while unused; only its
  // alpha is animated. It is kept drawn above the pages.
  tr::Ref<tr::Image> iLoadingPanel;
  tr::Template menuPrefab, gamePlayPrefab, gameOverPrefab, purchasePrefab;
  // The game services' pages; the back action leaves them as it leaves the shop.
  tr::Template leaderboardPrefab, achievementsPrefab;
  // The templates of every page that can be on screen, to name the page
  // that was left.
  std::vector<tr::Template> pages;

  // Read only. The template of the page hidden most recently (empty until
  // the first swap), the page on screen (the scene places the menu page
  // here), and whether a swap is running (from Show until the new page
  // exists; the panel's fade-out comes after).
  tr::Template previousActivePage;
  tr::Ref<tr::GameObject> currentActivePage;
  bool isLoading = false;

  // Swaps to a new instance of `UIPagePrefab`; `isToDestroy`: the old page
  // is destroyed (end of frame), else it stays beneath the new one;
  // `isToShowLoadingPanel`: the panel fades in for 0.2 s first. Without the
  // panel and with a page that answers at once, the whole swap happens in
  // this call. With no page on screen the new page comes without waiting.
  // Dropped while isLoading.
  void Show(const tr::Template& UIPagePrefab, bool isToDestroy, bool isToShowLoadingPanel);
  // Asks the page on screen to leave, records its template in
  // previousActivePage and, once it has answered, destroys it if
  // `isToDestroy` and calls isHidden(true). Nothing (and no call) when no
  // page is on screen.
  void HideCurrentPage(bool isToDestroy, std::function<void(bool)> isHidden);
  // The page on screen is an instance of `page` (compared by name).
  [[nodiscard]] bool IsCurrentPage(const tr::Template& page) const;

  // The image's alpha to `aValue` in `duration` seconds (Actions::FadeTo).
  static tr::Routine FadeTo(tr::Image& image, float aValue, float duration);
  // Fades the loading panel out in 0.2 s, then deactivates its object.
  tr::Routine HideLoadingPanel();
  // Gives the page placed in the scene its UIPage.
  void InitPages();

 protected:
  void Awake() override;
  void Start() override;

 private:
  tr::Routine ShowingUI(tr::Template prefab, bool isToDestroy, bool isToShowLoadingPanel);
  // Creates the page, makes it current, ends the swap, starts the fade-out.
  void PutPage(const tr::Template& prefab);

  tr::RoutineId hidingPanel_ = 0;
};
