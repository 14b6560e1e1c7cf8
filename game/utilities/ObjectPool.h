#pragma once
// A pool of ready-made, inactive copies of object templates, kept as
// children of the pool's object. A borrower fetches a copy with one of the
// Pool operations, places and fills it, then activates it; it gives the copy
// back by deactivating it. The pool tracks nothing else: an inactive copy is
// free. Copies are matched to templates by name alone, so two templates with
// the same name share their copies.
//
// Copies are made inactive, so their components first wake when a borrower
// activates them, never while the pool is filled.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"

class ObjectPool : public tr::Component {
 public:
  ObjectPool() = default;
  // The settings, for pools added outside a scene build (Awake runs at once).
  explicit ObjectPool(std::vector<tr::Template> prefabs, int noOfPreloadObjects = 1, bool autoPreload = true)
      : prefabs(std::move(prefabs)), noOfPreloadObjects(noOfPreloadObjects), autoPreload(autoPreload) {}

  // The templates this pool hands out.
  std::vector<tr::Template> prefabs;
  // Copies of each template made by PreloadObjects.
  int noOfPreloadObjects = 1;
  // PreloadObjects when the component wakes.
  bool autoPreload = true;

  // Every live copy the pool owns, free or borrowed, in creation order.
  [[nodiscard]] const std::vector<tr::Ref<tr::GameObject>>& list() const noexcept { return list_; }
  // Number of entries of list().
  [[nodiscard]] int count() const noexcept { return static_cast<int>(list_.size()); }
  // prefabs[0]; empty Template when there are none.
  [[nodiscard]] const tr::Template& firstPrefab() const;

  // Destroys the copies made so far (borrowed ones included), then makes
  // noOfPreloadObjects copies of each template in prefabs order: all copies
  // of template 0 first, then template 1, and so on.
  void PreloadObjects();
  // A new inactive copy of `prefab`, named as the template, under the pool.
  tr::GameObject& Create(const tr::Template& prefab);
  // The free copy with the lowest index whose name equals prefab.name, or a
  // new one from Create. The copy is inactive; the caller activates it.
  tr::GameObject& Pool(const tr::Template& prefab);
  // Pool(prefabs[prefabIndex]). Empty, after a log line, for an index
  // outside prefabs.
  tr::Ref<tr::GameObject> Pool(int prefabIndex);
  // Pool of a template chosen uniformly from prefabs; empty when there are none.
  tr::Ref<tr::GameObject> PoolRandomly();
  tr::Ref<tr::GameObject> PoolFirstPrefab();
  // Removes `obj` from the pool and destroys it (at the end of the frame).
  void DestroyObject(tr::GameObject& obj);
  // Destroys every copy; the pool is then empty.
  void DestroyObjects();

 protected:
  void Awake() override;

 private:
  // Drops entries whose copy is gone or about to go (destroyed by someone
  // else, for example together with a borrower that re-parented it).
  void DropDead();

  std::vector<tr::Ref<tr::GameObject>> list_;
};
