/*
 * Builds the objects of the video offers in code and wires their buttons to the components that
 * act on them. Each builder makes the visible parts first and then hands pointers to them to its
 * component, which shows, hides and fills them at run time. Clicks reach a component through a
 * tested reference, or go to a static UIButton function that needs no target. The video service is
 * made once per services object, while the pop-up, the revive panel and the coin button are built
 * anew on each call.
 */
#include "game/scene/AdTemplates.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/game_flow/IncentivePopUp.h"
#include "game/game_flow/Messages.h"
#include "game/scene/StoreLooks.h"
#include "game/screens/HouseBreak.h"
#include "game/screens/ScreenStyle.h"
#include "game/screens/UIButton.h"
#include "game/screens/UIGameOver.h"
#include "game/screens/UIRevive.h"
#include "game/services/AdService.h"
#include "game/services/Settings.h"

using tr::GameObject;
using tr::Image;
using S = ScreenStyle;
using L = ScreenLayout;

namespace {

GameObject& OwnCanvas(const char* name, int order, tr::Transform& parent) {
  GameObject& obj = tr::CreateUIObject(name, &parent);
  obj.AddComponent<tr::Canvas>().sortingOrder = order;
  obj.AddComponent<tr::CanvasScaler>();
  return obj;
}

template <class T, class Action>
void OnClick(const ScreenButton& b, const tr::Ref<T>& target, Action action) {
  // The handler holds a tr::Ref and tests it at the moment of the click, so an empty reference
  // makes the click do nothing. A plain captured reference could not be tested.
  b.button->onClick.Add([target, action] {
    if (target) action(*target);
  });
}

// A light card with a coin badge on its top edge.
GameObject& RewardCard(const char* name, tr::Transform& parent, glm::vec2 size) {
  GameObject& box = S::Card(name, parent, L::Centre({0.0f, 40.0f}, size), 64.0f, S::CARD, S::INK, 10.0f);
  // The badge's centre lies 10 above the card's top edge: for a card 620 high that is 320 above
  // its centre. Both follow from the size passed in, so cards of other heights keep the same look.
  GameObject& badge = S::Element("Badge", box.transform(), L::Centre({0.0f, size.y * 0.5f + 10.0f}, {170.0f, 170.0f}));
  // The rim must come before the smaller disc, which covers all but an edge of (170 - 144) / 2 =
  // 13 units.
  S::Disc("Rim", badge.transform(), L::Centre({0.0f, 0.0f}, glm::vec2(170.0f)), S::INK);
  S::Disc("Disc", badge.transform(), L::Centre({0.0f, 0.0f}, glm::vec2(144.0f)), S::GOLD);
  S::Icon("Coin", badge.transform(), L::Centre({0.0f, 0.0f}, glm::vec2(100.0f)), tr::SpriteShape::Coin, S::GOLD_DARK);
  return box;
}

// The centre is 40 in from the top and right edges, and half of 110 is 55, so the button sticks
// out 15 past the corner. A box of 860 by 620 puts it at (390, 270).
ScreenButton CloseButton(tr::Transform& box, glm::vec2 size) {
  return S::RoundButton("Cancel", box, L::Centre({size.x * 0.5f - 40.0f, size.y * 0.5f - 40.0f}, {110.0f, 110.0f}),
                        S::RED, S::RED_LIP, tr::SpriteShape::Close);
}

}  // namespace

void AdTemplates::BuildVideoService(GameObject& services) {
  // AdService is the mark that everything here has been built, so a repeated call leaves before it
  // adds a second canvas or house break.
  if (services.GetComponent<AdService>() != nullptr) return;
  const GameSettings& settings = GameSettings::Current();
  // A provider that is already installed is kept. Otherwise only the exact setting "none" turns
  // videos off; any other value, an unknown one included, gets the house videos.
  if (AdService::ads() == nullptr) {
    if (settings.videoAds == "none")
      AdService::Install(std::make_unique<NoVideoAds>());
    else
      AdService::Install(std::make_unique<HouseVideoAds>());
  }
  // The hooks of the components added below wait for EndBuild, so they find their fields filled.
  // The two calls must stay paired; a return between them would leave the build open.
  tr::Scene::Current().BeginBuild();
  GameObject& canvas = OwnCanvas("HouseBreakCanvas", HOUSE_BREAK_CANVAS_ORDER, services.transform());
  HouseBreak& house = services.AddComponent<HouseBreak>();
  house.canvas = canvas.GetComponent<tr::Canvas>();
  house.stage = &S::Fill("Stage", canvas.transform());
  house.clipSeconds = settings.videoClipSeconds;
  // Five of the roster's characters, the default one in the middle.
  for (int index : {1, 4, 12, 7, 10}) {
    const StoreLooks::CharacterColours c = StoreLooks::CharacterColoursOf(index);
    house.looks.push_back({glm::vec4(c.skin, 1.0f), glm::vec4(c.shirt, 1.0f), glm::vec4(c.pants, 1.0f),
                           glm::vec4(c.hair, 1.0f)});
  }
  // Called once the stage, the clip length and the looks are set, so the clip is built from
  // complete data.
  house.BuildClip();
  AdService& ads = services.AddComponent<AdService>();
  // One unit id from the settings serves both platforms.
  ads.AndroidRewardedID = settings.rewardedVideoUnitId;
  ads.iOSRewardedID = settings.rewardedVideoUnitId;
  ads.initOnStart = true;
  tr::Scene::Current().EndBuild();
}

