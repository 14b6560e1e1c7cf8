// The shoppers: the player's, built into the scene, and the computer
// shoppers' template.
#include <fmt/format.h>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/render/SpriteRenderer.h"
#include "game/match/AIPlayerView.h"
#include "game/match/GenerateRandomUserName.h"
#include "game/match/PlayerMovement.h"
#include "game/match/PlayerPickerView.h"
#include "game/match/PlayerView.h"
#include "game/scene/StoreLooks.h"
#include "game/scene/StoreParts.h"

namespace {

// Where things sit on a shopper, in its local frame (+z ahead).
constexpr glm::vec3 kTrolleyAt{0.0f, 0.0f, 0.95f};
constexpr float kBodyRadius = 0.42f;
constexpr float kTrolleyRadius = 0.42f;
// The picker circle reaches past the trolley: centred 0.6 ahead with radius 0.95 it covers z from
// -0.35 to 1.55, while the trolley's own circle, centred at 0.95, ends at 1.37. Move or resize one
// of them and check that the other still fits.
constexpr float kPickerRadius = 0.95f;
constexpr glm::vec3 kPickerAt{0.0f, 0.0f, 0.6f};
constexpr glm::vec3 kRingAt{0.0f, 0.025f, 0.45f};
constexpr float kRingSize = 2.7f;
constexpr float kSlotScale = 0.38f;

// The bob of a walking shopper and the breath of a standing one, on the
// "Model" child; the trolley rolls on unmoved.
const tr::ControllerPtr& ShopperAnimator() {
  // Built at the first call and then shared by every shopper, so a change to a clip here changes
  // the player and the computer shoppers alike.
  static const tr::ControllerPtr controller = [] {
    // The breath lasts 1.6 s and stretches the model by 2.5 % at its middle. The flat PositionY
    // curve holds the model on the floor, since Run moves the same property and may be left in
    // mid-bob.
    auto idle = tr::AnimationClip::Builder("Idle")
                    .Loop()
                    .Curve("Model", tr::CurveProperty::ScaleY, {{0, 1}, {0.8f, 1.025f}, {1.6f, 1}},
                           tr::Interpolation::Smooth)
                    .Curve("Model", tr::CurveProperty::PositionY, {{0, 0}, {1.6f, 0}})
                    .Build();
    // One step takes 0.34 s: the model is squashed to 0.97 on the floor and stretched to 1.02 at
    // the top of the bob, 0.07 up. First and last keys are equal, so the loop has no jump.
    auto run = tr::AnimationClip::Builder("Run")
                   .Loop()
                   .Curve("Model", tr::CurveProperty::PositionY, {{0, 0}, {0.17f, 0.07f}, {0.34f, 0}},
                          tr::Interpolation::Smooth)
                   .Curve("Model", tr::CurveProperty::ScaleY, {{0, 0.97f}, {0.17f, 1.02f}, {0.34f, 0.97f}},
                          tr::Interpolation::Smooth)
                   .Build();
    // A single bool drives both directions: true leads from Idle to Run, false leads back.
    return tr::AnimatorController::Builder()
        .Bool("run")
        .State("Idle", idle)
        .State("Run", run)
        .Transition("Idle", "Run")
        .When("run")
        .Transition("Run", "Idle")
        .When("run", false)
        .Build();
  }();
  return controller;
}

// Slot positions inside the basket, bottom layer first; each layer is a
// little narrower, so a full trolley heaps up in the middle.
void AddSlotLayers(tr::GameObject& trolley, PlayerView& view) {
  const float floor = StoreLooks::TrolleyBasketFloor() + 0.02f;
  const std::vector<tr::MeshPtr> looks = StoreLooks::AllProducts();
  // A slot's renderer needs a mesh from the start; the first product serves, or a plain box when
  // there are no products.
  const tr::MeshPtr& placeholder = looks.empty() ? tr::Mesh::Box() : looks.front();
  for (int layer = 0; layer < kTrolleyLayers; ++layer) {
    tr::GameObject& obj = trolley.scene().CreateGameObject(fmt::format("Layer{}", layer), &trolley.transform());
    auto& items = obj.AddComponent<ItemLayerView>();
    const float y = floor + 0.13f * static_cast<float>(layer);
    // With two rows, layers 0 to 2 hold 8 slots each and the layers above hold 6.
    const int columns = layer < 3 ? 4 : 3;
    // Layer 3, for instance, is drawn in to 0.7, so its outer slots stand at z -0.21 and 0.21
    // instead of -0.3 and 0.3. The factor stays positive only below layer 10.
    const float shrink = 1.0f - 0.1f * static_cast<float>(layer);
    for (int row = 0; row < 2; ++row)
      for (int col = 0; col < columns; ++col) {
        // Odd layers are shifted by 0.03, so products do not stand exactly on those below: layer 0
        // has x at -0.14 and 0.14, layer 1 at -0.096 and 0.156.
        const float x = (row == 0 ? -0.14f : 0.14f) * shrink + (layer % 2 == 0 ? 0.0f : 0.03f);
        // Spreads the columns evenly from end to end: four columns in layer 0 give -0.3, -0.1, 0.1
        // and 0.3. The division needs at least two columns.
        const float z = (-0.3f + 0.6f * static_cast<float>(col) / static_cast<float>(columns - 1)) * shrink;
        tr::GameObject& slot = obj.scene().CreateGameObject("Slot", &obj.transform());
        slot.transform().SetLocalPosition({x, y, z});
        slot.transform().SetLocalScale(glm::vec3(kSlotScale));
        auto& r = slot.AddComponent<tr::MeshRenderer>(placeholder, StoreLooks::Palette());
        // A new trolley is empty, so slots start hidden. The two lists below grow together: the
        // same index means the same slot in both.
        slot.SetActive(false);
        items.items.emplace_back(slot);
        items.filters.emplace_back(r);
      }
    view.trollyItemLayers.emplace_back(items);
  }
}

}  // namespace

