#include "game/scene/MatchTemplates.h"
#include "game/scene/PageTemplates.h"

#include <functional>
#include <string>
#include <tuple>
#include <utility>

#include <glm/vec3.hpp>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/render/ModelPreview.h"
#include "engine/ui/ModelImage.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/economy/PurchaseManager.h"
#include "game/economy/ScrollSnapLayoutGroup.h"
#include "game/economy/StoreManager.h"
#include "game/game_flow/UI.h"
#include "game/match/FeedbackViews.h"
#include "game/match/IOLeaderboardService.h"
#include "game/match/PlayerController.h"
#include "game/match/PlayerScoreInfoView.h"
#include "game/screens/GiftPanel.h"
#include "game/screens/ScreenStyle.h"
#include "game/screens/UICharacterGift.h"
#include "game/screens/UIFreeGift.h"
#include "game/screens/UIButton.h"
#include "game/screens/UIGameInfo.h"
#include "game/screens/UIGameOver.h"
#include "game/screens/UIGameOverScore.h"
#include "game/screens/UIGamePlay.h"
#include "game/match/GameController.h"
#include "game/scene/AdTemplates.h"
#include "game/scene/GiftTemplates.h"
#include "game/scene/StoreLooks.h"
#include "game/scene/StoreShop.h"
#include "game/scene/StoreWiring.h"
#include "game/screens/UIGamePlayCurrency.h"
#include "game/screens/UIMenu.h"
#include "game/screens/UIMessage.h"
#include "game/screens/UIPurchase.h"
#include "game/screens/UIScore.h"
#include "game/screens/UISound.h"

using tr::GameObject;
using tr::Image;
using tr::Ref;
using tr::SpriteShape;
using tr::Text;
using tr::TextAnchor;
using S = ScreenStyle;
using L = ScreenLayout;

