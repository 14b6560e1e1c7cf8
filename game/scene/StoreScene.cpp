/*
 * Turns a checked store layout into a populated game scene. PrepareStoreScene loads and checks a
 * layout and keeps it in one process-wide slot; BuildStoreScene reads that slot, filling it from
 * the default path when it is empty, and runs a StoreBuilder over the scene. The builder's steps
 * hand work to each other through its member pointers: the shelves and counters come first, then
 * the match objects, the player and the camera that follows it, and Wire joins them. Last, the
 * finished scene is checked, and what the check finds is logged but does not stop the load.
 */
#include "game/scene/MatchTemplates.h"
#include "game/scene/StoreScene.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include <fmt/format.h>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "game/state/Controller.h"
#include "game/utilities/DontDestroy.h"
#include "game/economy/IncentiveService.h"
#include "game/game_flow/RateService.h"
#include "game/services/Settings.h"
#include "game/utilities/FPSHandler.h"
#include "game/game_flow/GameManager.h"
#include "game/state/Layers.h"
#include "game/match/CameraController.h"
#include "game/match/CoinView.h"
#include "game/match/CheckoutPointer.h"
#include "game/match/CounterView.h"
#include "game/match/CrownView.h"
#include "game/match/GameController.h"
#include "game/match/GameItem.h"
#include "game/match/MannequinView.h"
#include "game/match/OrganiseGameItems.h"
#include "game/match/PlayerController.h"
#include "game/match/PlayerMovement.h"
#include "game/match/PlayerNameView.h"
#include "game/match/PlayerView.h"
#include "game/match/ScoreManager.h"
#include "game/match/VirtualJoystick.h"
#include "game/scene/StoreLooks.h"
#include "game/scene/StoreCheck.h"
#include "game/scene/GameServicesTemplates.h"
#include "game/scene/StoreParts.h"
#include "game/scene/StoreWiring.h"
#include "game/services/AnalyticsService.h"
#include "game/scene/SoundManagerTemplate.h"
#include "game/utilities/Motion.h"
#include "game/utilities/ObjectPool.h"