// Turns an empty root into a whole shopper: physics and PlayerView go on the root, and the model,
// trolley, ring and picker become its children. The view is created early because the later steps
// store their parts in it.
PlayerView& BuildShopper(tr::GameObject& root, const ShopperLook& look) {
  tr::Scene& scene = root.scene();
  auto& body = root.AddComponent<tr::Rigidbody>(tr::RigidbodyKind::Dynamic);
  // Collisions may push a shopper but not spin it; the damping below then lets a push die away.
  body.SetFixedRotation(true);
  body.SetLinearDamping(8.0f);
  body.SetMass(70.0f);
  root.AddComponent<tr::CircleCollider>(kBodyRadius);
  auto& animator = root.AddComponent<tr::Animator>(ShopperAnimator());
  animator.poseOnlyShows = true;
  auto& view = root.AddComponent<PlayerView>();
  view.self = look.self;
  view.speed = look.speed;
  view.circleColor = look.ringColor;
  view.anim = animator;

  // The name must stay "Model", the path the clips' curves use. The trolley and ring hang from the
  // root instead, which keeps them out of the bob.
  tr::GameObject& model = scene.CreateGameObject("Model", &root.transform());
  for (int i = 1; i <= StoreLooks::kCharacterCount; ++i) {
    tr::GameObject& character = scene.CreateGameObject(fmt::format("char{}", i), &model.transform());
    auto& r = character.AddComponent<tr::MeshRenderer>(StoreLooks::Character(i), StoreLooks::Palette());
    r.castBlobShadow = true;
    // All the looks exist from the start and only the last one is shown, so changing looks is a
    // matter of switching objects. The list is in number order: characters[0] is "char1".
    character.SetActive(i == StoreLooks::kCharacterCount);
    view.characters.emplace_back(character);
  }

  tr::GameObject& trolley = scene.CreateGameObject("Trolley", &root.transform());
  trolley.transform().SetLocalPosition(kTrolleyAt);
  auto& trolleyLook = trolley.AddComponent<tr::MeshRenderer>(StoreLooks::Trolley(), StoreLooks::Palette());
  trolleyLook.castBlobShadow = true;
  trolley.AddComponent<tr::CircleCollider>(kTrolleyRadius);
  AddSlotLayers(trolley, view);

  tr::GameObject& ring = scene.CreateGameObject("Ring", &root.transform());
  ring.transform().SetLocalPosition(kRingAt);
  // Tips the upright sprite over so that it lies flat; its small height in kRingAt keeps it just
  // above the floor.
  ring.transform().SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
  auto& sprite = ring.AddComponent<tr::SpriteRenderer>();
  sprite.size = glm::vec2(kRingSize);
  sprite.material().SetShader(tr::Shader::Find("Ring"));
  sprite.material().SetColor("_BackColor", glm::vec4(1.0f, 1.0f, 1.0f, 0.35f));
  sprite.material().SetFloat("_InnerRadius", 0.37f);
  sprite.material().SetFloat("_OuterRadius", 0.48f);
  view.circleHpRing = sprite;

  tr::GameObject& picker = scene.CreateGameObject("Picker", &root.transform());
  // As a trigger the wide circle notices what it overlaps without pushing it.
  picker.AddComponent<tr::CircleCollider>(kPickerRadius, kPickerAt).SetIsTrigger(true);
  picker.AddComponent<PlayerPickerView>().playerView = view;

  if (look.self) root.AddComponent<PlayerMovement>().pv = view;
  return view;
}

// The returned template keeps its own copy of the tuning, so later changes to the caller's do not
// reach shoppers made from it.
tr::Template MakeAIShopperTemplate(const StoreTuning& tuning) {
  // The counter lives on the heap so that copies of the template go on counting together instead
  // of each starting again at the first colour.
  auto next = std::make_shared<std::size_t>(0);
  return {"AIPlayer", [tuning, next](tr::GameObject& root) {
            ShopperLook look;
            look.speed = tuning.aiSpeed;
            // Colours are dealt in turn: with three, the fourth shopper gets the first again. An
            // empty list keeps the look's default colour and avoids a modulo by zero.
            if (!tuning.aiRingColors.empty()) look.ringColor = tuning.aiRingColors[(*next)++ % tuning.aiRingColors.size()];
            PlayerView& view = BuildShopper(root, look);
            auto& agent = root.AddComponent<tr::NavMeshAgent>();
            // The same speed went into the view through the look, so the two agree.
            agent.speed = tuning.aiSpeed;
            agent.acceleration = tuning.aiAcceleration;
            agent.angularSpeed = tuning.aiAngularSpeed;
            agent.radius = tuning.shopperRadius;
            agent.stoppingDistance = tuning.aiStoppingDistance;
            auto& brain = root.AddComponent<AIPlayerView>();
            brain.playerView = view;
            brain.agent = agent;
            root.AddComponent<GenerateRandomUserName>();
          }};
}