namespace {

// --- shared pieces -----------------------------------------------------------

constexpr glm::vec2 kTopLeft{0.0f, 1.0f};
constexpr glm::vec2 kTopRight{1.0f, 1.0f};
constexpr glm::vec2 kBottom{0.5f, 0.0f};
constexpr float kMargin = 40.0f;  // from the screen's edges

// The page's root: stretched over the page canvas, with the page's UIButton.
void PageRoot(GameObject& root) {
  tr::EnsureRectTransform(root).Stretch();
  root.AddComponent<UIButton>();
}

// A full-screen tint over the store behind the page.
Image& Backdrop(tr::Transform& parent, const glm::vec4& color) {
  GameObject& obj = S::Fill("Backdrop", parent);
  Image& image = obj.AddComponent<Image>();
  image.color = color;
  image.raycastTarget = false;
  return image;
}

void OnClick(const ScreenButton& b, std::function<void()> action) { b.button->onClick.Add(std::move(action)); }

// A coin: a gold disc with the coin mark stamped in a darker gold.
GameObject& CoinIcon(tr::Transform& parent, const L& at) {
  GameObject& coin = S::Element("Coin", parent, at);
  Image& disc = coin.AddComponent<Image>();
  disc.sprite = tr::Sprite::Circle();
  disc.color = S::GOLD;
  disc.raycastTarget = false;
  S::Icon("Mark", coin.transform(), L::Centre({0.0f, 0.0f}, at.size * 0.84f), SpriteShape::Coin, S::GOLD_DARK);
  return coin;
}

// The coin balance: a coin left of a right-aligned number on a dark pill
// that grows with the number. `anchor` and `position` place the number's
// right end in the parent.
UIGamePlayCurrency& CoinCounter(tr::Transform& parent, glm::vec2 anchor, glm::vec2 position) {
  constexpr float kFont = 64.0f;
  constexpr float kHeight = 104.0f;
  constexpr float kCoin = 80.0f;
  constexpr float kRightPad = 34.0f;
  GameObject& counter = S::Element("Coins", parent, {anchor, {1.0f, 0.5f}, position, {10.0f, kHeight}});
  Image& pill = S::Rounded("Backdrop", counter.transform(),
                           {{1.0f, 0.5f}, {1.0f, 0.5f}, {kRightPad, 0.0f}, {220.0f, kHeight}}, kHeight * 0.5f,
                           S::GLASS);
  Text& number = S::Label("Number", counter.transform(), {{1.0f, 0.5f}, {1.0f, 0.5f}, {0.0f, 0.0f}, {560.0f, kHeight}},
                          "0", kFont, S::WHITE, TextAnchor::MiddleRight);
  number.effect = tr::TextEffect::Shadow;
  number.effectColor = glm::vec4(0.0f, 0.0f, 0.0f, 0.45f);
  number.effectDistance = {3.0f, -4.0f};
  GameObject& coin = CoinIcon(counter.transform(), L::Centre({-90.0f, 0.0f}, glm::vec2(kCoin)));

  auto& place = counter.AddComponent<UIScore>();
  place.icon = &coin.transform();
  place.text = &number;
  place.textSize = kFont * 0.7f;  // the bold face's digits are 0.7 em wide
  place.xOffset = 12.0f;
  place.background = &pill.rectTransform();
  place.backgroundPadding = kRightPad + kCoin * 0.5f + 14.0f;
  auto& display = counter.AddComponent<UIGamePlayCurrency>();
  display.currencyText = &number;
  counter.AddComponent<UIRubyParent>();  // the coins a gift panel hides
  return display;
}

// A heading in white with a thick outline.
Text& Heading(tr::Transform& parent, const std::string& name, float top, const std::string& text, float size,
              const glm::vec4& outline) {
  return S::OutlinedLabel(name, parent, L::Top(top, {1000.0f, size * 1.3f}), text, size, outline);
}

// --- menu ----------------------------------------------------------------------

// The exit animation and the home section's comings and goings. Curves
// move groups that are centred on the page, so their resting place is 0.
tr::ControllerPtr MenuAnimator() {
  using tr::CurveProperty;
  using tr::Interpolation;
  const tr::AnimationClipPtr exit = tr::AnimationClip::Builder("MenuExit")
                               .Curve("", CurveProperty::Alpha, {{0.0f, 1.0f}, {0.2f, 1.0f}, {0.5f, 0.0f}})
                               .Curve("Content/Top", CurveProperty::PositionY, {{0.0f, 0.0f}, {0.4f, 260.0f}},
                                      Interpolation::Smooth)
                               .Curve("Content/Gift", CurveProperty::PositionY, {{0.0f, 0.0f}, {0.4f, 260.0f}},
                                      Interpolation::Smooth)
                               .Curve("Content/Title", CurveProperty::PositionY,
                                      {{0.0f, 0.0f}, {0.12f, -30.0f}, {0.5f, 520.0f}}, Interpolation::Smooth)
                               .Curve("Content/Home", CurveProperty::PositionY,
                                      {{0.0f, 0.0f}, {0.12f, 40.0f}, {0.5f, -1100.0f}}, Interpolation::Smooth)
                               .Event(0.5f, "OnExit")
                               .Build();
  const tr::AnimationClipPtr hide = tr::AnimationClip::Builder("HideHomeSection")
                               .Curve("Content/Title", CurveProperty::PositionY, {{0.0f, 0.0f}, {0.4f, 760.0f}},
                                      Interpolation::Smooth)
                               .Curve("Content/Home", CurveProperty::PositionY, {{0.0f, 0.0f}, {0.4f, -1400.0f}},
                                      Interpolation::Smooth)
                               .Curve("Content/ShowHome", CurveProperty::PositionY,
                                      {{0.0f, -1400.0f}, {0.25f, -1400.0f}, {0.45f, -740.0f}}, Interpolation::Smooth)
                               .Build();
  const tr::AnimationClipPtr home = tr::AnimationClip::Builder("Home")
                               .Curve("Content/ShowHome", CurveProperty::PositionY, {{0.0f, -740.0f}, {0.2f, -1400.0f}},
                                      Interpolation::Smooth)
                               .Curve("Content/Title", CurveProperty::PositionY, {{0.0f, 760.0f}, {0.45f, 0.0f}},
                                      Interpolation::Smooth)
                               .Curve("Content/Home", CurveProperty::PositionY,
                                      {{0.0f, -1400.0f}, {0.35f, 30.0f}, {0.45f, 0.0f}}, Interpolation::Smooth)
                               .Build();
  return tr::AnimatorController::Builder()
      .Trigger("exit")
      .Trigger("Home")
      .Trigger("HideHomeSection")
      .State("Idle", nullptr)
      .State("Exit", exit)
      .State("HideHome", hide)
      .State("Home", home)
      .AnyState("Exit")
      .When("exit")
      .AnyState("HideHome")
      .When("HideHomeSection")
      .AnyState("Home")
      .When("Home")
      .Build();
}

// The title: the trolley badge over "TROLLEY RUSH". Tapping it takes the
// home section out, so the store can be looked at.
void MenuTitle(tr::Transform& title, const Ref<UIMenu>& menu) {
  GameObject& area = S::Element("HideHome", title, L::Top(150.0f, {940.0f, 520.0f}));
  Image& hit = area.AddComponent<Image>();
  hit.color = glm::vec4(0.0f);  // invisible, but takes the tap
  tr::Button& button = area.AddComponent<tr::Button>();
  button.targetGraphic = &hit;
  button.pressedScale = 0.97f;
  button.onClick.Add([menu] {
    if (menu) menu->HideHome();
  });

  GameObject& badge = S::Element("Badge", area.transform(), L::Top(0.0f, {210.0f, 210.0f}));
  S::Shadow(badge.transform(), glm::vec2(190.0f), 95.0f, 24.0f, {0.0f, -12.0f});
  for (auto [name, size, color] : {std::tuple{"Rim", 210.0f, S::INK}, std::tuple{"Disc", 180.0f, S::ORANGE}}) {
    Image& disc = S::Element(name, badge.transform(), L::Centre({0.0f, 0.0f}, glm::vec2(size))).AddComponent<Image>();
    disc.sprite = tr::Sprite::Circle();
    disc.color = color;
    disc.raycastTarget = false;
  }
  S::Icon("Cart", badge.transform(), L::Centre({-4.0f, -4.0f}, glm::vec2(120.0f)), SpriteShape::Cart, S::WHITE);

  S::OutlinedLabel("Trolley", area.transform(), L::Top(205.0f, {1000.0f, 190.0f}), "TROLLEY", S::TITLE_SIZE, S::INK);
  Text& rush = S::OutlinedLabel("Rush", area.transform(), L::Top(360.0f, {1000.0f, 190.0f}), "RUSH",
                                S::TITLE_SIZE * 1.05f, S::INK);
  rush.color = S::GOLD;
}

// The name field with its caption and the check button that stores it.
tr::InputField& NameField(tr::Transform& home) {
  GameObject& block = S::Element("Name", home, L::Centre({0.0f, 120.0f}, {800.0f, 200.0f}));
  S::OutlinedLabel("Caption", block.transform(), L::Top(0.0f, {800.0f, 56.0f}), "YOUR NAME", S::BODY_SIZE, S::INK);

  constexpr glm::vec2 kField{640.0f, 120.0f};
  GameObject& fieldObj = S::Element("NameField", block.transform(), {{0.5f, 0.0f}, {0.5f, 0.0f}, {-70.0f, 0.0f}, kField});
  S::Shadow(fieldObj.transform(), kField, 60.0f, 20.0f, {0.0f, -8.0f});
  S::Rounded("Edge", fieldObj.transform(), L::Centre({0.0f, 0.0f}, kField + glm::vec2(12.0f)), 66.0f, S::INK);
  Image& face = S::Rounded("Face", fieldObj.transform(), L::Centre({0.0f, 0.0f}, kField), 60.0f, S::CARD);
  face.raycastTarget = true;  // the field takes the tap through its face
  Text& text = S::Label("Text", fieldObj.transform(), L::Centre({0.0f, 0.0f}, kField - glm::vec2(60.0f, 0.0f)), "",
                        50.0f, S::INK);
  text.bestFit = true;
  text.minFontSize = 28.0f;
  Text& hint = S::Label("Placeholder", fieldObj.transform(), L::Centre({0.0f, 0.0f}, kField - glm::vec2(60.0f, 0.0f)),
                        "TAP TO TYPE", 40.0f, Colors::RGBA(42, 50, 92, 110));
  auto& field = fieldObj.AddComponent<tr::InputField>();
  field.textComponent = &text;
  field.placeholder = &hint;
  field.characterLimit = PlayerController::MAX_NAME_LENGTH;
  // So scripts can `click NameField` to focus it; the field takes the click.
  tr::Button& focus = fieldObj.AddComponent<tr::Button>();
  focus.targetGraphic = &face;
  focus.pressedScale = 1.0f;
  const Ref<tr::InputField> ref(field);
  field.onEndEdit.Add([ref](const std::string&) {
    if (ref) UIButton::SetName(*ref);
  });

  const ScreenButton check = S::RoundButton("SetName", block.transform(), {{0.5f, 0.0f}, {0.5f, 0.0f}, {340.0f, -7.0f}, {120.0f, 120.0f}},
                                            S::GREEN, S::GREEN_LIP, SpriteShape::Check);
  OnClick(check, [ref] {
    if (!ref) return;
    if (ref->isFocused())
      ref->DeactivateInputField();  // ends the edit, which stores the name
    else
      UIButton::SetName(*ref);
  });
  return field;
}

// One round, captioned button of a row.
struct RoundButtonDef {
  const char* name;
  SpriteShape icon;
  glm::vec4 face, lip;
  const char* caption;
  void (*action)();
};

// A row of round buttons centred on x = 0 at height `y`, `spacing` apart;
// `after` may adjust each button once it is built.
template <std::size_t N, class After>
void RoundButtonRow(tr::Transform& parent, const RoundButtonDef (&row)[N], float spacing, float y, float size,
                    After after) {
  for (std::size_t i = 0; i < N; ++i) {
    const RoundButtonDef& r = row[i];
    const float x = (static_cast<float>(i) - static_cast<float>(N - 1) * 0.5f) * spacing;
    const ScreenButton b =
        S::RoundButton(r.name, parent, L::Centre({x, y}, glm::vec2(size)), r.face, r.lip, r.icon, r.caption);
    OnClick(b, r.action);
    after(r, b);
  }
}

// The main buttons: Play and the row of round buttons.
GameObject& MainButtons(tr::Transform& rail) {
  GameObject& group = S::Fill("MenuButtons", rail);
  group.transform().SetLocalScale({0.5f, 0.5f, 1.0f});
  OnClick(S::PillButton("Play", group.transform(), L::Centre({0.0f, 215.0f}, {640.0f, 210.0f}), S::GREEN, S::GREEN_LIP,
                        "PLAY", SpriteShape::Play),
          [] { UIButton::Play(); });
  const RoundButtonDef row[] = {
      {"Purchase", SpriteShape::Cart, S::ORANGE, S::ORANGE_LIP, "SHOP", &UIButton::Purchase},
      {"Leaderboard", SpriteShape::Trophy, S::BLUE, S::BLUE_LIP, "RANKS", &UIButton::Leaderboard},
      {"Achievements", SpriteShape::Crown, S::PURPLE, S::PURPLE_LIP, "AWARDS", &UIButton::Achievements},
      {"Share", SpriteShape::Back, S::RED, S::RED_LIP, "SHARE", &UIButton::Share},
  };
  RoundButtonRow(group.transform(), row, 230.0f, -90.0f, 170.0f, [](const RoundButtonDef& r, const ScreenButton& b) {
    // The arrow points up and out: "send this".
    if (r.icon == SpriteShape::Back) b.icon->transform().SetLocalEulerAngles({0.0f, 0.0f, -135.0f});
  });
  return group;
}

// The settings panel: sound, rate, like, more, and a close button. The
// sound icon is handed to `sound`, which sits on the always active page so
// the icon follows the setting while the panel is hidden too.
GameObject& SettingsPanel(tr::Transform& rail, UISound& sound) {
  GameObject& group = S::Fill("SettingsPanel", rail);
  group.transform().SetLocalScale({0.5f, 0.5f, 1.0f});
  constexpr glm::vec2 kCard{900.0f, 480.0f};
  GameObject& card = S::Card("Card", group.transform(), L::Centre({0.0f, 60.0f}, kCard), 64.0f, S::CARD, S::INK, 10.0f);
  S::Label("Title", card.transform(), L::Top(36.0f, {700.0f, 100.0f}), "SETTINGS", S::HEADING_SIZE, S::INK);
  OnClick(S::RoundButton("CloseSettingsButton", card.transform(), {kTopRight, {0.5f, 0.5f}, {-30.0f, -30.0f}, {110.0f, 110.0f}},
                         S::RED, S::RED_LIP, SpriteShape::Close),
          [] { UIButton::CloseSettingsButton(); });

  const RoundButtonDef row[] = {
      {"ToggleSound", SpriteShape::SpeakerOn, S::BLUE, S::BLUE_LIP, "SOUND", &UIButton::ToggleSound},
      {"Rate", SpriteShape::Star, S::ORANGE, S::ORANGE_LIP, "RATE", &UIButton::Rate},
      {"Like", SpriteShape::Check, S::PURPLE, S::PURPLE_LIP, "LIKE", &UIButton::Like},
      {"More", SpriteShape::Plus, S::GREEN, S::GREEN_LIP, "MORE", &UIButton::More},
  };
  RoundButtonRow(card.transform(), row, 200.0f, -10.0f, 150.0f, [&sound](const RoundButtonDef& r, const ScreenButton& b) {
    if (r.icon == SpriteShape::SpeakerOn) sound.soundImage = b.icon;
  });
  group.transform().SetLocalPosition({-600.0f, 0.0f, 0.0f});
  group.SetActive(false);
  return group;
}

void BuildMenu(GameObject& root) {
  PageRoot(root);
  root.AddComponent<tr::CanvasGroup>();
  Backdrop(root.transform(), Colors::RGBA(20, 24, 56, 70));
  UIMenu& menu = root.AddComponent<UIMenu>();
  UISound& sound = root.AddComponent<UISound>();
  const Ref<UIMenu> self(menu);

  GameObject& content = S::Fill("Content", root.transform());
  GameObject& top = S::Fill("Top", content.transform());
  const ScreenButton gear = S::RoundButton("Settings", top.transform(), {kTopLeft, {0.0f, 1.0f}, {kMargin, -kMargin}, {130.0f, 130.0f}},
                                           S::INK, S::NIGHT, SpriteShape::Gear);
  OnClick(gear, [self] {
    if (self) self->ToggleSettingsButton();
  });
  AdTemplates::MakeCoinButton(CoinCounter(top.transform(), kTopRight, {-kMargin - 34.0f, -kMargin - 60.0f}).gameObject());

  GameObject& title = S::Fill("Title", content.transform());
  MenuTitle(title.transform(), self);

  GameObject& home = S::Fill("Home", content.transform());
  menu.inputField = &NameField(home.transform());
  menu.storageNotice = &S::OutlinedLabel("StorageNotice", content.transform(),
                                        {{0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 70.0f}, {1040.0f, 56.0f}}, "",
                                        S::CAPTION_SIZE * 0.8f, S::INK);
  // The main buttons and the settings panel slide along a rail drawn at
  // twice their scale, so +-600 of their own units is well off the screen;
  // the viewport clips them to the middle column on wide windows.
  GameObject& viewport = S::Element("Viewport", home.transform(), L::Centre({0.0f, -370.0f}, {1080.0f, 800.0f}));
  viewport.AddComponent<tr::RectMask>();
  GameObject& rail = S::Fill("Rail", viewport.transform());
  rail.transform().SetLocalScale({2.0f, 2.0f, 1.0f});
  menu.menuButtons = &MainButtons(rail.transform());
  menu.settingsMoreButton = &SettingsPanel(rail.transform(), sound);
  menu.settingsButton = gear.root;

  OnClick(S::RoundButton("ShowHome", content.transform(), L::Centre({0.0f, -1400.0f}, glm::vec2(170.0f)), S::BLUE,
                         S::BLUE_LIP, SpriteShape::Home, "MENU"),
          [] { UIButton::ShowHome(); });

  // The free gift, under the coins while it is due, and its panel over
  // the whole page.
  UIFreeGift& gift = BuildFreeGiftPanel(root.transform(), [self] {
    if (self) self->UpdateFreeGiftButton();
  });
  const Ref<UIFreeGift> giftRef(gift);
  // Over the title's tap area, so it takes its own taps.
  GameObject& giftGroup = S::Fill("Gift", content.transform());
  const ScreenButton giftButton = S::RoundButton("OpenFreeGiftPanel", giftGroup.transform(),
                                                 {kTopRight, {1.0f, 1.0f}, {-kMargin - 10.0f, -kMargin - 130.0f}, {140.0f, 140.0f}},
                                                 S::PURPLE, S::PURPLE_LIP, SpriteShape::Gift, "GIFT");
  OnClick(giftButton, [giftRef] {
    UIButton::OpenFreeGiftPanel();
    if (giftRef) giftRef->gameObject().SetActive(true);
  });
  giftButton.root->SetActive(false);
  menu.freeGiftButton = giftButton.root;

  root.AddComponent<tr::Animator>(MenuAnimator());
}

// --- match display ---------------------------------------------------------------

void BuildGamePlay(GameObject& root) {
  PageRoot(root);
  UIGamePlay& page = root.AddComponent<UIGamePlay>();
  const Ref<UIGamePlay> self(page);

  GameObject& board = tr::Instantiate(MakeLeaderboardBoard(), &root.transform());
  board.GetComponent<tr::RectTransform>()->SetAnchoredPosition({30.0f, -24.0f});
  page.IoLeaderboard = board.GetComponent<IOLeaderboardService>();

  // The clock in a dark pill at the top right, the coins under it.
  constexpr glm::vec2 kClock{250.0f, 112.0f};
  Image& clock = S::Rounded("Clock", root.transform(), {kTopRight, {1.0f, 1.0f}, {-30.0f, -24.0f}, kClock}, 56.0f, S::GLASS);
  Text& time = S::Label("Time", clock.transform(), L::Centre({0.0f, 0.0f}, kClock), "2:00", 76.0f, S::WHITE);
  time.effect = tr::TextEffect::Shadow;
  time.effectColor = glm::vec4(0.0f, 0.0f, 0.0f, 0.5f);
  time.effectDistance = {3.0f, -4.0f};
  page.time = &time;
  AdTemplates::MakeCoinButton(CoinCounter(root.transform(), kTopRight, {-64.0f, -212.0f}).gameObject());
  OnClick(S::RoundButton("GoToGameOver", root.transform(), {kTopRight, {1.0f, 1.0f}, {-300.0f, -24.0f}, {112.0f, 112.0f}},
                         S::RED, S::RED_LIP, SpriteShape::Close),
          [self] {
            if (self) self->GoToGameOver();
          });

  // How to play, above the joystick, until it is closed.
  constexpr glm::vec2 kHint{740.0f, 150.0f};
  GameObject& hint = S::Element("GameInfo", root.transform(), {kBottom, {0.5f, 0.5f}, {0.0f, 610.0f}, kHint});
  S::Rounded("Panel", hint.transform(), L::Centre({0.0f, 0.0f}, kHint), 60.0f, S::GLASS);
  S::Label("Drive", hint.transform(), L::Centre({-58.0f, 28.0f}, {560.0f, 50.0f}), "HOLD TO DRIVE", 40.0f, S::WHITE);
  S::Label("Steer", hint.transform(), L::Centre({-58.0f, -28.0f}, {560.0f, 50.0f}), "DRAG TO STEER", 36.0f,
           Colors::RGBA(255, 255, 255, 200));
  UIGameInfo& info = hint.AddComponent<UIGameInfo>();
  const Ref<UIGameInfo> infoRef(info);
  OnClick(S::RoundButton("Hide", hint.transform(), {{1.0f, 0.5f}, {1.0f, 0.5f}, {-22.0f, 0.0f}, {96.0f, 96.0f}}, S::INK,
                         S::NIGHT, SpriteShape::Close),
          [infoRef] {
            if (infoRef) infoRef->Hide();
          });

  // The full-trolley message, in the same place, over the hint.
  UIMessage& messages = S::Fill("Messages", root.transform()).AddComponent<UIMessage>();
  constexpr glm::vec2 kWarning{900.0f, 150.0f};
  GameObject& warning =
      S::Element("FullTrolley", messages.transform(), {kBottom, {0.5f, 0.5f}, {0.0f, 610.0f}, kWarning});
  S::Shadow(warning.transform(), kWarning, 60.0f, 24.0f, {0.0f, -10.0f});
  S::Rounded("Panel", warning.transform(), L::Centre({0.0f, 0.0f}, kWarning), 60.0f, S::RED);
  S::Icon("Cart", warning.transform(), L::Centre({-350.0f, 0.0f}, glm::vec2(96.0f)), SpriteShape::Cart, S::WHITE);
  S::OutlinedLabel("Title", warning.transform(), L::Centre({50.0f, 26.0f}, {700.0f, 60.0f}), "TROLLEY FULL!", 52.0f,
                   S::RED_LIP);
  S::Label("Text", warning.transform(), L::Centre({50.0f, -32.0f}, {700.0f, 50.0f}), "GO TO A CHECKOUT", 36.0f,
           S::WHITE);
  warning.SetActive(false);
  messages.emptyCartWarning = &warning;

  ConnectMatchDisplay(page, messages, GameController::Current().get(), PlayerController::Current().get());
}

// --- game over -------------------------------------------------------------------

// The page's entrance: the page fades in while the score card pops, and
// the win effect goes off as the card lands.
tr::ControllerPtr GameOverAnimator() {
  using tr::CurveProperty;
  using tr::Interpolation;
  const tr::AnimationClipPtr intro =
      tr::AnimationClip::Builder("GameOverIntro")
          .Curve("", CurveProperty::Alpha, {{0.0f, 0.0f}, {0.25f, 1.0f}})
          .Curve("ScoreCard", CurveProperty::ScaleX, {{0.0f, 0.5f}, {0.3f, 1.08f}, {0.45f, 1.0f}}, Interpolation::Smooth)
          .Curve("ScoreCard", CurveProperty::ScaleY, {{0.0f, 0.5f}, {0.3f, 1.08f}, {0.45f, 1.0f}}, Interpolation::Smooth)
          .Event(0.35f, "WinParticle")
          .Build();
  return tr::AnimatorController::Builder().State("Intro", intro).Build();
}

// Confetti in four colours, bursting up in the 3D scene: switched on, it
// plays its bursts and switches itself off once they have ended.
GameObject& WinEffect(tr::Transform& parent) {
  GameObject& effect = tr::CreateGameObject("WinParticle", &parent);
  auto& bursts = effect.AddComponent<ParticleEffects>();
  const glm::vec4 colors[] = {S::GOLD, S::RED, S::BLUE, S::GREEN};
  for (const glm::vec4& color : colors) {
    GameObject& part = tr::CreateGameObject("Confetti", &effect.transform());
    auto& burst = part.AddComponent<tr::ParticleSystem>();
    bursts.ps.emplace_back(burst);
    burst.duration = 1.0f;
    burst.maxParticles = 60;
    burst.startLifetime = {1.2f, 1.8f};
    burst.startSpeed = {4.0f, 7.0f};
    burst.startSize = {0.2f, 0.34f};
    burst.startColor = color;
    burst.gravityModifier = 0.5f;
    burst.bursts = {{0.0f, 40}};
    burst.shape = tr::EmissionShape::Cone;
    burst.radius = 0.4f;
    burst.coneAngle = 40.0f;
    burst.colorOverLifetime.enabled = true;
  }
  effect.SetActive(false);
  return effect;
}

// An offer box, built hidden: the offer schedule shows it and slides its
// button in. The box "<name>Offer" is the holder; its button keeps the
// action's name, so `click WatchAd` finds it.
struct Offer {
  GameObject* box = nullptr;
  GameObject* button = nullptr;
};
constexpr glm::vec2 kOfferSize{330.0f, 100.0f};
Offer OfferBox(tr::Transform& parent, const char* name, const glm::vec4& face, const glm::vec4& lip, const char* label,
               SpriteShape icon, std::function<void()> action) {
  GameObject& box = S::Element(std::string(name) + "Offer", parent, L::Centre({0.0f, 0.0f}, kOfferSize));
  const ScreenButton b = S::PillButton(name, box.transform(), L::Centre({0.0f, 0.0f}, kOfferSize), face, lip, label, icon);
  OnClick(b, std::move(action));
  box.SetActive(false);
  return {&box, b.root};
}

void BuildGameOver(GameObject& root) {
  PageRoot(root);
  root.AddComponent<tr::CanvasGroup>();
  Backdrop(root.transform(), Colors::RGBA(20, 24, 56, 150));
  UIGameOver& page = root.AddComponent<UIGameOver>();
  UIGameOverScore& score = root.AddComponent<UIGameOverScore>();
  page.isToShowWinParticle = true;
  page.yourScoreBg = S::SELF_ROW;
  page.otherScoreBg = S::OTHER_ROW;

  CoinCounter(root.transform(), kTopRight, {-kMargin - 34.0f, -kMargin - 60.0f});
  Heading(root.transform(), "Title", 150.0f, "TIME'S UP!", 132.0f, S::ORANGE_LIP).color = S::GOLD;

  // The score, with a darker copy behind it for depth, and the best score
  // on a gold pill across the card's lower edge.
  constexpr glm::vec2 kCard{760.0f, 300.0f};
  GameObject& card = S::Card("ScoreCard", root.transform(), L::Top(340.0f, kCard), 60.0f, S::CARD, S::INK, 10.0f);
  S::Label("Caption", card.transform(), L::Top(28.0f, {700.0f, 50.0f}), "YOU SPENT", S::BODY_SIZE,
           Colors::RGBA(42, 50, 92, 170));
  Text& shade = S::Label("ScoreShadow", card.transform(), L::Centre({5.0f, 2.0f}, {740.0f, 160.0f}), "0", 136.0f,
                         Colors::RGBA(42, 50, 92, 60));
  Text& number = S::Label("Score", card.transform(), L::Centre({0.0f, 8.0f}, {740.0f, 160.0f}), "0", 136.0f, S::GREEN_LIP);
  GameObject& best = S::Element("HighScore", card.transform(), {{0.5f, 0.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {400.0f, 86.0f}});
  S::Rounded("Lip", best.transform(), L::Centre({0.0f, -6.0f}, {400.0f, 86.0f}), 43.0f, S::GOLD_DARK);
  S::Rounded("Face", best.transform(), L::Centre({0.0f, 0.0f}, {400.0f, 86.0f}), 43.0f, S::GOLD);
  Text& bestShade = S::Label("BestShadow", best.transform(), L::Centre({3.0f, -3.0f}, {380.0f, 80.0f}), "BEST 0",
                             S::BODY_SIZE, Colors::RGBA(255, 255, 255, 120));
  Text& bestText = S::Label("Best", best.transform(), L::Centre({0.0f, 0.0f}, {380.0f, 80.0f}), "BEST 0", S::BODY_SIZE, S::INK);
  // A big amount shrinks into the card instead of running over its edges.
  for (Text* t : {&shade, &number}) {
    t->bestFit = true;
    t->minFontSize = 60.0f;
  }
  for (Text* t : {&bestShade, &bestText}) {
    t->bestFit = true;
    t->minFontSize = 26.0f;
  }
  score.currentScoreText = &number;
  score.currentScoreText2 = &shade;
  score.bestScoreText = &bestText;
  score.bestScoreText2 = &bestShade;
  page.highScoreLabel = &best;
  GameObject& newBest = S::Element("NewBest", best.transform(), L::Top(-64.0f, {300.0f, 64.0f}));
  S::Rounded("Panel", newBest.transform(), L::Centre({0.0f, 0.0f}, {300.0f, 64.0f}), 32.0f, S::RED);
  S::Label("Text", newBest.transform(), L::Centre({0.0f, 0.0f}, {290.0f, 56.0f}), "NEW BEST", 40.0f, S::WHITE);
  newBest.SetActive(false);
  page.newBestBadge = &newBest;

  // Every shopper, in ranking order; the list scrolls when it is long.
  constexpr glm::vec2 kRanking{960.0f, 770.0f};
  GameObject& ranking = S::Element("Ranking", root.transform(), L::Top(690.0f, kRanking));
  S::Rounded("Panel", ranking.transform(), L::Centre({0.0f, 0.0f}, kRanking), 56.0f, S::GLASS);
  S::Icon("Trophy", ranking.transform(), L::Top(22.0f, {64.0f, 64.0f}), SpriteShape::Trophy, S::GOLD)
      .rectTransform()
      .SetAnchoredPosition({-170.0f, -22.0f});
  S::OutlinedLabel("Heading", ranking.transform(), L::Top(20.0f, {400.0f, 70.0f}), "RANKING", S::LABEL_SIZE, S::INK)
      .rectTransform()
      .SetAnchoredPosition({40.0f, -20.0f});
  GameObject& view = S::Element("List", ranking.transform(), L::Top(110.0f, {kRanking.x, kRanking.y - 130.0f}));
  Image& viewHit = view.AddComponent<Image>();
  viewHit.color = glm::vec4(0.0f);  // takes drags for the scroll
  GameObject& rows = S::Element("Rows", view.transform(), L::Top(0.0f, {900.0f, kRanking.y - 130.0f}));
  auto& scroll = view.AddComponent<tr::ScrollRect>();
  scroll.content = rows.GetComponent<tr::RectTransform>();
  scroll.inertia = true;
  page.playerScoreInfoPrefab = MakePlayerScoreRowTemplate();
  page.playerScoreInfoPrefabTransform = &rows.transform();
  page.rowSpacing = 108.0f;
  rows.SetActive(false);

  // The offer boxes share one row above the buttons; the page spreads the
  // shown ones along it.
  GameObject& offers = S::Element("Offers", root.transform(), L::Top(1490.0f, {1040.0f, 126.0f}));
  const Offer watchAd = OfferBox(offers.transform(), "WatchAd", S::GREEN, S::GREEN_LIP, "+50", SpriteShape::Play,
                                 [] { UIButton::WatchAd(); });
  const Offer freeGift = OfferBox(offers.transform(), "FreeGift", S::PURPLE, S::PURPLE_LIP, "GIFT", SpriteShape::Gift,
                                  [] { UIButton::FreeGift(); });
  const Offer unlockItem = OfferBox(offers.transform(), "UnlockItem", S::ORANGE, S::ORANGE_LIP, "UNLOCK",
                                    SpriteShape::Lock, [] { UIButton::UnlockItem(false); });
  const Offer fbLike = OfferBox(offers.transform(), "Like", S::BLUE, S::BLUE_LIP, "LIKE", SpriteShape::Check,
                                [] { UIButton::Like(); });
  page.watchAd = watchAd.box;
  page.watchAdButton = watchAd.button;
  page.freeGift = freeGift.box;
  page.freeGiftButton = freeGift.button;
  page.unlockItem = unlockItem.box;
  page.unlockItemButton = unlockItem.button;
  page.fbLike = fbLike.box;
  page.offerSpacing = kOfferSize.x + 15.0f;

  // Home, Replay and the shop along the bottom.
  OnClick(S::RoundButton("Home", root.transform(), {kBottom, {0.5f, 0.5f}, {-370.0f, 190.0f}, {170.0f, 170.0f}}, S::BLUE,
                         S::BLUE_LIP, SpriteShape::Home),
          [] { UIButton::Home(); });
  OnClick(S::PillButton("Replay", root.transform(), {kBottom, {0.5f, 0.5f}, {0.0f, 190.0f}, {480.0f, 170.0f}}, S::GREEN,
                        S::GREEN_LIP, "REPLAY", SpriteShape::Replay),
          [] { UIButton::Replay(); });
  OnClick(S::RoundButton("Purchase", root.transform(), {kBottom, {0.5f, 0.5f}, {370.0f, 190.0f}, {170.0f, 170.0f}},
                         S::ORANGE, S::ORANGE_LIP, SpriteShape::Cart),
          [] { UIButton::Purchase(); });

  page.winParticle = &WinEffect(root.transform());
  AdTemplates::BuildRevivePanel(page, root.transform());
  // The unlock offer opens the character gift; once it has granted one,
  // closing it takes the offer away.
  const Ref<UIGameOver> pageRef(page);
  UICharacterGift& characterGift = BuildCharacterGiftPanel(root.transform(), [pageRef](UICharacterGift& g) {
    if (g.isFinished && pageRef && pageRef->unlockItem) {
      pageRef->unlockItem->SetActive(false);
      pageRef->ArrangeOffers();
    }
  });
  const Ref<UICharacterGift> characterRef(characterGift);
  unlockItem.button->GetComponent<tr::Button>()->onClick.Add([characterRef] {
    UIButton::OpenCharacterGiftPanel();
    if (characterRef) characterRef->gameObject().SetActive(true);
  });
  root.AddComponent<tr::Animator>(GameOverAnimator());
}

// --- character shop ------------------------------------------------------------

constexpr glm::vec2 kEntry{320.0f, 430.0f};

// One character on the carousel, named by its id: a card with the model's
// holder, the lock overlay with the price while not owned, and the mark of
// the chosen one. Tapping it picks it.
GameObject& ShopEntry(tr::Transform& content, const CoinItem& item) {
  GameObject& entry = S::Element(item.id, content, L::Centre({0.0f, 0.0f}, kEntry));
  auto& info = entry.AddComponent<ItemInfo>();
  Image& card = S::Rounded("Card", entry.transform(), L::Centre({0.0f, 0.0f}, kEntry), 48.0f, S::CARD);
  card.raycastTarget = true;
  auto& button = entry.AddComponent<tr::Button>();
  button.targetGraphic = &card;
  const Ref<ItemInfo> self(info);
  button.onClick.Add([self] {
    if (self) self->Select();
  });
  GameObject& holder = S::Element("Holder", entry.transform(), L::Centre({0.0f, 10.0f}, {kEntry.x, kEntry.x + 60.0f}));
  S::Disc("Stage", holder.transform(), L::Centre({0.0f, -130.0f}, {230.0f, 230.0f}), Colors::RGBA(42, 50, 92, 40));
  // The model the shopper wears in the store, lit and turning slowly.
  GameObject& model = S::Element("Model", holder.transform(), L::Centre({0.0f, 0.0f}, {kEntry.x, kEntry.x + 60.0f}));
  const int index = std::stoi(item.id.substr(std::string_view("char").size()));
  tr::ShowModel(model, StoreLooks::Character(index), StoreLooks::Palette(), 320).gameObject().GetComponent<tr::ModelPreview>()->distance = 3.4f;
  info.holder = &holder;
  info.meshFilter = &model;

  GameObject& locker = S::Element("Locker", entry.transform(), L::Centre({0.0f, 0.0f}, kEntry));
  S::Rounded("Shade", locker.transform(), L::Centre({0.0f, 0.0f}, kEntry), 48.0f, Colors::RGBA(20, 24, 56, 170));
  S::Icon("Lock", locker.transform(), L::Centre({0.0f, 150.0f}, glm::vec2(96.0f)), SpriteShape::Lock, S::WHITE);
  GameObject& price = S::Element("Price", locker.transform(), L::Centre({0.0f, -150.0f}, {220.0f, 80.0f}));
  S::Rounded("Pill", price.transform(), L::Centre({0.0f, 0.0f}, {220.0f, 80.0f}), 40.0f, S::GOLD);
  CoinIcon(price.transform(), L::Centre({-62.0f, 0.0f}, glm::vec2(56.0f)));
  S::Label("Amount", price.transform(), L::Centre({24.0f, 0.0f}, {120.0f, 70.0f}), std::to_string(item.price),
           S::BODY_SIZE, S::INK);
  info.locker = &locker;

  GameObject& chosen = S::Element("Chosen", entry.transform(), {{1.0f, 1.0f}, {0.5f, 0.5f}, {-30.0f, -30.0f}, {96.0f, 96.0f}});
  S::Disc("Badge", chosen.transform(), L::Centre({0.0f, 0.0f}, glm::vec2(96.0f)), S::GREEN);
  S::Icon("Check", chosen.transform(), L::Centre({0.0f, 0.0f}, glm::vec2(60.0f)), SpriteShape::Check, S::WHITE);
  chosen.SetActive(false);
  return entry;
}

// The shop balance's "triggerNotEnoughRuby": a quick swell and back.
tr::ControllerPtr NotEnoughCoinsAnimator() {
  using tr::CurveProperty;
  static const tr::ControllerPtr controller = [] {
    const tr::AnimationClipPtr pulse =
        tr::AnimationClip::Builder("NotEnoughRuby")
            .Curve("", CurveProperty::ScaleX, {{0.0f, 1.0f}, {0.12f, 1.25f}, {0.3f, 1.0f}}, tr::Interpolation::Smooth)
            .Curve("", CurveProperty::ScaleY, {{0.0f, 1.0f}, {0.12f, 1.25f}, {0.3f, 1.0f}}, tr::Interpolation::Smooth)
            .Build();
    return tr::AnimatorController::Builder()
        .Trigger("triggerNotEnoughRuby")
        .State("Idle", nullptr)
        .State("NotEnoughRuby", pulse)
        .AnyState("NotEnoughRuby")
        .When("triggerNotEnoughRuby")
        .Build();
  }();
  return controller;
}

void BuildPurchase(GameObject& root) {
  PageRoot(root);
  auto& page = root.AddComponent<UIPurchase>();
  S::Cover("Backdrop", root.transform(), Colors::RGBA(20, 24, 56, 225));  // the store behind takes no touches
  OnClick(S::RoundButton("Back", root.transform(), {kTopLeft, {0.0f, 1.0f}, {kMargin, -kMargin}, {130.0f, 130.0f}},
                         S::BLUE, S::BLUE_LIP, SpriteShape::Back),
          [] { UIButton::Back(); });
  // The balance sits on a group at the page's origin: its shake moves the
  // group's local x around 0.
  GameObject& coinRoot = S::Fill("CoinRoot", root.transform());
  UIGamePlayCurrency& coins = CoinCounter(coinRoot.transform(), kTopRight, {-kMargin - 34.0f, -kMargin - 60.0f});
  auto& balance = coins.gameObject().AddComponent<UIPurchasePageCurrency>();
  balance.currencyText = coins.currencyText;
  balance.anim = coins.gameObject().AddComponent<tr::Animator>(NotEnoughCoinsAnimator());
  page.coinRoot = &coinRoot.transform();
  Heading(root.transform(), "Title", 230.0f, "SHOP", S::TITLE_SIZE, S::ORANGE_LIP).color = S::GOLD;

  // The carousel over the page's middle; its object stays off until the
  // page starts, so it is laid out centred on the chosen character.
  // The whole width, so a wide window shows more characters.
  GameObject& area = S::Element("CarouselArea", root.transform(), L::Centre({0.0f, 20.0f}, {1080.0f, 820.0f}));
  area.GetComponent<tr::RectTransform>()->SetAnchors({0.0f, 0.5f}, {1.0f, 0.5f});
  area.GetComponent<tr::RectTransform>()->SetSizeDelta({0.0f, 820.0f});
  GameObject& carousel = S::Fill("Carousel", area.transform());
  carousel.SetActive(false);
  carousel.AddComponent<Image>();
  carousel.AddComponent<tr::ScrollRect>();
  auto& slg = carousel.AddComponent<ScrollSnapLayoutGroup>();
  slg.spacing = 380.0f;
  slg.selectedSize = 1.3f;
  slg.deselectedSize = 0.85f;
  slg.offsetToHideItems = 120.0f;
  slg.CreateAllPanels();
  carousel.GetComponent<Image>()->color = glm::vec4(0.0f);  // takes the drags, draws nothing
  // Laid out as the carousel will lay them out, so the page can start it
  // on any entry before it wakes.
  float x = 0.0f;
  for (const CoinItem& item : CharacterCatalogue()) {
    ShopEntry(slg.scrollPanel->transform(), item).transform().SetLocalPosition({x, 0.0f, 0.0f});
    x += slg.spacing;
  }
  page.scrollSnapLayoutGroup = slg;

  ScreenButton select = S::PillButton("Select", root.transform(), {kBottom, {0.5f, 0.5f}, {0.0f, 230.0f}, {520.0f, 170.0f}},
                                      S::GREEN, S::GREEN_LIP, "SELECT", SpriteShape::Check);
  const Ref<UIPurchase> self(page);
  OnClick(select, [self] {
    if (self) self->SelectCentred();
  });
}

}  // namespace

tr::Template MakeMenuPage() { return {MENU_PAGE, BuildMenu}; }
tr::Template MakeGamePlayPage() { return {GAME_PLAY_PAGE, BuildGamePlay}; }
tr::Template MakeGameOverPage() { return {GAME_OVER_PAGE, BuildGameOver}; }
tr::Template MakePurchasePage() { return {PURCHASE_PAGE, BuildPurchase}; }

PageTemplates MakePageTemplates() { return {MakeMenuPage(), MakeGamePlayPage(), MakeGameOverPage(), MakePurchasePage()}; }

GameObject& BuildMenuPage(UI& ui) {
  tr::Transform& canvas = ui.UICanvas ? ui.UICanvas->transform() : ui.transform();
  GameObject& menu = tr::Instantiate(MakeMenuPage(), &canvas);
  tr::EnsureRectTransform(menu).Stretch();
  if (ui.iLoadingPanel && ui.iLoadingPanel->transform().parent() == &canvas) ui.iLoadingPanel->transform().SetAsLastSibling();
  if (!ui.currentActivePage) ui.currentActivePage = &menu;
  return menu;
}