namespace {

// The slot for the layout that scene builds read, empty until a preparation succeeds. It is
// returned by reference because callers fill and reset it in place.
std::optional<StoreLayout>& Prepared() {
  static std::optional<StoreLayout> layout;
  return layout;
}

// What the last finished build's check found. Each Build replaces the whole list, so findings do
// not pile up over reloads.
std::vector<std::string>& Problems() {
  static std::vector<std::string> list;
  return list;
}

// --- layout checks beyond the loader's ------------------------------------------

struct Footprint {
  // Floor coordinates: x is the world's x and y is the world's z, the same mapping as OnFloor.
  glm::vec2 center;
  glm::vec2 half;  // half extents along x and z
  // How the layout names this obstacle, such as "shelves[2]", so that an error can say what a spot
  // lies on.
  std::string field;
};

// Half of the counter's 1 by 2.6 metres. The layout check, the blocking box and the checkout
// trigger all use these, so they must follow the size of the counter's mesh.
constexpr float kCounterHalfX = 0.5f, kCounterHalfZ = 1.3f;
// A spot must keep this clear of what stands on the floor.
constexpr float kSpotClearance = 0.3f;
// Room for a sign's text inside the board's coloured face (1.86 m wide).
constexpr float kSignTextWidth = 1.7f;

// Boxes are aligned to the axes: a shelf's width always runs along x and its length along z. A
// shelf 1.2 wide and 4 long gets half extents (0.6, 2). Only shelves and counters are listed.
std::vector<Footprint> Obstacles(const StoreLayout& l) {
  std::vector<Footprint> out;
  for (std::size_t i = 0; i < l.shelves.size(); ++i)
    out.push_back({l.shelves[i].centre, {l.shelfWidth * 0.5f, l.shelves[i].length * 0.5f}, fmt::format("shelves[{}]", i)});
  for (std::size_t i = 0; i < l.counters.size(); ++i)
    out.push_back({l.counters[i].position, {kCounterHalfX, kCounterHalfZ}, fmt::format("counters[{}]", i)});
  return out;
}

// Stops at the first problem, writes it to `error` with the file and field, and returns false.
// When the layout passes, `error` is left as it was.
bool CheckLayout(const StoreLayout& l, const std::string& file, std::string& error) {
  for (std::size_t d = 0; d < l.departments.size(); ++d)
    for (std::size_t p = 0; p < l.departments[d].products.size(); ++p) {
      const std::string& label = l.departments[d].products[p];
      // The match is exact, letter case included, so "food" is refused where "FOOD" is known.
      if (std::find(GameController::ITEM_NAMES.begin(), GameController::ITEM_NAMES.end(), label) ==
          GameController::ITEM_NAMES.end()) {
        error = fmt::format("{}: field 'departments[{}].products[{}]' names the unknown product '{}'", file, d, p,
                            label);
        return false;
      }
    }
  const glm::vec2 halfFloor = l.floorSize * 0.5f;
  for (std::size_t i = 0; i < l.shelves.size(); ++i) {
    const StoreShelf& s = l.shelves[i];
    // The floor is centred on the origin, so comparing the absolute centre plus the half extent
    // covers both opposite edges at once. On a floor 20 wide, a shelf 1.2 wide at x = 9.5 reaches
    // 10.1 and fails; one that ends exactly on the edge passes.
    if (std::abs(s.centre.x) + l.shelfWidth * 0.5f > halfFloor.x ||
        std::abs(s.centre.y) + s.length * 0.5f > halfFloor.y) {
      error = fmt::format("{}: field 'shelves[{}]' reaches past the floor", file, i);
      return false;
    }
  }
  const std::vector<Footprint> obstacles = Obstacles(l);
  // Grows each obstacle by the clearance and tests whether the point falls inside on both axes.
  // Around a counter the grown half extents are 0.8 by 1.6: a spot 0.7 to the side and level with
  // its middle is refused, while one 0.9 to the side passes at any z. On a hit it also writes the
  // error, so callers only need to return false.
  auto covered = [&](glm::vec2 p, const std::string& field) {
    for (const Footprint& o : obstacles) {
      const glm::vec2 d = glm::abs(p - o.center);
      if (d.x < o.half.x + kSpotClearance && d.y < o.half.y + kSpotClearance) {
        error = fmt::format("{}: field '{}' lies on '{}'", file, field, o.field);
        return true;
      }
    }
    return false;
  };
  for (std::size_t i = 0; i < l.coinSpots.size(); ++i)
    if (covered(l.coinSpots[i], fmt::format("coinSpots[{}]", i))) return false;
  for (std::size_t i = 0; i < l.spawnPoints.size(); ++i)
    if (covered(l.spawnPoints[i], fmt::format("spawnPoints[{}]", i))) return false;
  // A standing spot is tested against every counter, its own included, so it cannot be placed
  // inside or right against the counter it belongs to.
  for (std::size_t i = 0; i < l.counters.size(); ++i)
    if (covered(l.counters[i].spot, fmt::format("counters[{}].spot", i))) return false;
  for (std::size_t i = 0; i < l.mannequinSpots.size(); ++i)
    if (covered(l.mannequinSpots[i], fmt::format("mannequins.spots[{}]", i))) return false;
  return true;
}

// Works byte by byte. The cast to unsigned char is needed because toupper is undefined for
// negative values, which a plain char can hold for bytes outside ASCII.
std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Layout points are two-dimensional: their y becomes the world's z, and `y` here is the height
// above the floor.
glm::vec3 OnFloor(glm::vec2 p, float y = 0.0f) { return {p.x, y, p.y}; }

// --- the builder -----------------------------------------------------------------

class StoreBuilder {
 public:
  // Keeps references only, so both the scene and the layout must outlive the builder.
  StoreBuilder(tr::Scene& scene, const StoreLayout& layout) : scene_(scene), l_(layout) {}

  // The order carries dependencies. Everything that calls Solid runs before BuildAhead, so that
  // the walking area is worked out with all obstacles in place; a new solid belongs above that
  // call. BuildMatch needs the counters' spots, BuildPlayer needs the joystick and player
  // controller made in BuildMatch, and BuildCamera needs the player. Wire fills parts_, which the
  // screens and game services then receive.
  void Build() {
    store_ = &scene_.CreateGameObject("Store");
    BuildLighting();
    BuildFloorAndWalls();
    BuildShelves();
    BuildMannequins();
    BuildCounters();
    BuildDecor();
    // Every wall, floor and solid is placed: the walking area is worked out
    // on a worker meanwhile, while the shelves' looks (most of the store's
    // mesh building) and the rest of the store are made.
    if (auto* navigation = tr::NavigationSystem::Current()) navigation->BuildAhead();
    DressShelves();
    BuildMatch();
    BuildPlayer();
    BuildCamera();
    BuildServices();
    Wire();
    BuildStoreScreens(scene_, parts_);
    BuildGameServices(parts_);
    Problems() = CheckStoreScene(scene_);
    for (const std::string& problem : Problems()) tr::Log::Line("Store scene: {}", problem);
  }

