/*
 * Joins the leaderboard, the achievements, sharing and push messages to the store scene.
 * BuildGameServices makes sure the service components exist, adds the two pages to the page
 * manager, and then listens to the social service's events, which open pages, dialogs or the share
 * toast. The page manager has to be in the scene before that call, or the pages are not added to
 * it. Providers are installed only where none is present, and the components record whether this
 * code installed them.
 */
#include "game/scene/GameServicesTemplates.h"

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/platform/Clipboard.h"
#include "engine/render/RenderSystem.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "game/game_flow/Messages.h"
#include "game/game_flow/PopUp.h"
#include "game/game_flow/UI.h"
#include "game/match/PlayerController.h"
#include "game/match/ScoreManager.h"
#include "game/scene/StoreScene.h"
#include "game/screens/ScreenStyle.h"
#include "game/screens/UIButton.h"
#include "game/screens/UIGameServicesPages.h"
#include "game/screens/UIToast.h"
#include "game/services/HttpGameServices.h"
#include "game/services/NativeActivity.h"
#include "game/services/PushNotification.h"
#include "game/services/Settings.h"
#include "game/services/SocialService.h"
#include "game/utilities/EventLink.h"

using tr::GameObject;
using S = ScreenStyle;
using L = ScreenLayout;

namespace {

constexpr glm::vec2 kList{960.0f, 1240.0f};

// The page's root, backdrop, title, Back button and the list's panel; the
// scrolling rows' parent is returned.
tr::RectTransform& PageFrame(GameObject& root, const char* title, tr::SpriteShape icon, const glm::vec4& face,
                             const glm::vec4& lip) {
  tr::EnsureRectTransform(root).Stretch();
  root.AddComponent<UIButton>();
  tr::Image& backdrop = S::Fill("Backdrop", root.transform()).AddComponent<tr::Image>();
  backdrop.color = Colors::RGBA(20, 24, 56, 215);  // the store behind takes no touches
  const ScreenButton back = S::RoundButton("Back", root.transform(), {{0.0f, 1.0f}, {0.0f, 1.0f}, {40.0f, -40.0f}, {130.0f, 130.0f}},
                                           S::BLUE, S::BLUE_LIP, tr::SpriteShape::Back);
  back.button->onClick.Add([] { UIButton::Back(); });
  // The icon is centred on its badge: the badge starts at 60 and is 150 high, the icon is 100
  // high, so it starts at 60 + 25 = 85.
  S::Disc("Badge", root.transform(), L::Top(60.0f, glm::vec2(150.0f)), face);
  S::Icon("Icon", root.transform(), L::Top(85.0f, glm::vec2(100.0f)), icon, S::WHITE);
  S::OutlinedLabel("Title", root.transform(), L::Top(220.0f, {1000.0f, 150.0f}), title, S::HEADING_SIZE * 1.3f, lip)
      .color = S::GOLD;

  GameObject& panel = S::Element("List", root.transform(), L::Top(520.0f, kList));
  S::Rounded("Panel", panel.transform(), L::Centre({0.0f, 0.0f}, kList), 56.0f, S::GLASS);
  // The view is 60 shorter than the panel, 1180 against 1240, which keeps rows 30 away from the
  // rounded top and bottom. The mask added below cuts off rows that scroll past it.
  GameObject& view = S::Element("View", panel.transform(), L::Centre({0.0f, 0.0f}, {kList.x, kList.y - 60.0f}));
  tr::Image& hit = view.AddComponent<tr::Image>();
  hit.color = glm::vec4(0.0f);  // takes drags for the scroll
  view.AddComponent<tr::RectMask>();
  // The rows' parent starts with no height at the top of the view; the page component receives it
  // as `rows`.
  GameObject& rows = S::Element("Rows", view.transform(), L::Top(0.0f, {kList.x, 0.0f}));
  auto& scroll = view.AddComponent<tr::ScrollRect>();
  scroll.content = rows.GetComponent<tr::RectTransform>();
  scroll.inertia = true;
  return *rows.GetComponent<tr::RectTransform>();
}

void BuildLeaderboard(GameObject& root) {
  tr::RectTransform& rows = PageFrame(root, "LEADERBOARD", tr::SpriteShape::Trophy, S::BLUE, S::BLUE_LIP);
  UILeaderboard& page = root.AddComponent<UILeaderboard>();
  page.rows = &rows;
  // This line fits between the title, which ends at 220 + 150 = 370, and the list, which starts at
  // 520: it takes 385 to 465. The achievements summary uses the same place.
  page.ownRank = &S::Label("OwnRank", root.transform(), L::Top(385.0f, {1000.0f, 80.0f}), "", S::LABEL_SIZE, S::WHITE);
  page.emptyText = &S::Label("Empty", root.transform(), L::Centre({0.0f, -100.0f}, {900.0f, 120.0f}),
                             "PLAY A MATCH TO SET A SCORE", S::BODY_SIZE, Colors::RGBA(255, 255, 255, 170));
}

void BuildAchievements(GameObject& root) {
  tr::RectTransform& rows = PageFrame(root, "ACHIEVEMENTS", tr::SpriteShape::Crown, S::PURPLE, S::PURPLE_LIP);
  UIAchievements& page = root.AddComponent<UIAchievements>();
  page.rows = &rows;
  page.summary = &S::Label("Summary", root.transform(), L::Top(385.0f, {1000.0f, 80.0f}), "", S::LABEL_SIZE, S::WHITE);
}

// Looks only at root objects, which is enough because the page canvas is a root and carries UI
// itself. It doesn't rely on UI::Instance, so it works whether or not UI's hooks have run.
UI* FindPageManager(tr::Scene& scene) {
  for (GameObject* root : scene.roots())
    if (UI* ui = root->GetComponent<UI>()) return ui;
  return nullptr;
}

void OpenNetworkFailure() {
  // Only one button label is given and both handlers are empty, so the answer changes nothing.
  // With no dialog in the scene the failure passes silently.
  if (PopUp* popUp = PopUp::Instance.get())
    popUp->Open("", Messages::there_was_a_problem_connecting_to_network, "", Messages::ok, false, [](bool) {},
                [](bool) {});
}

// Takes a member pointer rather than a template, so the page is read from the manager that is
// current when the event fires. Without a manager nothing is shown.
void ShowPage(const tr::Template UI::*page) {
  if (UI* ui = UI::Instance.get()) ui->Show(ui->*page, true, true);
}

void OpenPermissionDialog() {
  // Both answers go on to share; they differ only in the flag passed, true from the first handler
  // and false from the second.
  if (PopUp* popUp = PopUp::Instance.get())
    popUp->Open("", Messages::need_write_permission, Messages::accept, Messages::share_anyway, false,
                [](bool) { SocialService::Share(true); }, [](bool) { SocialService::Share(false); });
}

bool CaptureFrame(std::vector<std::uint8_t>& rgb, int& width, int& height) {
  // The engine is asked for only if it exists. Without it or a render system the result is false
  // and the caller's buffer and sizes stay untouched.
  tr::RenderSystem* render = tr::Engine::Exists() ? tr::Engine::Get().GetSystem<tr::RenderSystem>() : nullptr;
  return render != nullptr && render->CaptureRGB(rgb, width, height);
}

// The share's message: a card low on the screen, above every page.
UIToast& BuildToast() {
  GameObject& root = tr::CreateUIObject("ShareToast", nullptr);
  root.AddComponent<tr::Canvas>().sortingOrder = TOAST_CANVAS_ORDER;
  root.AddComponent<tr::CanvasScaler>();
  constexpr glm::vec2 kBox{940.0f, 190.0f};
  GameObject& box = S::Element("Box", root.transform(), {{0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 140.0f}, kBox});
  S::Shadow(box.transform(), kBox, 60.0f, 24.0f, {0.0f, -10.0f});
  S::Rounded("Panel", box.transform(), L::Centre({0.0f, 0.0f}, kBox), 60.0f, S::INK);
  S::Label("Title", box.transform(), L::Centre({0.0f, 40.0f}, {880.0f, 60.0f}), "SCREENSHOT SAVED", S::BODY_SIZE,
           S::GOLD);
  tr::Text& file = S::Label("File", box.transform(), L::Centre({0.0f, -34.0f}, {880.0f, 60.0f}), "", S::CAPTION_SIZE,
                            S::WHITE);
  // Only the box is hidden. The root stays active, so the UIToast on it can still run and bring
  // the box back.
  box.SetActive(false);
  UIToast& toast = root.AddComponent<UIToast>();
  toast.box = &box;
  toast.text = &file;
  return toast;
}

void BuildPush(GameObject& services) {
  if (services.GetComponent<PushNotification>() != nullptr) return;
  const GameSettings& settings = GameSettings::Current();
  // Read before the install, because afterwards service() would no longer be null. It later tells
  // the component whether the service was installed here, and so is its own.
  const bool install = PushNotification::service() == nullptr;
  if (install) PushNotification::Install(std::make_unique<DesktopPushService>(settings.apiServer));
  PushNotification::apiServer = settings.apiServer;
  PushNotification& push = services.AddComponent<PushNotification>();
  push.appId = settings.pushApplicationId;
  push.ownsService = install;
}

SocialService& Service(GameObject& services) {
  if (SocialService* existing = services.GetComponent<SocialService>()) return *existing;
  const GameSettings& settings = GameSettings::Current();
  // The local service keeps its data in the folder of the preferences file, so it needs open
  // preferences; the HTTP one doesn't. If neither case holds, the component is still added but no
  // platform is installed and ownsPlatform is false.
  const bool install = SocialService::services() == nullptr &&
                       (settings.gameServices == "http" || tr::Preferences::IsOpen());
  if (install && settings.gameServices == "http")
    SocialService::Install(std::make_unique<HttpGameServices>(settings.apiServer, settings.gameServicesId));
  else if (install)
    SocialService::Install(std::make_unique<LocalGameServices>(tr::Preferences::path().parent_path()));
  SocialService& social = services.AddComponent<SocialService>();
  social.ownsPlatform = install;
  social.leaderboardId = settings.leaderboardId;
  // Ids are matched to thresholds by position: the first id belongs to the first threshold. The
  // settings must list them in the same order and have at least as many.
  for (std::size_t i = 0; i < SocialService::THRESHOLDS.size(); ++i)
    social.ACHIEVEMENT_IDS[SocialService::THRESHOLDS[i]] = settings.achievementIds[i];
  // These are functions rather than values, so the service gets the score and name as they are
  // when it asks, not as they were at build time.
  social.bestScore = [] { return ScoreManager::GetBestScore(); };
  social.matchScore = [] { return ScoreManager::score; };
  social.playerName = [] { return PlayerController::GetSelfPlayerName(); };
  social.capture = CaptureFrame;
  // A bridge that is already installed is kept and ownsBridge isn't set. The desktop bridge needs
  // the preferences' folder, so closed preferences leave the bridge out.
  if (NativeActivity::bridge() == nullptr && tr::Preferences::IsOpen()) {
    NativeActivity::Install(std::make_unique<DesktopPlatformBridge>(
        DesktopPlatformBridge::PicturesFolder(), tr::Preferences::path().parent_path(),
        [](const std::string& text) { tr::Clipboard::SetText(text); }));
    social.ownsBridge = true;
  }
  return social;
}

}  // namespace