IncentivePopUp& AdTemplates::BuildIncentivePopUp() {
  tr::Scene& scene = tr::Scene::Current();
  scene.BeginBuild();
  GameObject& root = tr::CreateGameObject("IncentivePopUp");
  GameObject& canvasObj = OwnCanvas("IncentiveCanvas", INCENTIVE_CANVAS_ORDER, root.transform());
  tr::Transform& canvas = canvasObj.transform();
  Image& panel = S::Cover("Panel", canvas, S::DIM);
  IncentivePopUp& popUp = root.AddComponent<IncentivePopUp>();
  // The component is added before its buttons because their handlers need a reference to it. Its
  // fields are filled at the end, when the parts they point to exist.
  const tr::Ref<IncentivePopUp> self(popUp);

  // The message box: the message (or a character) and one button.
  constexpr glm::vec2 kBox{860.0f, 620.0f};
  GameObject& box = RewardCard("PopUpBox", canvas, kBox);
  tr::Text& message =
      S::Label("Details", box.transform(), L::Centre({0.0f, 70.0f}, {760.0f, 260.0f}), "", S::HEADING_SIZE, S::INK);
  message.horizontalOverflow = tr::HorizontalWrapMode::Wrap;
  GameObject& holder = S::Element("CharacterHolder", box.transform(), L::Centre({0.0f, 70.0f}, {400.0f, 300.0f}));
  // The holder lies at the same place as the message, so it starts hidden and the box opens with
  // the text alone.
  holder.SetActive(false);
  Image& picture = S::Disc("CharacterImage", holder.transform(), L::Centre({0.0f, 0.0f}, {260.0f, 260.0f}), S::BLUE);
  const ScreenButton ok = S::PillButton("ButtonAction", box.transform(), L::Centre({0.0f, -190.0f}, {420.0f, 150.0f}),
                                        S::GREEN, S::GREEN_LIP, Messages::ok);
  OnClick(ok, self, [](IncentivePopUp& p) { p.ButtonAction(); });
  // The argument of Cancel tells the two boxes apart: false from the message box, true from the
  // coin panel below.
  OnClick(CloseButton(box.transform(), kBox), self, [](IncentivePopUp& p) { p.Cancel(false); });

  // The coin panel: coins for a video.
  constexpr glm::vec2 kCoinBox{860.0f, 720.0f};
  GameObject& coins = RewardCard("CoinPopUpBox", canvas, kCoinBox);
  S::Label("Heading", coins.transform(), L::Top(120.0f, {760.0f, 100.0f}), "FREE COINS", S::HEADING_SIZE, S::INK);
  // The number of coins is part of this literal and isn't read from a setting, so it has to be
  // kept in step by hand.
  tr::Text& offer = S::Label("Offer", coins.transform(), L::Top(240.0f, {760.0f, 150.0f}),
                             "WATCH A SHORT VIDEO\nAND GET 50 COINS", S::LABEL_SIZE, Colors::RGBA(42, 50, 92, 190));
  offer.horizontalOverflow = tr::HorizontalWrapMode::Wrap;
  // Under the watch button, so it shows only while the button is hidden.
  S::Label("NoVideo", coins.transform(), L::Centre({0.0f, -220.0f}, {500.0f, 80.0f}), "NO VIDEO RIGHT NOW",
           S::CAPTION_SIZE, Colors::RGBA(42, 50, 92, 120));
  const ScreenButton watch = S::PillButton("WatchAd", coins.transform(), L::Centre({0.0f, -220.0f}, {520.0f, 150.0f}),
                                           S::GREEN, S::GREEN_LIP, "WATCH", tr::SpriteShape::Play);
  watch.button->onClick.Add([] { UIButton::WatchAd(); });
  OnClick(CloseButton(coins.transform(), kCoinBox), self, [](IncentivePopUp& p) { p.Cancel(true); });
  // Both boxes share one canvas and the same centre, so the coin panel starts hidden to keep it
  // from covering the message box.
  coins.SetActive(false);

  popUp.canvas = canvasObj.GetComponent<tr::Canvas>();
  popUp.panel = &panel;
  popUp.popUpBox = &box;
  popUp.coinPopUpBox = &coins;
  popUp.buttonTextValue = ok.label;
  popUp.characterHolder = &holder;
  popUp.watchAd = watch.root;
  popUp.details = &message;
  popUp.characterImage = &picture;
  scene.EndBuild();
  return popUp;
}