 private:
  // `position` is local to the parent, so for a parent away from the origin it is an offset and
  // not a place in the world.
  tr::GameObject& Child(tr::GameObject& parent, const std::string& name, glm::vec3 position = glm::vec3(0.0f)) {
    tr::GameObject& obj = scene_.CreateGameObject(name, &parent.transform());
    obj.transform().SetLocalPosition(position);
    return obj;
  }
  // The mesh may be null for now: BuildShelves adds renderers that way and DressShelves gives them
  // their meshes. The renderer is returned so that callers can set its shadow or keep it.
  static tr::MeshRenderer& Look(tr::GameObject& obj, const tr::MeshPtr& mesh,
                                const tr::MaterialPtr& material = StoreLooks::Palette()) {
    return obj.AddComponent<tr::MeshRenderer>(mesh, material);
  }
  // A solid box that blocks shoppers and is carved out of the walking area.
  static void Solid(tr::GameObject& obj, glm::vec3 size, glm::vec3 center = glm::vec3(0.0f)) {
    // The collider takes `center` as given, while the obstacle's centre is raised by half the
    // height. For a plant 1.2 tall it moves from y = 0 to y = 0.6, so the obstacle's box spans 0
    // to 1.2 and stands on the floor.
    obj.AddComponent<tr::BoxCollider>(size, center);
    obj.AddComponent<tr::NavMeshObstacle>(center + glm::vec3(0.0f, size.y * 0.5f, 0.0f), size);
  }

  // The ambient light and shadow strength are static settings and not part of the scene, so each
  // build sets them again from its layout.
  void BuildLighting() {
    const StoreLook& look = l_.look;
    tr::RenderSettings::ambientLight = look.ambient;
    tr::RenderSettings::blobShadowStrength = 0.4f;
    tr::GameObject& sun = scene_.CreateGameObject("Directional Light");
    sun.transform().SetEulerAngles(look.lightAngles);
    auto& light = sun.AddComponent<tr::Light>();
    light.color = look.lightColor;
    light.intensity = look.lightIntensity;
  }

  void BuildFloorAndWalls() {
    const glm::vec2 size = l_.floorSize;
    tr::GameObject& floor = Child(*store_, "Floor");
    Look(floor, StoreLooks::Floor(size, l_.look.floorTile), StoreLooks::FloorMaterial(l_.look));
    floor.AddComponent<tr::NavMeshSurface>(glm::vec2(0.0f), size);

    // Outside the floor's edge, so the whole floor stays walkable.
    constexpr float kThickness = 0.4f;
    const float h = l_.wallHeight;
    struct Side {
      const char* name;
      glm::vec2 at;
      glm::vec3 size;
    };
    // The north and south walls are longer by two thicknesses so that they close the corners. For
    // a floor of 20 by 30, the north wall is 20.8 long with its centre at z = 15.2, which puts its
    // inner face on the floor's edge at z = 15; the east wall is 30 long at x = 10.2.
    const Side sides[] = {
        {"WallNorth", {0.0f, size.y * 0.5f + kThickness * 0.5f}, {size.x + 2 * kThickness, h, kThickness}},
        {"WallSouth", {0.0f, -size.y * 0.5f - kThickness * 0.5f}, {size.x + 2 * kThickness, h, kThickness}},
        {"WallEast", {size.x * 0.5f + kThickness * 0.5f, 0.0f}, {kThickness, h, size.y}},
        {"WallWest", {-size.x * 0.5f - kThickness * 0.5f, 0.0f}, {kThickness, h, size.y}},
    };
    // BuildCamera looks up "Walls", "Shelves" and "Counters" by name under the store and skips a
    // name it does not find. If one of these groups is renamed here alone, its objects silently
    // stop fading.
    tr::GameObject& walls = Child(*store_, "Walls");
    for (const Side& s : sides) {
      tr::GameObject& wall = Child(walls, s.name, OnFloor(s.at));
      Look(wall, StoreLooks::Wall(s.size, l_.look));
      Solid(wall, s.size);
    }
  }

