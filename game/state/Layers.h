#pragma once
// Physics layers of the match. A shopper's pick-up trigger tells what it
// touched by the layer number alone.
namespace Layers {
inline constexpr int PRODUCTS = 10;  // products on the shelves
inline constexpr int COUNTERS = 11;  // checkout counters
inline constexpr int COINS = 13;     // coins in the aisles
}  // namespace Layers
