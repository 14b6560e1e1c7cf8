#pragma once
// The store's generated looks: meshes of products, shelves, counters,
// coins, trolleys and the shoppers' characters, all drawn with the palette
// material (StoreShapes.h), plus the tiled floor. Each look is built once per
// process and shared by every scene load, so a reload builds no geometry and
// identical objects draw instanced.
//
// Mesh conventions: +y up, the front faces +z, the base at y = 0 unless
// said otherwise; sizes in metres.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

struct StoreLook;

namespace StoreLooks {

// The material every look below draws with.
[[nodiscard]] const tr::MaterialPtr& Palette();

// The floor: tiles of `tile` metres over `size` (x, z), centred on the
// origin at y = 0, drawn with FloorMaterial.
[[nodiscard]] tr::MeshPtr Floor(glm::vec2 size, float tile);
[[nodiscard]] tr::MaterialPtr FloorMaterial(const StoreLook& look);

// Product looks for one of the game's ten labels ("FOOD", "BURGER", ...).
// A product stands in a box of about 0.6 (x) by 0.32 (z), its front to +z.
// Unknown labels get a plain gift box in `accent`.
[[nodiscard]] const std::vector<tr::MeshPtr>& Products(const std::string& label, glm::vec3 accent);
// A clothing display figure on its stand, about 1.6 tall: dressed in the
// label's garment ("SHIRT" or "PANT"), or bare once taken.
[[nodiscard]] tr::MeshPtr Mannequin(const std::string& label, glm::vec3 accent, bool dressed);
// Every product look made so far, in the order they were made: what
// trolleys show.
[[nodiscard]] std::vector<tr::MeshPtr> AllProducts();

// A stepped shelf unit `length` long (along z), `width` wide, centred on
// its origin; its lowest, outermost step (top at ShelfStepHeight()) is where
// the pickable products stand; the steps above carry decorative stock of the
// department's kind. `seed` varies the stock between shelves.
struct ShelfLook {
  float length = 0.0f, width = 0.0f, height = 0.0f;
  glm::vec3 accent{1.0f};
  std::string firstLabel;
  int seed = 0;
};
[[nodiscard]] tr::MeshPtr Shelf(const ShelfLook& look);
// The same for many shelves at once, in their order: the ones not made yet
// are built side by side on a few threads (the same meshes as one by one).
[[nodiscard]] std::vector<tr::MeshPtr> Shelves(const std::vector<ShelfLook>& looks);
[[nodiscard]] float ShelfStepHeight();
// Distance from a shelf's centre line to where its products stand.
[[nodiscard]] float ShelfProductInset(float width);

// A department sign board, 1.9 x 0.5, its face to -z (towards the camera).
[[nodiscard]] tr::MeshPtr SignBoard(glm::vec3 accent);

// A wall segment `size` (x, y, z) centred at its origin's x and z, base at
// y = 0, with a base board, a stripe and a top trim.
[[nodiscard]] tr::MeshPtr Wall(glm::vec3 size, const StoreLook& look);

// A checkout counter, 1 (x) by 2.6 (z), with its belt, till and lane pole.
[[nodiscard]] tr::MeshPtr Counter(const StoreLook& look);
// The floating arrow over a checkout spot (points down; its tip at y = 0).
[[nodiscard]] tr::MeshPtr Arrow();
// The arrow on the floor that points the way to a checkout (along +z, flat,
// centred on its origin).
[[nodiscard]] tr::MeshPtr FloorArrow();
// The marker on the floor where a shopper stands to check out.
[[nodiscard]] tr::MeshPtr SpotMarker();
// A coin standing on its edge, centred on its origin, facing +z.
[[nodiscard]] tr::MeshPtr Coin();
// Decoration: a potted plant, 0.7 across.
[[nodiscard]] tr::MeshPtr Plant();
// A small round floor-sweeping robot, 0.7 across.
[[nodiscard]] tr::MeshPtr Sweeper();
// The welcome mat at the entrance, 6 x 2.
[[nodiscard]] tr::MeshPtr EntranceMat();

// The trolley, its handle towards -z, its basket 0.62 x 0.85 with the floor
// at TrolleyBasketFloor().
[[nodiscard]] tr::MeshPtr Trolley();
[[nodiscard]] float TrolleyBasketFloor();

// The shoppers' characters, ids "char1" ... "char12"; `index` 1..12.
inline constexpr int kCharacterCount = 12;
[[nodiscard]] tr::MeshPtr Character(int index);
// A character's colours (0..1), `index` 1..12, for flat pictures of it.
struct CharacterColours {
  glm::vec3 skin, shirt, pants, hair;
};
[[nodiscard]] CharacterColours CharacterColoursOf(int index);

}  // namespace StoreLooks