  void BuildShelves() {
    tr::GameObject& shelves = Child(*store_, "Shelves");
    // A root of its own rather than a child of the store. BuildMannequins adds its figures here
    // too and BuildMatch puts a component on it, so this step has to run before both.
    products_ = &scene_.CreateGameObject("Products");
    const float width = l_.shelfWidth, height = l_.shelfHeight;
    const float inset = StoreLooks::ShelfProductInset(width);
    for (std::size_t i = 0; i < l_.shelves.size(); ++i) {
      const StoreShelf& s = l_.shelves[i];
      const StoreDepartment& dep = l_.departments[static_cast<std::size_t>(s.department)];
      tr::GameObject& shelf = Child(shelves, fmt::format("Shelf{} {}", i, dep.name), OnFloor(s.centre));
      shelfLooks_.push_back(&Look(shelf, nullptr));  // its mesh comes in DressShelves
      Solid(shelf, {width, height, s.length});

      // The department's sign over the end that faces the entrance.
      tr::GameObject& sign = Child(shelf, "Sign", {0.0f, 2.45f, -s.length * 0.5f - 0.15f});
      sign.transform().SetLocalEulerAngles({-18.0f, 0.0f, 0.0f});
      Look(sign, StoreLooks::SignBoard(dep.color));
      AddWorldLabel(sign, Upper(dep.name), {0.0f, -0.02f, -0.05f}, 0.36f, glm::vec4(1.0f), kSignTextWidth);

      // Products on the outer step of both long sides, their fronts out.
      std::vector<tr::MeshPtr> kinds;
      // Pools the looks of all the department's labels. The list must not end up empty, since the
      // choice below takes a remainder by its size.
      for (const std::string& label : dep.products)
        for (const tr::MeshPtr& m : StoreLooks::Products(label, dep.color)) kinds.push_back(m);
      // As many products as fit whole, in a row centred on the shelf. With a length of 4 and a
      // spacing of 0.7, 5 fit; the first stands at -0.7 * 4 * 0.5 = -1.4 and the last at +1.4. A
      // shelf shorter than the spacing still gets one, in its middle. The spacing must be above
      // zero.
      const int perSide = std::max(1, static_cast<int>(std::floor(s.length / l_.productSpacing)));
      const float first = -l_.productSpacing * static_cast<float>(perSide - 1) * 0.5f;
      for (int side = 0; side < 2; ++side) {
        const float sx = side == 0 ? 1.0f : -1.0f;
        // The side and the shelf's index shift the starting kind, so the two sides and
        // neighbouring shelves do not start alike. With four kinds on shelf 1, the first side
        // shows kind 1 three times, then kind 2; the other side starts with kind 2.
        for (int k = 0; k < perSide; ++k) {
          // Runs of three alike, like stock filled by hand.
          const std::size_t kind = (static_cast<std::size_t>(k / 3) + static_cast<std::size_t>(side) + i) % kinds.size();
          // A world position, built from the shelf's centre, because products hang under the
          // Products root and not under their shelf.
          const glm::vec3 at(s.centre.x + sx * inset, StoreLooks::ShelfStepHeight(),
                             s.centre.y + first + l_.productSpacing * static_cast<float>(k));
          // A product's front is its +z; a yaw of 90 turns it to +x and -90 to -x, so each side
          // faces its own aisle.
          AddProduct(at, sx > 0 ? 90.0f : -90.0f, kinds[kind]);
        }
      }
    }
  }

  // Each shelf's own mesh, its steps and stock.
  void DressShelves() {
    std::vector<StoreLooks::ShelfLook> looks;
    for (std::size_t i = 0; i < l_.shelves.size(); ++i) {
      const StoreShelf& s = l_.shelves[i];
      const StoreDepartment& dep = l_.departments[static_cast<std::size_t>(s.department)];
      // The shelf's index serves as the seed, so stock differs between shelves yet stays the same
      // on every reload. The department needs at least one product, as front() is undefined on an
      // empty list.
      looks.push_back({s.length, l_.shelfWidth, l_.shelfHeight, dep.color, dep.products.front(), static_cast<int>(i)});
    }
    const std::vector<tr::MeshPtr> meshes = StoreLooks::Shelves(looks);
    // Matching by index works because BuildShelves stored one renderer per shelf in layout order,
    // and Shelves returns its meshes in the order asked for.
    for (std::size_t i = 0; i < meshes.size(); ++i) shelfLooks_[i]->SetMesh(meshes[i]);
  }

  void AddProduct(glm::vec3 at, float yaw, const tr::MeshPtr& mesh) {
    tr::GameObject& p = scene_.CreateGameObject("Product", &products_->transform());
    p.transform().SetPosition(at);
    p.transform().SetLocalEulerAngles({0.0f, yaw, 0.0f});
    Look(p, mesh);
    // Local x runs along the shelf, local z out into the aisle; the box
    // reaches a little past the shelf's edge so a trolley brushing it picks.
    p.AddComponent<tr::BoxCollider>(glm::vec3(l_.productSpacing * 0.85f, 0.5f, 0.62f)).SetIsTrigger(true);
    p.AddComponent<GameItem>().type = GameItemType::Standard;
  }

