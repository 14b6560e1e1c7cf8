/*
 * Builds the two gift panels as trees of UI objects and hands their pieces to the components
 * UIFreeGift and UICharacterGift. Both builders make the dimmed panel, add the component, build
 * the box, hint, burst and buttons, fill the component's fields and switch the panel off last.
 * Taps go through a tr::Ref to the component, which the handlers test before use. Animator
 * controllers are function-local statics, made on the first build and shared by later ones. Some
 * object names matter: "Lid" is a curve path and "OpenGiftBox" is looked up with Find.
 */
#include "game/scene/GiftTemplates.h"

#include <charconv>
#include <vector>
#include <string>
#include <utility>

#include <glm/vec3.hpp>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/ModelPreview.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ModelImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/economy/PurchaseManager.h"
#include "game/scene/StoreLooks.h"
#include "game/screens/GiftPanel.h"
#include "game/screens/ScreenStyle.h"
#include "game/screens/UICharacterGift.h"
#include "game/screens/UIFreeGift.h"

using tr::GameObject;
using tr::Image;
using tr::SpriteShape;
using S = ScreenStyle;
using L = ScreenLayout;

namespace {

constexpr float kMargin = 40.0f;
// An alpha of 215 out of 255 is about 84 percent, so the page stays faintly visible behind the
// panel.
constexpr glm::vec4 kDim = Colors::RGBA(14, 16, 40, 215);
// Resting height of the lid's centre over the box's centre, used by the layout and by both clips,
// so the lid does not jump when the animator takes over. The body's face ends at -40 + 120 = 80
// and the lid's face starts at 118 - 45 = 73, so they overlap by 7 units and no gap shows.
constexpr float kLidY = 118.0f;

// The opening: the box wobbles, swells and the lid pops off upwards; "Idle"
// holds the closed box.
tr::ControllerPtr GiftBoxAnimator() {
  using tr::CurveProperty;
  using tr::Interpolation;
  // The clips name their targets by paths relative to the animated object, not by pointers, so one
  // controller can serve the boxes of both panels.
  static const tr::ControllerPtr controller = [] {
    // Writes the same three properties as the opening clip, with two equal keys on each curve, so
    // the closed pose is set outright and not left to what was there before.
    const tr::AnimationClipPtr idle = tr::AnimationClip::Builder("GiftIdle")
                                          .Curve("", CurveProperty::ScaleX, {{0.0f, 1.0f}, {0.1f, 1.0f}})
                                          .Curve("", CurveProperty::ScaleY, {{0.0f, 1.0f}, {0.1f, 1.0f}})
                                          .Curve("Lid", CurveProperty::PositionY, {{0.0f, kLidY}, {0.1f, kLidY}})
                                          .Build();
    // Width and height move against each other at each inner key, such as 1.1 wide with 0.9 high,
    // which reads as squash and stretch. The lid rests at 118 until 0.7 s, dips to 104 at 0.8 s as
    // a wind-up and ends at 378 after one second.
    const tr::AnimationClipPtr open =
        tr::AnimationClip::Builder("GiftOpen")
            .Curve("", CurveProperty::ScaleX,
                   {{0.0f, 1.0f}, {0.2f, 1.1f}, {0.4f, 0.94f}, {0.6f, 1.12f}, {0.8f, 0.88f}, {1.0f, 1.22f}},
                   Interpolation::Smooth)
            .Curve("", CurveProperty::ScaleY,
                   {{0.0f, 1.0f}, {0.2f, 0.9f}, {0.4f, 1.06f}, {0.6f, 0.9f}, {0.8f, 1.14f}, {1.0f, 0.84f}},
                   Interpolation::Smooth)
            .Curve("Lid", CurveProperty::PositionY,
                   {{0.0f, kLidY}, {0.7f, kLidY}, {0.8f, kLidY - 14.0f}, {1.0f, kLidY + 260.0f}}, Interpolation::Smooth)
            .Build();
    // The trigger leads to "Open" from whatever state is current. No transition here leads back to
    // "Idle", so the trigger alone cannot close the box again.
    return tr::AnimatorController::Builder()
        .Trigger("triggerToOpen")
        .State("Idle", idle)
        .State("Open", open)
        .AnyState("Open")
        .When("triggerToOpen")
        .Build();
  }();
  return controller;
}

// A wrapped box drawn with rounded shapes: the body with its ribbon, and
// the lid with a bow, which the animator lifts off. 360 units wide.
GameObject& GiftBox(const char* name, tr::Transform& parent, const glm::vec4& face, const glm::vec4& lip) {
  // This root carries the animator, so the empty curve path scales the body, lid, shadow and tap
  // area together.
  GameObject& box = S::Element(name, parent, L::Centre({0.0f, 0.0f}, {420.0f, 420.0f}));
  S::Shadow(box.transform(), {340.0f, 60.0f}, 30.0f, 30.0f, {0.0f, -170.0f});
  GameObject& body = S::Element("Body", box.transform(), L::Centre({0.0f, -40.0f}, {330.0f, 250.0f}));
  // The lip is made before the face and hangs lower: its bottom is 135 units below the body's
  // centre, the face's only 120. The 15 units left uncovered look like the box's thickness.
  S::Rounded("Lip", body.transform(), L::Centre({0.0f, -10.0f}, {330.0f, 250.0f}), 34.0f, lip);
  S::Rounded("Face", body.transform(), L::Centre({0.0f, 0.0f}, {330.0f, 240.0f}), 34.0f, face);
  S::Rounded("Ribbon", body.transform(), L::Centre({0.0f, -5.0f}, {70.0f, 250.0f}), 10.0f, S::GOLD);
  S::Rounded("Shine", body.transform(), L::Centre({-110.0f, 20.0f}, {34.0f, 150.0f}), 17.0f,
             Colors::RGBA(255, 255, 255, 60));

  // Must stay a direct child of the box under this name, since the clips move it by the path
  // "Lid". The bow and knot are its children and fly off with it.
  GameObject& lid = S::Element("Lid", box.transform(), L::Centre({0.0f, kLidY}, {380.0f, 96.0f}));
  // Mirrors one loop to the left and one to the right. At 52 units out and 110 wide, each loop
  // passes the middle by 3 units before turning, and the knot made afterwards covers the join.
  for (float side : {-1.0f, 1.0f}) {
    Image& loop = S::Rounded("Bow", lid.transform(), L::Centre({side * 52.0f, 76.0f}, {110.0f, 70.0f}), 35.0f, S::GOLD);
    loop.transform().SetLocalEulerAngles({0.0f, 0.0f, side * -24.0f});
  }
  S::Disc("Knot", lid.transform(), L::Centre({0.0f, 64.0f}, glm::vec2(56.0f)), S::GOLD_DARK);
  S::Rounded("Lip", lid.transform(), L::Centre({0.0f, -8.0f}, {380.0f, 90.0f}), 26.0f, lip);
  S::Rounded("Face", lid.transform(), L::Centre({0.0f, 0.0f}, {380.0f, 90.0f}), 26.0f, face);
  S::Rounded("Ribbon", lid.transform(), L::Centre({0.0f, -4.0f}, {76.0f, 98.0f}), 10.0f, S::GOLD);

  // The box itself takes the tap.
  GameObject& hit = S::Element("OpenGiftBox", box.transform(), L::Centre({0.0f, 20.0f}, {420.0f, 420.0f}));
  // A button needs a graphic to be hit. This one is fully transparent, and it is made after the
  // body and lid so that it lies over both.
  Image& area = hit.AddComponent<Image>();
  area.color = glm::vec4(0.0f);
  auto& button = hit.AddComponent<tr::Button>();
  button.targetGraphic = &area;
  button.pressedScale = 0.96f;
  box.AddComponent<tr::Animator>(GiftBoxAnimator());
  return box;
}

// A burst of `count` particles of `colors` in turn, drawn on the canvas.
tr::ParticleSystem& Burst(tr::Transform& parent, glm::vec2 at, const std::vector<glm::vec4>& colors, bool coins) {
  // One number sets the particle cap, the burst size and the count of images below. Keep them tied
  // together, so there are as many images as particles that can be alive.
  constexpr int kCount = 36;
  GameObject& emitter = S::Element("Burst", parent, L::Centre(at, glm::vec2(10.0f)));
  auto& system = emitter.AddComponent<tr::ParticleSystem>();
  // Activating the panel must not set off the burst; it waits until it is played.
  system.playOnAwake = false;
  system.duration = 0.2f;
  system.maxParticles = kCount;
  // Speeds, sizes and the radius are in canvas units, hence the hundreds, and gravity is scaled up
  // to match. All particles leave at time 0 and the last is gone after at most 1.5 s.
  system.startLifetime = {0.9f, 1.5f};
  system.startSpeed = {900.0f, 1700.0f};
  system.startSize = coins ? tr::FloatRange{54.0f, 80.0f} : tr::FloatRange{28.0f, 46.0f};
  system.startColor = S::WHITE;
  system.gravityModifier = 160.0f;
  system.bursts = {{0.0f, kCount}};
  system.shape = tr::EmissionShape::Sphere;
  system.radius = 40.0f;
  system.colorOverLifetime.enabled = true;
  auto& images = emitter.AddComponent<UIParticleImages>();
  images.system = system;
  // The images are made ahead and left inactive, so a burst need not create objects while it runs.
  // They take no raycasts, because they fly over the box and buttons and would otherwise swallow
  // taps.
  for (int i = 0; i < kCount; ++i) {
    Image& image = S::Element("Particle", emitter.transform(), L::Centre({0.0f, 0.0f}, glm::vec2(40.0f)))
                       .AddComponent<Image>();
    image.sprite = coins ? tr::Sprite::Circle() : tr::Sprite::RoundedRect(6.0f);
    image.raycastTarget = false;
    image.gameObject().SetActive(false);
    images.images.emplace_back(image);
  }
  // The system's own start colour stays white, so the colouring is left to these tints.
  images.tints = colors;
  return system;
}

// The full-screen panel: the dim that takes every touch, and the title.
GameObject& Panel(tr::Transform& page, const char* name, const char* title) {
  GameObject& root = S::Fill(name, page);
  // Made first, so whatever the builders add to the panel later is drawn over the dim and can be
  // tapped before it.
  S::Cover("Dim", root.transform(), kDim);
  S::OutlinedLabel("Title", root.transform(), L::Top(250.0f, {1000.0f, 170.0f}), title, 108.0f, S::ORANGE_LIP).color =
      S::GOLD;
  return root;
}

// The corner radius of 55 is half the height of 110, which gives the hint fully round ends. The
// callers keep the returned object as the gift's `tutorial`.
GameObject& Hint(tr::Transform& parent, glm::vec2 at, const char* text) {
  constexpr glm::vec2 kSize{560.0f, 110.0f};
  GameObject& hint = S::Element("Tutorial", parent, L::Centre(at, kSize));
  S::Rounded("Panel", hint.transform(), L::Centre({0.0f, 0.0f}, kSize), 55.0f, S::GLASS);
  S::Label("Text", hint.transform(), L::Centre({0.0f, 0.0f}, kSize), text, S::LABEL_SIZE, S::WHITE);
  return hint;
}

// Anchor and pivot are both the top right corner, so the offset is counted inwards: the button
// fills the square from 40 to 170 units off the top and right edges.
ScreenButton CloseButton(tr::Transform& root) {
  return S::RoundButton("CloseGift", root, {{1.0f, 1.0f}, {1.0f, 1.0f}, {-kMargin, -kMargin}, {130.0f, 130.0f}}, S::RED,
                        S::RED_LIP, SpriteShape::Close);
}

// The object must already have a tr::Button, as the one made in GiftBox does; the result of
// GetComponent is used without a test.
void OnClick(GameObject& buttonObj, std::function<void()> action) {
  buttonObj.GetComponent<tr::Button>()->onClick.Add(std::move(action));
}

// The character index of an id "charN", 0 when it is not one.
int CharacterIndex(const std::string& id) {
  // The whole rest of the id must be a number in range: "char2" gives 2, while "char", "char2x",
  // "char0" and "char-1" all give 0. A number too big for an int is reported by from_chars as an
  // error and gives 0 too. Leading zeros are accepted, so "char02" is also 2.
  constexpr std::string_view prefix = "char";
  if (id.size() <= prefix.size() || id.compare(0, prefix.size(), prefix) != 0) return 0;
  int index = 0;
  const char* first = id.data() + prefix.size();
  const auto [end, error] = std::from_chars(first, id.data() + id.size(), index);
  if (error != std::errc() || end != id.data() + id.size()) return 0;
  return index >= 1 && index <= StoreLooks::kCharacterCount ? index : 0;
}

}  // namespace

