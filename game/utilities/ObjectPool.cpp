/*
 * Hands out inactive copies by searching list_ for a free one and making a new one only when none
 * matches. Fetching by index, at random or from the first template ends in that same lookup.
 * Preloading and growth on demand share one creation path, so a copy is listed and inactive before
 * anyone receives it. It stays listed while borrowed; only its active state marks it as taken.
 */
#include "game/utilities/ObjectPool.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

using namespace tr;

namespace {
const Template kNoTemplate{};

bool Gone(const Ref<GameObject>& ref) { return !ref || ref->destroyPending(); }
}  // namespace

void ObjectPool::Awake() {
  if (autoPreload) PreloadObjects();
}

const Template& ObjectPool::firstPrefab() const { return prefabs.empty() ? kNoTemplate : prefabs.front(); }

void ObjectPool::PreloadObjects() {
  // A second preload replaces the copies rather than stranding them as
  // untracked children of the pool.
  DestroyObjects();
  for (const Template& prefab : prefabs)
    for (int i = 0; i < noOfPreloadObjects; ++i) Create(prefab);
}

GameObject& ObjectPool::Create(const Template& prefab) {
  Scene& scene = gameObject().scene();
  // Held in a build so the copy's hooks wait; being inactive when the build
  // closes, it wakes only at its first activation.
  scene.BeginBuild();
  GameObject& copy = scene.Instantiate(prefab, &transform());
  copy.SetActive(false);
  scene.EndBuild();
  list_.emplace_back(copy);
  return copy;
}

GameObject& ObjectPool::Pool(const Template& prefab) {
  // Has to come before the search, which dereferences each entry without testing it.
  DropDead();
  for (const Ref<GameObject>& ref : list_)
    if (!ref->activeSelf() && ref->name() == prefab.name) return *ref;
  return Create(prefab);
}

Ref<GameObject> ObjectPool::Pool(int prefabIndex) {
  if (prefabIndex < 0 || prefabIndex >= static_cast<int>(prefabs.size())) {
    Log::Line("ObjectPool \"{}\": no template at index {} (it has {})", name(), prefabIndex, prefabs.size());
    return {};
  }
  return Pool(prefabs[static_cast<std::size_t>(prefabIndex)]);
}

// With no templates, whatever index is drawn lies outside prefabs, so the result is the empty
// reference.
Ref<GameObject> ObjectPool::PoolRandomly() { return Pool(Random::Range(0, static_cast<int>(prefabs.size()))); }

Ref<GameObject> ObjectPool::PoolFirstPrefab() { return Pool(0); }

void ObjectPool::DestroyObject(GameObject& obj) {
  // Unlisting at once keeps count() right before the destruction takes effect. An object that was
  // never listed is still destroyed.
  std::erase_if(list_, [&obj](const Ref<GameObject>& ref) { return ref == &obj; });
  tr::Destroy(obj);
}

void ObjectPool::DestroyObjects() {
  for (const Ref<GameObject>& ref : list_)
    if (ref) tr::Destroy(*ref);
  list_.clear();
}

void ObjectPool::DropDead() { std::erase_if(list_, Gone); }