  void BuildMannequins() {
    // Returning here also means that the department index below is not used when a layout has no
    // mannequins, and that the average for the sign never divides by zero.
    if (l_.mannequinSpots.empty()) return;
    const StoreDepartment& dep = l_.departments[static_cast<std::size_t>(l_.mannequinDepartment)];
    for (std::size_t i = 0; i < l_.mannequinSpots.size(); ++i) {
      // Goes round the department's labels: with two labels and five spots, the garments run 0, 1,
      // 0, 1, 0.
      const std::string& label = dep.products[i % dep.products.size()];
      tr::GameObject& m = scene_.CreateGameObject("Mannequin", &products_->transform());
      m.transform().SetPosition(OnFloor(l_.mannequinSpots[i]));
      // Turns the figure's front from +z to -z, towards the entrance.
      m.transform().SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
      auto& look = Look(m, StoreLooks::Mannequin(label, dep.color, true));
      look.castBlobShadow = true;
      m.AddComponent<tr::BoxCollider>(glm::vec3(0.9f)).SetIsTrigger(true);
      m.AddComponent<GameItem>().type = GameItemType::Mannequin;
      // The figure starts out dressed; the view receives the renderer and the bare mesh, so a
      // taken garment can be shown by changing the mesh alone.
      auto& view = m.AddComponent<MannequinView>();
      view.meshFilter = look;
      view.mesh = StoreLooks::Mannequin(label, dep.color, false);
    }
    // The department's sign over the middle of the row.
    glm::vec2 mid(0.0f);
    for (const glm::vec2& p : l_.mannequinSpots) mid += p;
    mid /= static_cast<float>(l_.mannequinSpots.size());
    tr::GameObject& sign = Child(*store_, "ClothingSign", OnFloor(mid, 2.7f));
    sign.transform().SetLocalEulerAngles({-18.0f, 0.0f, 0.0f});
    Look(sign, StoreLooks::SignBoard(dep.color));
    AddWorldLabel(sign, Upper(dep.name), {0.0f, -0.02f, -0.05f}, 0.36f, glm::vec4(1.0f), kSignTextWidth);
  }

  void BuildCounters() {
    tr::GameObject& counters = Child(*store_, "Counters");
    // Built once and shared by every counter's arrow and every later build. The curve starts and
    // ends at 1.9, the height at which the arrow is placed, so the loop repeats without a jump.
    static const tr::ControllerPtr bob = [] {
      auto clip = tr::AnimationClip::Builder("Bob")
                      .Loop()
                      .Curve("", tr::CurveProperty::PositionY, {{0, 1.9f}, {0.6f, 2.25f}, {1.2f, 1.9f}},
                             tr::Interpolation::Smooth)
                      .Build();
      return tr::AnimatorController::Builder().State("Bob", clip).Build();
    }();
    for (std::size_t i = 0; i < l_.counters.size(); ++i) {
      const StoreCounter& c = l_.counters[i];
      tr::GameObject& counter = Child(counters, fmt::format("Counter{}", i), OnFloor(c.position));
      counter.SetLayer(Layers::COUNTERS);
      auto& view = counter.AddComponent<CounterView>();
      // The checkout trigger covers the counter and its standing spot.
      const glm::vec2 toSpot = c.spot - c.position;
      // Takes the box round the counter and its spot, then adds 0.7 on each side, all relative to
      // the counter. With the spot at (1.2, 0), it runs from (-1.2, -2) to (1.9, 2): a trigger of
      // 3.1 by 4, centred at (0.35, 0).
      const glm::vec2 lo = glm::min(glm::vec2(-kCounterHalfX, -kCounterHalfZ), toSpot) - glm::vec2(0.7f);
      const glm::vec2 hi = glm::max(glm::vec2(kCounterHalfX, kCounterHalfZ), toSpot) + glm::vec2(0.7f);
      counter.AddComponent<tr::BoxCollider>(glm::vec3(hi.x - lo.x, 1.0f, hi.y - lo.y),
                                            glm::vec3((lo.x + hi.x) * 0.5f, 0.0f, (lo.y + hi.y) * 0.5f))
          .SetIsTrigger(true);

      // The blocking box sits on a child, apart from the wider trigger on the counter itself, so
      // that shoppers can stand in the trigger but not walk through the counter.
      tr::GameObject& body = Child(counter, "Body");
      Look(body, StoreLooks::Counter(l_.look));
      Solid(body, {kCounterHalfX * 2.0f, 1.0f, kCounterHalfZ * 2.0f});
      tr::GameObject& number = Child(body, "LaneNumber");
      // Lanes are shown counting from 1 while the objects count from 0, so Counter0 carries the
      // number 1.
      AddWorldLabel(number, fmt::format("{}", i + 1), {-0.42f, 2.25f, 1.07f}, 0.3f, glm::vec4(0.95f, 0.3f, 0.3f, 1.0f));
      // The sign over the counter, facing the entrance as the department signs do.
      tr::GameObject& sign = Child(counter, "CheckoutSign", {0.0f, 2.55f, -kCounterHalfZ * 0.5f});
      sign.transform().SetLocalEulerAngles({-18.0f, 0.0f, 0.0f});
      Look(sign, StoreLooks::SignBoard(glm::vec3(0.95f, 0.3f, 0.3f)));
      AddWorldLabel(sign, "CHECKOUT", {0.0f, -0.02f, -0.05f}, 0.28f, glm::vec4(1.0f), kSignTextWidth);

      tr::GameObject& place = Child(counter, "StandingPlace", OnFloor(toSpot));
      Look(place, StoreLooks::SpotMarker());
      tr::GameObject& arrow = Child(counter, "Arrow", OnFloor(toSpot, 1.9f));
      Look(arrow, StoreLooks::Arrow());
      arrow.AddComponent<tr::Animator>(bob).poseOnlyShows = true;
      arrow.AddComponent<YRotation>().rotationSpeed = 90.0f;
      view.arrow = arrow;
      view.standingPlace = place;
      // Kept in the layout's order for BuildMatch, which gives the list to the game controller.
      counterSpots_.emplace_back(place.transform());
    }
  }