// The panel becomes a child of `page`, and the returned reference is good for as long as that
// child lives. An empty `closed` is allowed, as the close handler tests it.
UIFreeGift& BuildFreeGiftPanel(tr::Transform& page, std::function<void()> closed) {
  GameObject& root = Panel(page, "FreeGiftPanel", "FREE GIFT!");
  UIFreeGift& gift = root.AddComponent<UIFreeGift>();
  // The click handlers outlive this call, so they capture a Ref they can test instead of the plain
  // reference.
  const tr::Ref<UIFreeGift> self(gift);

  GameObject& holder = S::Element("UIGiftBoxHolder", root.transform(), L::Centre({0.0f, 40.0f}, {420.0f, 420.0f}));
  GameObject& box = GiftBox("UIGiftBox", holder.transform(), S::PURPLE, S::PURPLE_LIP);
  OnClick(box.transform().Find("OpenGiftBox")->gameObject(), [self] {
    if (self) self->OpenGiftBox();
  });

  // The burst behind the prize: the amount over "COINS", with a coin beside it.
  tr::ParticleSystem& burst = Burst(root.transform(), {0.0f, 60.0f}, {S::GOLD}, true);
  tr::Text& value = S::OutlinedLabel("UIGiftValue", root.transform(), L::Centre({60.0f, 80.0f}, {420.0f, 260.0f}), "20",
                                     240.0f, S::ORANGE_LIP);
  value.color = S::GOLD;
  // The coin and the caption are children of the amount, so they pop and hide with it. Their
  // offsets count from its centre at x = 60: the caption's -60 brings it back to the middle of the
  // panel.
  GameObject& coin = S::Element("Coin", value.transform(), L::Centre({-230.0f, 0.0f}, glm::vec2(190.0f)));
  S::Disc("Rim", coin.transform(), L::Centre({0.0f, 0.0f}, glm::vec2(190.0f)), S::ORANGE_LIP);
  S::Disc("Disc", coin.transform(), L::Centre({0.0f, 0.0f}, glm::vec2(164.0f)), S::GOLD);
  S::Icon("Mark", coin.transform(), L::Centre({0.0f, 0.0f}, glm::vec2(130.0f)), SpriteShape::Coin, S::GOLD_DARK);
  S::OutlinedLabel("Caption", value.transform(), L::Centre({-60.0f, -190.0f}, {600.0f, 100.0f}), "COINS!",
                   S::HEADING_SIZE, S::INK);
  using tr::CurveProperty;
  // The amount grows from 0.3 past its full size to 1.15 at 0.18 s and settles at 1 by 0.3 s. This
  // is the controller's single state, so no trigger is needed.
  static const tr::ControllerPtr pop = tr::AnimatorController::Builder()
                                           .State("Pop", tr::AnimationClip::Builder("GiftValuePop")
                                                             .Curve("", CurveProperty::ScaleX,
                                                                    {{0.0f, 0.3f}, {0.18f, 1.15f}, {0.3f, 1.0f}},
                                                                    tr::Interpolation::Smooth)
                                                             .Curve("", CurveProperty::ScaleY,
                                                                    {{0.0f, 0.3f}, {0.18f, 1.15f}, {0.3f, 1.0f}},
                                                                    tr::Interpolation::Smooth)
                                                             .Build())
                                           .Build();
  gift.UIGiftValueAnimator = value.gameObject().AddComponent<tr::Animator>(pop);
  // Hidden at first, so the amount does not show over a box that is still closed.
  value.gameObject().SetActive(false);

  gift.tutorial = &Hint(root.transform(), {0.0f, -330.0f}, "TAP TO OPEN");
  gift.coinParticleSystem = burst;
  const ScreenButton close = CloseButton(root.transform());
  // The component decides whether the panel may close: `closed` runs only when Close() returns
  // true, so a refused close does not reach the page.
  close.button->onClick.Add([self, closed = std::move(closed)] {
    if (self && self->Close() && closed) closed();
  });

  gift.backButton = close.root;
  gift.UIGiftBox = &box;
  gift.UIGiftBoxHolder = &holder;
  gift.UIGiftValue = &value;
  gift.UIGiftBoxAnimator = box.GetComponent<tr::Animator>();
  root.SetActive(false);
  return gift;
}

