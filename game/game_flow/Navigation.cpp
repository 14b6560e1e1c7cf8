#include "game/game_flow/Navigation.h"

#include "game/game_flow/GameManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/state/GlobalData.h"
#include "game/game_flow/UI.h"
#include "game/game_flow/Messages.h"
#include "game/game_flow/IncentivePopUp.h"
#include "game/game_flow/PopUp.h"
#include "game/services/AdService.h"
#include "game/utilities/Actions.h"
#include "game/utilities/InstanceRegistry.h"

void Navigation::Awake() {
  if (!RegisterInstance(Instance, *this)) return;
  // The curtain must stay up across the load, and this component must be
  // there afterwards to lift it.
  tr::DontDestroyOnLoad(gameObject());
  loadedToken_ = gameObject().scene().sceneLoaded.Add([this](int) { OnSceneLoaded(); });
  if (canvas) canvas->gameObject().SetActive(false);
}

void Navigation::OnDestroy() {
  if (loadedToken_ != 0) gameObject().scene().sceneLoaded.Remove(loadedToken_);
}

void Navigation::Update() {
  // A video on screen takes the back key itself.
  if (Instance != this || AdService::IsVideoOnScreen()) return;
  if (tr::Input::GetKeyDown("Escape") || tr::Input::GetPadButtonDown(tr::PadButton::B)) Back();
}

void Navigation::StartCurtainRoutine(tr::Routine routine) {
  StopRoutine(curtainRoutine_);
  curtainRoutine_ = StartRoutine(std::move(routine));
}

void Navigation::LoadScene(int level, bool isToAnimate) {
  if (isLoading) return;
  isLoading = true;
  if (isToAnimate) {
    StartCurtainRoutine(ShowCurtainAndLoad(level));
    return;
  }
  loadRequested_ = gameObject().scene().LoadScene(level);
  if (!loadRequested_) isLoading = false;
}

tr::Routine Navigation::ShowCurtainAndLoad(int level) {
  if (panel) panel->color.a = 0.0f;
  if (canvas) canvas->gameObject().SetActive(true);
  if (panel) {
    tr::Routine fadeIn = Actions::FadeTo(*panel, 1.0f, loadingTime);
    co_await fadeIn;
  }
  loadRequested_ = gameObject().scene().LoadScene(level);
  // An index the engine does not know: nothing will load, so lift the
  // curtain again rather than leave it up for good.
  if (!loadRequested_) StartCurtainRoutine(HideCurtain());
}

void Navigation::OnSceneLoaded() {
  // Only a load this component asked for; the start-up load has no curtain.
  if (!loadRequested_) return;
  loadRequested_ = false;
  if (autoHideLoadingPanel) StartCurtainRoutine(HideCurtain());
}

void Navigation::EndLoad() {
  // Only once the load has happened: during the fade-in or before the
  // engine has loaded, lifting the curtain would uncover the old scene.
  if (!isLoading || loadRequested_ || gameObject().scene().routines().IsRunning(curtainRoutine_)) return;
  StartCurtainRoutine(HideCurtain());
}

tr::Routine Navigation::HideCurtain() {
  if (panel) {
    tr::Routine fadeOut = Actions::FadeTo(*panel, 0.0f, loadingTime);
    co_await fadeOut;
  }
  if (canvas) canvas->gameObject().SetActive(false);
  isLoading = false;
}

void Navigation::Back() {
  if (isLoading) return;
  if (PopUp::Instance && PopUp::Instance->IsOpen()) {
    PopUp::Instance->Close(nullptr);
    return;
  }
  if (IncentivePopUp::Instance && IncentivePopUp::Instance->IsOpen()) {
    IncentivePopUp::Instance->StartToClose([](bool) {}, false);
    return;
  }
  if (UI::Instance && (UI::Instance->IsCurrentPage(UI::Instance->purchasePrefab) ||
                       UI::Instance->IsCurrentPage(UI::Instance->leaderboardPrefab) ||
                       UI::Instance->IsCurrentPage(UI::Instance->achievementsPrefab))) {
    UI& ui = *UI::Instance;
    if (!ui.previousActivePage.name.empty() && ui.previousActivePage.name == ui.gameOverPrefab.name)
      ui.Show(ui.gameOverPrefab, true, true);
    else
      LoadScene(0, true);
    return;
  }
  // A running match ignores the back key: GameManager's pause step does
  // nothing.
  if (GlobalData::isInGamePlay) {
    GameManager::DoPause();
    return;
  }
  if (PopUp::Instance)
    PopUp::Instance->Open("", Messages::are_you_sure_you_want_to_exit, Messages::yes, Messages::no, false,
                          [](bool) { tr::Application::Quit(); }, [](bool) {});
}