  void BuildDecor() {
    const glm::vec2 half = l_.floorSize * 0.5f;
    tr::GameObject& decor = Child(*store_, "Decor");
    tr::GameObject& mat = Child(decor, "EntranceMat", {0.0f, 0.0f, -half.y + 1.2f});
    Look(mat, StoreLooks::EntranceMat());
    const glm::vec2 corners[] = {{-half.x + 0.7f, -half.y + 0.7f},
                                 {half.x - 0.7f, -half.y + 0.7f},
                                 {-half.x + 0.7f, half.y - 0.7f},
                                 {half.x - 0.7f, half.y - 0.7f}};
    for (const glm::vec2& c : corners) {
      tr::GameObject& plant = Child(decor, "Plant", OnFloor(c));
      Look(plant, StoreLooks::Plant()).castBlobShadow = true;
      Solid(plant, {0.7f, 1.2f, 0.7f});
    }
    // A little floor sweeper gliding along the back aisle (decoration: it
    // blocks no one).
    tr::GameObject& sweeper = Child(decor, "Sweeper", {0.0f, 0.0f, half.y - 2.2f});
    Look(sweeper, StoreLooks::Sweeper()).castBlobShadow = true;
    auto& glide = sweeper.AddComponent<XMove>();
    // Both ends stay 3 metres short of the side walls: on a floor 20 wide, the bounds are -7 and
    // 7.
    glide.minX = -half.x + 3.0f;
    glide.maxX = half.x - 3.0f;
    glide.moveDuration = 0.6f;
    // A cheerful banner on the back wall, facing the store.
    tr::GameObject& banner = Child(decor, "SaleBanner", {0.0f, 2.1f, half.y - 0.05f});
    // Stretches the 1.9 by 0.5 sign board to about 6.1 by 1 metres.
    banner.transform().SetLocalScale({3.2f, 2.0f, 1.0f});
    Look(banner, StoreLooks::SignBoard(glm::vec3(1.0f, 0.78f, 0.2f)));
    // A sibling of the banner and not its child, so the board's uneven scale does not stretch the
    // letters. It sits 0.07 nearer the store, in front of the board's face.
    tr::GameObject& label = Child(decor, "SaleText", {0.0f, 2.1f, half.y - 0.12f});
    AddWorldLabel(label, "BIG SALE!", glm::vec3(0.0f), 0.9f, glm::vec4(0.92f, 0.22f, 0.25f, 1.0f));
  }