// Siblings are made from back to front: showcase, trolley, hint and notice, coin button, burst,
// close button. Moving a block changes what covers what. Here `closed` also receives the
// component, so the page can ask it about the gift.
UICharacterGift& BuildCharacterGiftPanel(tr::Transform& page, std::function<void(UICharacterGift&)> closed) {
  GameObject& root = Panel(page, "CharacterGiftPanel", "NEW SHOPPER!");
  UICharacterGift& gift = root.AddComponent<UICharacterGift>();
  const tr::Ref<UICharacterGift> self(gift);

  // The showcase, where the box bursts: the character on a stage, with a
  // lock while it is not the player's.
  GameObject& showcase = S::Element("UICharacterShowCase", root.transform(), L::Centre({0.0f, 0.0f}, {620.0f, 760.0f}));
  S::Disc("Glow", showcase.transform(), L::Centre({0.0f, 20.0f}, glm::vec2(600.0f)), Colors::RGBA(255, 204, 51, 50));
  S::Rounded("Stage", showcase.transform(), L::Centre({0.0f, -290.0f}, {380.0f, 90.0f}), 45.0f, Colors::RGBA(255, 255, 255, 40));
  GameObject& model = S::Element("UICharacterMeshParent", showcase.transform(), L::Centre({0.0f, 0.0f}, {620.0f, 760.0f}));
  // Character indices run from 1 to kCharacterCount, so this starts with the last one;
  // `dressModel` below swaps the mesh later.
  tr::ShowModel(model, StoreLooks::Character(StoreLooks::kCharacterCount), StoreLooks::Palette(), 512);
  // ShowModel has to come first, because the ModelPreview used here is found on the slot only
  // after that call.
  model.GetComponent<tr::ModelPreview>()->distance = 3.4f;
  // Shows nothing itself: the ItemInfo on it points to the lock badge and the model, which are its
  // siblings.
  GameObject& entry = S::Element(PurchaseManager::DEFAULT_CHARACTER, showcase.transform(), L::Centre({0.0f, 0.0f}, {10.0f, 10.0f}));
  auto& info = entry.AddComponent<ItemInfo>();
  GameObject& locker = S::Element("Locker", showcase.transform(), L::Centre({220.0f, 300.0f}, glm::vec2(110.0f)));
  S::Disc("Badge", locker.transform(), L::Centre({0.0f, 0.0f}, glm::vec2(110.0f)), S::INK);
  S::Icon("Lock", locker.transform(), L::Centre({0.0f, 0.0f}, glm::vec2(64.0f)), SpriteShape::Lock, S::WHITE);
  info.locker = &locker;
  info.holder = &model;
  info.meshFilter = &model;

  // The trolley with the box in its basket, driving in from the right.
  GameObject& road = S::Element("Road", root.transform(), L::Centre({0.0f, -140.0f}, {10.0f, 10.0f}));
  GameObject& car = S::Element("UICar", road.transform(), L::Centre({0.0f, 0.0f}, {640.0f, 460.0f}));
  S::Shadow(car.transform(), {520.0f, 50.0f}, 25.0f, 30.0f, {20.0f, -230.0f});
  // The same cart in ink, shifted 6 right and 8 down and made first, so it shows as a dark edge
  // behind the orange one.
  S::Icon("Outline", car.transform(), L::Centre({6.0f, -8.0f}, glm::vec2(640.0f)), SpriteShape::Cart, S::INK);
  S::Icon("Trolley", car.transform(), L::Centre({0.0f, 0.0f}, glm::vec2(640.0f)), SpriteShape::Cart, S::ORANGE);
  // Nested in the trolley, so the box rides along when the trolley moves.
  GameObject& boxSlot = S::Element("UIGiftBox", car.transform(), L::Centre({40.0f, 150.0f}, {300.0f, 300.0f}));
  GameObject& holder = S::Element("UIGiftBoxHolder", boxSlot.transform(), L::Centre({0.0f, 0.0f}, {300.0f, 300.0f}));
  GameObject& box = GiftBox("Box", holder.transform(), S::BLUE, S::BLUE_LIP);
  box.transform().SetLocalScale({0.72f, 0.72f, 1.0f});
  OnClick(box.transform().Find("OpenGiftBox")->gameObject(), [self] {
    if (self) self->OpenGiftBox();
  });

  gift.tutorial = &Hint(root.transform(), {0.0f, -480.0f}, "TAP TO OPEN");
  tr::Text& notice = S::OutlinedLabel("Notice", root.transform(), L::Centre({0.0f, -480.0f}, {1000.0f, 90.0f}), "",
                                      S::LABEL_SIZE, S::RED_LIP);
  // The notice shares the hint's place at y = -480, so it starts hidden; both at once would
  // overlap.
  notice.gameObject().SetActive(false);

  // Opening for coins: the price of the character this box holds.
  const ScreenButton coins = S::PillButton("UseCoins", root.transform(), L::Centre({0.0f, -650.0f}, {520.0f, 160.0f}),
                                           S::GREEN, S::GREEN_LIP, "100", SpriteShape::Coin);
  // Leads to the same call as a tap on the box, so how the gift is paid for is settled in the
  // component, not here.
  coins.button->onClick.Add([self] {
    if (self) self->OpenGiftBox();
  });
  gift.particle = Burst(root.transform(), {0.0f, 40.0f}, {S::GOLD, S::RED, S::BLUE, S::GREEN, S::PURPLE}, false);

  const ScreenButton close = CloseButton(root.transform());
  close.button->onClick.Add([self, closed = std::move(closed)] {
    if (self && self->Close() && closed) closed(*self);
  });

  gift.UIBackButton = close.root;
  gift.UIUseCoinButton = coins.root;
  gift.priceText = coins.label;
  gift.UICharacterShowCase = &showcase;
  gift.UICharacterMeshParent = &model;
  gift.UICar = &car;
  // Unlike in the free gift, this is the outer slot that contains the holder, not the animated box
  // inside it. The animator is therefore taken from `box`.
  gift.UIGiftBox = &boxSlot;
  gift.UIGiftBoxHolder = &holder;
  gift.UIGiftBoxAnimator = box.GetComponent<tr::Animator>();
  gift.notice = &notice;
  gift.giftInfo = info;
  // An id that CharacterIndex turns into 0 leaves the present model in place. Only the mesh is
  // replaced, so the preview's distance and other settings stay.
  gift.dressModel = [](GameObject& slot, const std::string& id) {
    const int index = CharacterIndex(id);
    auto* preview = slot.GetComponent<tr::ModelPreview>();
    if (index > 0 && preview != nullptr) preview->mesh = StoreLooks::Character(index);
  };
  showcase.SetActive(false);
  root.SetActive(false);
  return gift;
}