tr::Template MakeLeaderboardPage() { return {LEADERBOARD_PAGE, BuildLeaderboard}; }
tr::Template MakeAchievementsPage() { return {ACHIEVEMENTS_PAGE, BuildAchievements}; }

void BuildGameServices(const StoreSceneParts& parts) {
  // Without the services object or the store object nothing is built and no event is listened to.
  if (!parts.services || !parts.store) return;
  SocialService& social = Service(*parts.services);
  BuildPush(*parts.services);
  // Static, so the two templates are made on the first call and the same ones are used after each
  // reload.
  static const tr::Template leaderboard = MakeLeaderboardPage();
  static const tr::Template achievements = MakeAchievementsPage();
  if (UI* ui = FindPageManager(tr::Scene::Current())) {
    ui->leaderboardPrefab = leaderboard;
    ui->achievementsPrefab = achievements;
    // Each page is registered twice: in its own field, which ShowPage reads, and in the manager's
    // list of all pages.
    ui->pages.push_back(leaderboard);
    ui->pages.push_back(achievements);
  }
  GameObject& owner = *parts.store;
  Listen(owner, social, &SocialService::onShowLeaderboard, [] { ShowPage(&UI::leaderboardPrefab); });
  Listen(owner, social, &SocialService::onShowAchievements, [] { ShowPage(&UI::achievementsPrefab); });
  Listen(owner, social, &SocialService::onNetworkFailure, OpenNetworkFailure);
  Listen(owner, social, &SocialService::onPermissionDialog, OpenPermissionDialog);
  // Every load brings a bridge; the first one of the run stays, later ones
  // remove themselves.
  tr::CreateGameObject(NativeActivity::OBJECT_NAME).AddComponent<NativeActivity>();
  const tr::Ref<UIToast> toast(BuildToast());
  // The event brings a path and the toast shows only its last part: "shots/a.png" appears as
  // "a.png". The captured reference is tested first, as the toast may be gone by then.
  Listen(owner, social, &SocialService::onShared, [toast](const std::string& file) {
    if (toast) toast->Show(std::filesystem::path(file).filename().string());
  });
}
