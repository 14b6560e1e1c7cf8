/*
 * Objects and components go through creation, hooks, logical removal and freeing here, with the
 * last two kept apart. Creation links an object and, while a build is open, notes it in built_;
 * SyncObject later brings each component's Awake, live state and routines in line with its
 * object's active state. Destroy only queues; ProcessDestroys runs the closing hooks and sets
 * removed_, and Compact purges the raw-pointer lists before it frees memory. Hooks may call back
 * into the scene at almost any point, so loops here index, snapshot or swap their lists out.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace tr {
namespace {
Scene* g_current = nullptr;
}

Scene::Scene() { g_current = this; }

Scene::~Scene() {
  Clear();
  if (g_current == this) g_current = nullptr;
}

Scene& Scene::Current() {
  if (g_current == nullptr) {
    Log::Write("fatal: no scene is running (create an Engine first)");
    std::abort();
  }
  return *g_current;
}
bool Scene::HasCurrent() noexcept { return g_current != nullptr; }

GameObject& Scene::CreateGameObject(std::string name, Transform* parent) {
  objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
  GameObject& obj = *objects_.back();
  // Linked by hand rather than through SetParent, so no hierarchy pass runs for the new object.
  if (parent != nullptr) {
    obj.transform_.parent_ = parent;
    parent->children_.push_back(&obj.transform_);
    obj.activeInHierarchy_ = parent->gameObject().activeInHierarchy_;
  } else {
    roots_.push_back(&obj);
  }
  if (building()) built_.emplace_back(&obj);
  return obj;
}

GameObject& Scene::Instantiate(const Template& t, Transform* parent) {
  // The open build holds hooks back until t.build has filled the tree, so Awake sees it whole.
  // Inside another build, they wait for the outermost EndBuild.
  BeginBuild();
  GameObject& obj = CreateGameObject(t.name, parent);
  if (t.build) t.build(obj);
  // Set again because the builder receives the root and may have renamed it.
  obj.SetName(t.name);
  EndBuild();
  return obj;
}

void Scene::BeginBuild() { ++buildDepth_; }

void Scene::EndBuild() {
  if (--buildDepth_ > 0) return;
  // The list is taken out first: the depth is already 0, so a hook that instantiates something
  // opens its own build and fills built_ anew without disturbing this loop.
  std::vector<Ref<GameObject>> built;
  built.swap(built_);
  for (auto& ref : built)
    if (GameObject* obj = ref.get()) SyncObject(*obj);
}

void Scene::RegisterComponent(Component& c) {
  components_.push_back(&c);
  if (c.hasUpdate_) updaters_.push_back(&c);
  if (c.hasLateUpdate_) lateUpdaters_.push_back(&c);
}

void Scene::QueueStart(Component& c) {
  c.startQueued_ = true;
  pendingStart_.emplace_back(&c);
}

// Breadth-first, with out doubling as the work queue: a root A with children B and C, and D under
// B, gives A, B, C, D. Indexing is needed because push_back may move the vector's storage.
void Scene::CollectSubtree(GameObject& root, std::vector<GameObject*>& out) const {
  out.push_back(&root);
  for (std::size_t i = out.size() - 1; i < out.size(); ++i)
    for (Transform* child : out[i]->transform_.children_) out.push_back(&child->gameObject());
}

void Scene::OnHierarchyChanged(GameObject& root) {
  // Each nesting level has its own scratch entry. A hook run from the loop below that changes the
  // hierarchy again finds the depth one higher and leaves these lists alone.
  if (hierarchyDepth_ == hierarchyScratch_.size()) hierarchyScratch_.emplace_back();
  HierarchyScratch& scratch = hierarchyScratch_[hierarchyDepth_];
  std::vector<GameObject*>& subtree = scratch.subtree;
  subtree.clear();
  CollectSubtree(root, subtree);
  // Parents come before their children, so each reads its parent's new state.
  for (GameObject* obj : subtree) {
    Transform* p = obj->transform_.parent_;
    obj->activeInHierarchy_ = obj->activeSelf_ && (p == nullptr || p->gameObject().activeInHierarchy_);
  }
  if (root.transform_.parent_ == nullptr) {
    if (std::find(roots_.begin(), roots_.end(), &root) == roots_.end() && !root.removed_) roots_.push_back(&root);
  } else {
    std::erase(roots_, &root);
  }
  // Flags and roots are current even during a build; only the hooks wait.
  if (building()) return;
  std::vector<Ref<GameObject>>& refs = scratch.refs;
  refs.assign(subtree.begin(), subtree.end());
  ++hierarchyDepth_;
  for (auto& ref : refs)
    if (GameObject* obj = ref.get()) SyncObject(*obj);
  --hierarchyDepth_;
}

void Scene::SyncObject(GameObject& obj) {
  if (obj.removed_) return;
  // Awake may add components, so the size is read again on each pass.
  for (std::size_t i = 0; i < obj.components_.size(); ++i) {
    Component* c = obj.components_[i].get();
    if (c->removed_) continue;
    if (obj.activeInHierarchy_ && !c->awoken_) {
      // Set before the call, so a nested sync started from Awake cannot run it twice.
      c->awoken_ = true;
      c->Awake();
    }
    c->RefreshLive();
    if (!obj.activeInHierarchy_ && c->routineCount_ > 0) routines_.StopAllOf(*c);
  }
}

// Marks the whole subtree but queues only its root, so a later Destroy on a descendant returns
// early and the descendant goes with the root.
void Scene::Destroy(GameObject& obj) {
  if (obj.destroyPending_) return;
  std::vector<GameObject*> subtree;
  CollectSubtree(obj, subtree);
  for (GameObject* o : subtree) o->destroyPending_ = true;
  destroyQueue_.emplace_back(&obj);
}

void Scene::Destroy(Component& c) {
  if (c.destroyPending_) return;
  if (auto* t = dynamic_cast<Transform*>(&c)) {
    Log::Line("A Transform cannot be destroyed on its own; destroy \"{}\" instead", t->gameObject().name());
    return;
  }
  c.destroyPending_ = true;
  destroyComponentQueue_.emplace_back(&c);
}

void Scene::DontDestroyOnLoad(GameObject& obj) {
  if (obj.transform_.parent_ != nullptr) obj.transform_.SetParent(nullptr, true);
  obj.survivesLoad_ = true;
}

// Works in two passes: every OnDisable in the subtree runs before the first OnDestroy, so no
// component is torn down while another is still live. Components that never awoke get no
// OnDestroy. The subtree stays attached to its parent until the hooks are done, and its memory
// lasts until Compact.
void Scene::Remove(GameObject& root) {
  std::vector<GameObject*> subtree;
  CollectSubtree(root, subtree);
  for (GameObject* obj : subtree) {
    for (std::size_t i = 0; i < obj->components_.size(); ++i) {
      Component* c = obj->components_[i].get();
      if (c->removed_) continue;
      if (c->live_) {
        c->live_ = false;
        c->OnDisable();
      }
      if (c->routineCount_ > 0) routines_.StopAllOf(*c);
    }
  }
  for (GameObject* obj : subtree)
    for (std::size_t i = 0; i < obj->components_.size(); ++i) {
      Component* c = obj->components_[i].get();
      if (c->removed_) continue;
      if (c->awoken_) c->OnDestroy();
      c->removed_ = true;
    }
  root.transform_.DetachFromParent();
  for (GameObject* obj : subtree) obj->removed_ = true;
  needsCompact_ = true;
}

void Scene::ProcessDestroys() {
  // OnDisable/OnDestroy may destroy more; loop until nothing is left.
  while (!destroyQueue_.empty() || !destroyComponentQueue_.empty()) {
    std::vector<Ref<Component>> comps;
    // Swapped out so that hooks queue further destroys into an empty list, which the outer loop
    // picks up.
    comps.swap(destroyComponentQueue_);
    for (auto& ref : comps) {
      Component* c = ref.get();
      if (c == nullptr || c->removed_) continue;
      if (c->live_) {
        c->live_ = false;
        c->OnDisable();
      }
      if (c->routineCount_ > 0) routines_.StopAllOf(*c);
      if (c->awoken_) c->OnDestroy();
      c->removed_ = true;
      needsCompact_ = true;
    }
    std::vector<Ref<GameObject>> objs;
    objs.swap(destroyQueue_);
    for (auto& ref : objs)
      if (GameObject* obj = ref.get(); obj != nullptr && !obj->removed_) Remove(*obj);
  }
}

void Scene::Compact() {
  if (!needsCompact_) return;
  needsCompact_ = false;
  // Coroutine frames go first, while the objects their locals may point at still exist.
  routines_.Sweep();
  const auto removed = [](Component* c) { return c->removed_; };
  std::erase_if(components_, removed);
  std::erase_if(updaters_, removed);
  std::erase_if(lateUpdaters_, removed);
  std::erase_if(roots_, [](GameObject* o) { return o->removed_; });
  std::vector<std::unique_ptr<Component>> deadComponents;
  std::vector<std::unique_ptr<GameObject>> deadObjects;
  for (auto& obj : objects_) {
    if (obj->removed_) {
      deadObjects.push_back(std::move(obj));
      continue;
    }
    auto& comps = obj->components_;
    // Moving out leaves a null pointer, which the erase_if below uses as its mark.
    for (auto& c : comps)
      if (c->removed_) deadComponents.push_back(std::move(c));
    std::erase_if(comps, [](const std::unique_ptr<Component>& c) { return !c; });
  }
  std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return !o; });
  // Freed last, once no list points at them.
  deadComponents.clear();
  deadObjects.clear();
}

// Handles only the entries present on entry. With three queued and a Start that queues a fourth,
// three are run and erased and the fourth waits for the next call. A component that is not live
// leaves the queue unstarted, with startQueued_ cleared.
void Scene::RunStarts() {
  const std::size_t n = pendingStart_.size();
  if (n == 0) return;
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = pendingStart_[i].get();
    if (c == nullptr) continue;
    c->startQueued_ = false;
    if (c->live_ && !c->started_) {
      c->started_ = true;
      c->Start();
    }
  }
  pendingStart_.erase(pendingStart_.begin(), pendingStart_.begin() + static_cast<std::ptrdiff_t>(n));
}

void Scene::RunUpdates() {
  // Components added meanwhile have not started: the snapshot loses none.
  const std::size_t n = updaters_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = updaters_[i];
    if (c->live_ && c->started_) c->Update();
  }
}

void Scene::RunLateUpdates() {
  const std::size_t n = lateUpdaters_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = lateUpdaters_[i];
    if (c->live_ && c->started_) c->LateUpdate();
  }
}

void Scene::RunEndOfFrame() {
  ProcessDestroys();
  Compact();
  if (pendingLoad_ >= 0) {
    const int index = pendingLoad_;
    // Cleared before loading, so a LoadScene made by the builder or a listener stays pending for
    // the next end of frame.
    pendingLoad_ = -1;
    DoLoad(index);
  }
}

void Scene::RegisterBuilder(int index, Builder builder) { builders_[index] = std::move(builder); }

bool Scene::LoadScene(int index) {
  if (builders_.find(index) == builders_.end()) {
    Log::Line("Scene {} is not registered; load ignored", index);
    return false;
  }
  // A later request in the same frame replaces this one.
  pendingLoad_ = index;
  return true;
}

void Scene::LoadSceneImmediate(int index) {
  if (builders_.find(index) == builders_.end()) {
    Log::Line("Scene {} is not registered; load ignored", index);
    return;
  }
  pendingLoad_ = -1;
  DoLoad(index);
}

// Old objects are gone before the builder runs, and activeIndex_ is already the new index for it
// and for Awake. EndBuild runs those hooks before either event fires.
void Scene::DoLoad(int index) {
  const std::vector<GameObject*> roots = roots_;
  for (GameObject* root : roots)
    if (!root->survivesLoad_) Destroy(*root);
  ProcessDestroys();
  Compact();
  activeIndex_ = index;
  BeginBuild();
  builders_[index](*this);
  EndBuild();
  sceneBuilt.Invoke(index);
  sceneLoaded.Invoke(index);
}

// Unlike a load, this also destroys the roots marked to survive.
void Scene::Clear() {
  for (GameObject* root : std::vector<GameObject*>(roots_)) Destroy(*root);
  ProcessDestroys();
  Compact();
  routines_.StopAll();
  routines_.Sweep();
  pendingStart_.clear();
}

GameObject* Scene::Find(std::string_view name, bool includeInactive) const {
  for (auto& obj : objects_)
    if (!obj->removed_ && obj->name_ == name && (includeInactive || obj->activeInHierarchy_)) return obj.get();
  return nullptr;
}

int Scene::RootIndex(const GameObject& obj) const {
  auto it = std::find(roots_.begin(), roots_.end(), &obj);
  return it == roots_.end() ? -1 : static_cast<int>(it - roots_.begin());
}

GameObject& CreateGameObject(std::string name, Transform* parent) {
  return Scene::Current().CreateGameObject(std::move(name), parent);
}
GameObject& Instantiate(const Template& t, Transform* parent) { return Scene::Current().Instantiate(t, parent); }
void Destroy(GameObject& obj) { obj.scene().Destroy(obj); }
void Destroy(Component& c) { c.gameObject().scene().Destroy(c); }
void DontDestroyOnLoad(GameObject& obj) { obj.scene().DontDestroyOnLoad(obj); }

}  // namespace tr
