#pragma once
// The check at the end of every store build: every reference the builder
// is meant to fill, on the scene's objects and on the pages its templates
// make, is there. A forgotten reference would otherwise make a feature
// vanish without a word (the components do nothing while one is empty).
//
// Each problem reads "<object path>: <Component>.<field> is missing", the
// path being the object's name under its parents ("Player/PopUps").
#include <string>
#include <vector>

namespace tr {
class Scene;
}

// Checks the store built into `scene`. The page templates are built once
// each under an inactive holder (nothing of them wakes) and removed again.
[[nodiscard]] std::vector<std::string> CheckStoreScene(tr::Scene& scene);
