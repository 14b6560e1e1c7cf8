/*
 * Swaps full-size pages one at a time, optionally behind a loading panel. Show starts ShowingUI,
 * which fades the panel in and asks the current page to leave through UIPage::Hide; once the page
 * answers, the old object is destroyed if so requested, and PutPage builds the next one and starts
 * the panel's fade-out. isLoading stays set from the start of ShowingUI until PutPage clears it,
 * so a page has to answer OnUIDisabling before another Show is accepted.
 */
#include "game/game_flow/UI.h"

#include <memory>
#include <utility>

#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/utilities/Actions.h"
#include "game/utilities/InstanceRegistry.h"

namespace {
constexpr float kPanelFadeSeconds = 0.2f;
}

void UIPage::Start() { gameObject().SendMessage("OnUIEnable"); }

void UIPage::Hide(std::function<void(bool)> isFinished) {
  // A page with two answering components, or one that answers twice, must
  // not start a second swap.
  auto answered = std::make_shared<bool>(false);
  // Copies of a std::function copy its captures, so the flag is shared through a pointer; with a
  // plain bool each receiver's copy would count its own answer.
  std::function<void(bool)> once = [answered, isFinished = std::move(isFinished)](bool) {
    if (*answered) return;
    *answered = true;
    if (isFinished) isFinished(true);
  };
  gameObject().SendMessage("OnUIDisabling", once);
}

void UI::Awake() { RegisterInstance(Instance, *this); }

void UI::Start() { InitPages(); }

void UI::InitPages() {
  if (currentActivePage && currentActivePage->GetComponent<UIPage>() == nullptr)
    currentActivePage->AddComponent<UIPage>();
}

bool UI::IsCurrentPage(const tr::Template& page) const {
  return currentActivePage && currentActivePage->name() == page.name;
}

tr::Routine UI::FadeTo(tr::Image& image, float aValue, float duration) {
  return Actions::FadeTo(image, aValue, duration);
}

void UI::Show(const tr::Template& UIPagePrefab, bool isToDestroy, bool isToShowLoadingPanel) {
  if (isLoading) return;
  // A fade-out still running from the previous swap would fight the fade-in
  // and switch the panel off under the new swap.
  if (isToShowLoadingPanel) {
    StopRoutine(hidingPanel_);
    hidingPanel_ = 0;
  }
  StartRoutine(ShowingUI(UIPagePrefab, isToDestroy, isToShowLoadingPanel));
}

// The template is taken by value: the coroutine runs on after Show has returned, when a reference
// to the caller's argument might no longer be valid.
tr::Routine UI::ShowingUI(tr::Template prefab, bool isToDestroy, bool isToShowLoadingPanel) {
  isLoading = true;
  if (isToShowLoadingPanel && iLoadingPanel) {
    iLoadingPanel->gameObject().SetActive(true);
    tr::Routine fadeIn = FadeTo(*iLoadingPanel, 1.0f, kPanelFadeSeconds);
    co_await fadeIn;
  }
  if (!currentActivePage) {
    PutPage(prefab);
  } else {
    tr::Ref<UI> self(this);
    HideCurrentPage(isToDestroy, [self, prefab](bool) {
      // The manager may be gone (a scene load) before a slow page answers.
      if (self) self->PutPage(prefab);
    });
  }
  co_await tr::NextFrame{};
}

void UI::PutPage(const tr::Template& prefab) {
  tr::Transform* parent = UICanvas ? &UICanvas->transform() : &transform();
  // The template's build sets its local scale and rotation under `parent`.
  tr::GameObject& page = tr::Instantiate(prefab, parent);
  tr::RectTransform& rect = tr::EnsureRectTransform(page);
  rect.Stretch();
  page.transform().SetLocalPosition(glm::vec3(0.0f));
  page.AddComponent<UIPage>();
  // IsCurrentPage and HideCurrentPage match pages by name, so the instance must carry exactly its
  // template's name.
  page.SetName(prefab.name);
  if (iLoadingPanel && iLoadingPanel->transform().parent() == parent) iLoadingPanel->transform().SetAsLastSibling();

  currentActivePage = &page;
  // Cleared before the panel has faded out, so a Show during the fade is accepted; that is why
  // Show stops hidingPanel_.
  isLoading = false;
  StopRoutine(hidingPanel_);
  hidingPanel_ = StartRoutine(HideLoadingPanel());
}

void UI::HideCurrentPage(bool isToDestroy, std::function<void(bool)> isHidden) {
  if (!currentActivePage) return;
  // A page that is not listed in `pages` leaves previousActivePage as it was.
  for (const tr::Template& page : pages)
    if (page.name == currentActivePage->name()) {
      previousActivePage = page;
      break;
    }
  UIPage* page = currentActivePage->GetComponent<UIPage>();
  if (page == nullptr) page = &currentActivePage->AddComponent<UIPage>();
  tr::Ref<tr::GameObject> old = currentActivePage;
  // The old page is held by its own reference and destroyed before isHidden runs, since isHidden
  // makes currentActivePage point to the new page.
  page->Hide([old, isToDestroy, isHidden = std::move(isHidden)](bool) {
    if (isToDestroy && old) tr::Destroy(*old);
    if (isHidden) isHidden(true);
  });
}

tr::Routine UI::HideLoadingPanel() {
  if (!iLoadingPanel) co_return;
  tr::Routine fadeOut = FadeTo(*iLoadingPanel, 0.0f, kPanelFadeSeconds);
  co_await fadeOut;
  if (iLoadingPanel) iLoadingPanel->gameObject().SetActive(false);
}