  void BuildMatch() {
    tr::GameObject& registry = scene_.CreateGameObject("Controller");
    // Its references stay unset until Wire, since the player controller and the camera do not
    // exist yet.
    controller_ = &registry.AddComponent<Controller>();

    tr::GameObject& manager = scene_.CreateGameObject("GameManager");
    ConnectCoinDisplays(manager.AddComponent<GameManager>());
    manager.AddComponent<ScoreManager>();
    manager.AddComponent<FPSHandler>(l_.tuning.fps);
    // Tidies every product under one node when it wakes.
    products_->AddComponent<OrganiseGameItems>();

    tr::GameObject& gameObj = scene_.CreateGameObject("GameController");
    game_ = &gameObj.AddComponent<GameController>();
    game_->seconds = l_.tuning.seconds;
    game_->spawnInterval = l_.tuning.spawnInterval;
    game_->coinSpawnInterval = l_.tuning.coinSpawnInterval;
    game_->spawnUnAvailableItems = l_.tuning.spawnUnAvailableItems;
    game_->counterSpots = counterSpots_;
    game_->coinPrefab = CoinTemplate();
    tr::GameObject& coinSpots = Child(*store_, "CoinSpots");
    for (std::size_t i = 0; i < l_.coinSpots.size(); ++i)
      game_->coinSpawnPoints.emplace_back(Child(coinSpots, fmt::format("CoinSpot{}", i), OnFloor(l_.coinSpots[i])).transform());

    tr::GameObject& playersObj = scene_.CreateGameObject("PlayerController");
    players_ = &playersObj.AddComponent<PlayerController>();
    players_->maxAIPlayers = l_.tuning.maxAIPlayers;
    players_->aiPlayerPrefab = MakeAIShopperTemplate(l_.tuning);
    players_->playerNamePrefab = MakeNameTagTemplate();
    // AllProducts returns only the looks made so far, so this has to come after BuildShelves has
    // asked for every shelf's products. Moved earlier, on a first load the trolleys would lack
    // meshes.
    players_->trolleyItemMeshes = StoreLooks::AllProducts();
    tr::GameObject& spawns = Child(*store_, "SpawnPoints");
    for (std::size_t i = 0; i < l_.spawnPoints.size(); ++i)
      players_->spawnPoints.emplace_back(
          Child(spawns, fmt::format("SpawnPoint{}", i), OnFloor(l_.spawnPoints[i])).transform());

    tr::GameObject& crown = scene_.Instantiate(MakeCrownTemplate());
    players_->crownView = crown.GetComponent<CrownView>();

    // The canvas is made here and not with the other screens because the game controller needs its
    // banner and BuildPlayer needs its joystick.
    hud_ = BuildStoreHud(scene_);
    game_->timeRemaining = hud_.timeRemaining;
    game_->remainingText = hud_.remainingText;
    players_->virtualJoystick = hud_.joystick;
  }

  // The lambda captures nothing, so the template stays usable after the builder is gone. The
  // trigger is on the root and the mesh on a raised child, so the spin turns the picture and
  // leaves the trigger still.
  static tr::Template CoinTemplate() {
    return {"Coin", [](tr::GameObject& root) {
              root.SetLayer(Layers::COINS);
              root.AddComponent<tr::CircleCollider>(0.45f).SetIsTrigger(true);
              root.AddComponent<CoinView>();
              tr::GameObject& spin = root.scene().CreateGameObject("Visual", &root.transform());
              spin.transform().SetLocalPosition({0.0f, 0.55f, 0.0f});
              auto& r = spin.AddComponent<tr::MeshRenderer>(StoreLooks::Coin(), StoreLooks::Palette());
              r.castBlobShadow = true;
              spin.AddComponent<YRotation>().rotationSpeed = 160.0f;
            }};
  }

  void BuildPlayer() {
    tr::GameObject& player = scene_.CreateGameObject("Player");
    // Without spawn points the player stays where a new object is placed.
    if (!l_.spawnPoints.empty()) player.transform().SetPosition(OnFloor(l_.spawnPoints.front()));
    ShopperLook look;
    // Marks this shopper as the player's, which makes BuildShopper add the PlayerMovement that
    // receives the joystick below.
    look.self = true;
    look.speed = l_.tuning.playerSpeed;
    look.ringColor = l_.tuning.playerRingColor;
    player_ = &BuildShopper(player, look);
    if (auto* movement = player.GetComponent<PlayerMovement>()) movement->joystick = hud_.joystick;
    // A root object and not a child of the player, so it does not move or turn along with the
    // shopper. It starts hidden and is handed to the pointer component.
    tr::GameObject& way = scene_.CreateGameObject("CheckoutPointer");
    Look(way, StoreLooks::FloorArrow());
    way.SetActive(false);
    auto& pointer = player.AddComponent<CheckoutPointer>();
    pointer.pv = player_;
    pointer.arrow = way;

    // The pop-ups rise beside the trolley, clear of the name tag and the
    // crown over the shopper, so their pool rides along.
    tr::GameObject& popUps = Child(player, "PopUps", {-1.9f, 1.1f, 0.9f});
    players_->coinPopUpPool = &popUps.AddComponent<ObjectPool>(
        std::vector<tr::Template>{MakePricePopUpTemplate(), MakeCheckoutPopUpTemplate()}, 4);
    players_->selfPlayer = player_;
  }