// Opens no scene build of its own, unlike the two builders above: the hooks of UIRevive are held
// back only if the caller has a build open.
UIRevive& AdTemplates::BuildRevivePanel(UIGameOver& page, tr::Transform& root) {
  GameObject& panel = S::Fill("RevivePanel", root);
  // A tint over the page; the page's own buttons (home, replay, the shop)
  // stay in reach while the offer counts.
  S::Cover("Dim", panel.transform(), Colors::RGBA(10, 12, 30, 150)).raycastTarget = false;
  constexpr glm::vec2 kCard{820.0f, 900.0f};
  GameObject& card = S::Card("Card", panel.transform(), L::Centre({0.0f, 60.0f}, kCard), 64.0f, S::CARD, S::INK, 10.0f);
  S::Label("Heading", card.transform(), L::Top(50.0f, {760.0f, 110.0f}), "SECOND CHANCE?", S::HEADING_SIZE * 0.8f, S::INK);
  S::Label("Text", card.transform(), L::Top(160.0f, {760.0f, 70.0f}), "WATCH A VIDEO AND PLAY ON", S::BODY_SIZE,
           Colors::RGBA(42, 50, 92, 170));

  // The ring drains around a play button that also asks for the video.
  constexpr glm::vec2 kRing{340.0f, 340.0f};
  S::Disc("RingBack", card.transform(), L::Centre({0.0f, 40.0f}, kRing), Colors::RGBA(42, 50, 92, 40));
  // The ring has the same rectangle as the pale disc made before it, so the disc shows through
  // where the ring has drained.
  Image& ring = S::Element("Ring", card.transform(), L::Centre({0.0f, 40.0f}, kRing)).AddComponent<Image>();
  ring.sprite = tr::Sprite::Ring(0.2f);
  ring.type = tr::ImageType::Filled;
  ring.fillOrigin = tr::FillOrigin::Top;
  ring.color = S::GREEN;
  ring.raycastTarget = false;
  const ScreenButton play = S::RoundButton("Skip", card.transform(), L::Centre({0.0f, 40.0f}, {220.0f, 220.0f}), S::GREEN,
                                           S::GREEN_LIP, tr::SpriteShape::Play);
  play.button->onClick.Add([] { UIButton::Skip(); });

  UIRevive& revive = panel.AddComponent<UIRevive>();
  const tr::Ref<UIRevive> self(revive);
  const ScreenButton go = S::PillButton("Revive", card.transform(), L::Centre({0.0f, -220.0f}, {560.0f, 150.0f}),
                                        S::ORANGE, S::ORANGE_LIP, "REVIVE", tr::SpriteShape::Replay);
  OnClick(go, self, [](UIRevive& r) { r.Revive(); });
  const ScreenButton skip = S::PillButton("Close", card.transform(), L::Centre({0.0f, -355.0f}, {380.0f, 100.0f}),
                                          S::BLUE, S::BLUE_LIP, "NO THANKS");
  OnClick(skip, self, [](UIRevive& r) { r.Close(); });
  // The decline button starts hidden. UIRevive reaches it through skipButton, which points to the
  // object named "Close"; the object named "Skip" is the play button.
  skip.root->SetActive(false);

  revive.reviveCounterImage = &ring;
  revive.skipButton = skip.root;
  page.revivePanel = &panel;
  // Hidden only after the page and the component have their pointers, so the page can show the
  // finished panel through revivePanel.
  panel.SetActive(false);
  return revive;
}

// Anchored to the right end and shifted 34 outwards, the 420 wide area reaches 386 units inwards
// from that end.
void AdTemplates::MakeCoinButton(GameObject& coins) {
  // The balance's pill grows to the left of its right end: the button
  // covers the widest balance.
  GameObject& hit = S::Element("PurchasePopUp", coins.transform(),
                               {{1.0f, 0.5f}, {1.0f, 0.5f}, {34.0f, 0.0f}, {420.0f, 110.0f}});
  Image& area = hit.AddComponent<Image>();
  // Fully transparent, so the balance stays visible beneath, yet the image is still there as the
  // graphic that receives the button's touches.
  area.color = glm::vec4(0.0f);
  auto& button = hit.AddComponent<tr::Button>();
  button.targetGraphic = &area;
  button.onClick.Add([] { UIButton::PurchasePopUp(); });
}
