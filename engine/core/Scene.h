#pragma once
// Scene: owns every GameObject, runs the lifecycle hooks, defers removal to
// the end of the frame, and swaps its contents when a scene load is asked.
// One Scene lives in the Engine for the whole run; "loading scene N"
// replaces its objects (except those marked to survive) with the ones that
// builder N creates.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"

namespace tr {

// A named builder of an object tree. Instantiate() makes a fresh copy whose
// root carries exactly the template's name.
struct Template {
  std::string name;
  std::function<void(GameObject& root)> build;
  [[nodiscard]] bool valid() const noexcept { return static_cast<bool>(build); }
};

class Scene {
 public:
  using Builder = std::function<void(Scene&)>;

  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // The scene of the running engine.
  static Scene& Current();
  static bool HasCurrent() noexcept;

  GameObject& CreateGameObject(std::string name, Transform* parent = nullptr);
  GameObject& Instantiate(const Template& t, Transform* parent = nullptr);

  // Removal happens at the end of the frame; until then the object answers.
  void Destroy(GameObject& obj);
  void Destroy(Component& c);
  // Root objects marked so survive scene loads.
  void DontDestroyOnLoad(GameObject& obj);

  // While a build is open, hooks are held back; closing the outermost one
  // runs Awake/OnEnable for everything created, in creation order.
  void BeginBuild();
  void EndBuild();
  [[nodiscard]] bool building() const noexcept { return buildDepth_ > 0; }

  // Scene loading: builders are registered per index; LoadScene takes effect
  // at the end of the frame. Unknown indices are refused with a log line.
  void RegisterBuilder(int index, Builder builder);
  bool LoadScene(int index);
  [[nodiscard]] int activeSceneIndex() const noexcept { return activeIndex_; }
  [[nodiscard]] bool loadPending() const noexcept { return pendingLoad_ >= 0; }
  // Loads now, outside the frame (start-up and tests).
  void LoadSceneImmediate(int index);
  // After a load has built its objects: first sceneBuilt (engine systems),
  // then sceneLoaded (game listeners).
  Event<int> sceneBuilt;
  Event<int> sceneLoaded;

  // Lookups. Inactive objects are included only when asked.
  [[nodiscard]] GameObject* Find(std::string_view name, bool includeInactive = false) const;
  template <class T>
  [[nodiscard]] T* FindObjectOfType(bool includeInactive = false) const {
    for (Component* c : components_)
      if (!c->removed_ && (includeInactive || c->gameObject().activeInHierarchy()))
        if (auto* t = detail::CastComponent<T>(c)) return t;
    return nullptr;
  }
  template <class T>
  void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
    for (Component* c : components_)
      if (!c->removed_ && (includeInactive || c->gameObject().activeInHierarchy()))
        if (auto* t = detail::CastComponent<T>(c)) out.push_back(t);
  }
  [[nodiscard]] const std::vector<GameObject*>& roots() const noexcept { return roots_; }
  [[nodiscard]] std::size_t objectCount() const noexcept { return objects_.size(); }
  [[nodiscard]] RoutineScheduler& routines() noexcept { return routines_; }
  // Components the frame visits for Update and for LateUpdate: those whose
  // class has the hook, enabled or not, until they are removed.
  [[nodiscard]] std::size_t updateListSize() const noexcept { return updaters_.size(); }
  [[nodiscard]] std::size_t lateUpdateListSize() const noexcept { return lateUpdaters_.size(); }

  // Frame steps, called by the Engine in order.
  void RunStarts();
  void RunUpdates();
  void RunLateUpdates();
  void RunEndOfFrame();  // removal, then a requested load

  // Destroys every object now (engine shutdown).
  void Clear();

 private:
  friend class GameObject;
  friend class Transform;
  friend class Component;

  void RegisterComponent(Component& c);
  void OnHierarchyChanged(GameObject& obj);
  void SyncObject(GameObject& obj);
  void QueueStart(Component& c);
  void CollectSubtree(GameObject& root, std::vector<GameObject*>& out) const;
  void ProcessDestroys();
  void Remove(GameObject& obj);
  void Compact();
  int RootIndex(const GameObject& obj) const;
  void DoLoad(int index);

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> roots_;
  std::vector<Component*> components_;     // creation order
  // The components of components_ that have an Update / a LateUpdate, in
  // the same order.
  std::vector<Component*> updaters_;
  std::vector<Component*> lateUpdaters_;
  std::vector<Ref<Component>> pendingStart_;
  std::vector<Ref<GameObject>> destroyQueue_;
  std::vector<Ref<Component>> destroyComponentQueue_;
  std::vector<Ref<GameObject>> built_;     // created during the open build
  // Reused by OnHierarchyChanged so that SetActive allocates nothing; one
  // entry per nesting level (the hooks it runs may change the hierarchy
  // again), in a deque so entries stay in place.
  struct HierarchyScratch {
    std::vector<GameObject*> subtree;
    std::vector<Ref<GameObject>> refs;
  };
  std::deque<HierarchyScratch> hierarchyScratch_;
  std::size_t hierarchyDepth_ = 0;
  std::map<int, Builder> builders_;
  RoutineScheduler routines_;
  int buildDepth_ = 0;
  int pendingLoad_ = -1;
  int activeIndex_ = -1;
  bool needsCompact_ = false;
};

// Shorthands on the current scene.
GameObject& CreateGameObject(std::string name, Transform* parent = nullptr);
GameObject& Instantiate(const Template& t, Transform* parent = nullptr);
void Destroy(GameObject& obj);
void Destroy(Component& c);
void DontDestroyOnLoad(GameObject& obj);

}  // namespace tr