  void BuildCamera() {
    tr::GameObject& rig = scene_.CreateGameObject("CameraRig");
    // The rig starts on the player and the camera hangs from it at a fixed offset, so the view is
    // already in place before any following begins.
    rig.transform().SetPosition(player_->transform().position());
    tr::GameObject& camObj = Child(rig, "Main Camera", l_.tuning.cameraOffset);
    camObj.SetTag("MainCamera");
    camObj.transform().SetLocalEulerAngles({l_.tuning.cameraPitch, 0.0f, 0.0f});
    camera_ = &camObj.AddComponent<tr::Camera>();
    camera_->fieldOfView = l_.look.fieldOfView;
    camera_->backgroundColor = l_.look.background;
    camera_->farClipPlane = 200.0f;
    tr::Camera::SetMain(camera_);
    follow_ = &rig.AddComponent<CameraController>();
    follow_->target = player_->transform();
    follow_->cameraParent = rig.transform();
    // Walls, shelves and counters fade while they hide the player's shopper.
    for (const char* group : {"Walls", "Shelves", "Counters"})
      if (tr::Transform* parent = store_->transform().Find(group))
        for (tr::Transform* child : parent->children()) follow_->occluders.emplace_back(child->gameObject());
  }

  void BuildServices() {
    // The survivor from an earlier load already carries them.
    if (DontDestroy::Instance) {
      // Reusing the survivor keeps a reload from adding a second set of services; parts_ still
      // gets a valid object either way.
      services_ = &DontDestroy::Instance->gameObject();
      return;
    }
    services_ = &scene_.CreateGameObject("Services");
    // First, so a later copy removes itself before its services wake.
    services_->AddComponent<DontDestroy>();
    services_->AddComponent<AnalyticsService>();
    services_->AddComponent<IncentiveService>();
    services_->AddComponent<RateService>().debug = GameSettings::Current().rateDebug;
    // Placed under the services object so that the sound manager belongs to the same surviving
    // tree.
    scene_.Instantiate(MakeSoundManagerTemplate(), &services_->transform());
  }

  // Copies the raw pointers gathered by the earlier steps, so it must run after all of them; any
  // step moved behind it would leave a null here.
  void Wire() {
    controller_->gameController = game_;
    controller_->playerController = players_;
    controller_->cameraController = follow_;
    ConnectLifecycle(*game_);
    parts_.store = store_;
    parts_.services = services_;
    parts_.canvas = hud_.canvas;
    parts_.camera = camera_;
    parts_.controller = controller_;
    parts_.gameController = game_;
    parts_.playerController = players_;
    parts_.player = player_;
  }

  tr::Scene& scene_;
  const StoreLayout& l_;
  // These pointers do not own anything: the scene holds the objects. Each is null until its build
  // step has run.
  tr::GameObject* store_ = nullptr;
  tr::GameObject* products_ = nullptr;
  tr::GameObject* services_ = nullptr;
  std::vector<tr::Ref<tr::Transform>> counterSpots_;
  std::vector<tr::MeshRenderer*> shelfLooks_;  // in the layout's order
  Controller* controller_ = nullptr;
  GameController* game_ = nullptr;
  PlayerController* players_ = nullptr;
  PlayerView* player_ = nullptr;
  tr::Camera* camera_ = nullptr;
  CameraController* follow_ = nullptr;
  StoreHud hud_;
  StoreSceneParts parts_;
};

}  // namespace

// The layout is read into a local and moved into the slot only after both the loader and the
// checks accept it. A failed call therefore leaves an earlier prepared layout in use and reports
// through `error`.
bool PrepareStoreScene(const std::string& path, std::string& error) {
  StoreLayout layout;
  if (!LoadStoreLayout(path, layout, error)) return false;
  if (!CheckLayout(layout, path, error)) return false;
  Prepared() = std::move(layout);
  return true;
}

// Null when nothing is prepared. The pointer leads into the shared slot, so it must not be kept
// across ForgetPreparedStoreScene.
const StoreLayout* PreparedStoreLayout() { return Prepared() ? &*Prepared() : nullptr; }
// The next build then finds the slot empty and loads the default layout, whatever path was
// prepared before.
void ForgetPreparedStoreScene() { Prepared().reset(); }

// Refers to the live list, so its contents change with the next build; copy it to keep the
// findings of one load.
const std::vector<std::string>& StoreSceneProblems() { return Problems(); }

void RegisterScenes(tr::Scene& scene) { scene.RegisterBuilder(0, BuildStoreScene); }

// Reloads reuse the prepared layout without reading the file again. If none can be prepared, the
// scene gets just an empty "Store" object, and since the slot stays empty, the next load tries
// again.
void BuildStoreScene(tr::Scene& scene) {
  if (!Prepared()) {
    std::string error;
    if (!PrepareStoreScene(kDefaultStoreLayoutPath, error)) {
      // The app prepares (and stops on errors) before the first load; this
      // only happens to a caller that skipped that step.
      tr::Log::Line("{}", error);
      scene.CreateGameObject("Store");
      return;
    }
  }
  // The builder lives only for this statement; what it made stays in the scene.
  StoreBuilder(scene, *Prepared()).Build();
}
