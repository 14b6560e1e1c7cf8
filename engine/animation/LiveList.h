#pragma once
// LiveList: the components of one kind that are enabled on active objects,
// which the AnimationSystem steps each frame. Components add themselves in
// OnEnable and remove themselves in OnDisable; either may happen while the
// list is being stepped (an animation event can deactivate an object), so
// removal then leaves a hole that is closed after the step.
#include <algorithm>
#include <vector>

namespace tr::detail {

template <class T>
class LiveList {
 public:
  void Add(T* item) { items_.push_back(item); }

  void Remove(T* item) {
    auto it = std::find(items_.begin(), items_.end(), item);
    if (it == items_.end()) return;
    if (stepping_ > 0) {
      *it = nullptr;
      holes_ = true;
    } else {
      items_.erase(it);
    }
  }

  // Calls fn for each item present when the step began and still present.
  template <class Fn>
  void ForEach(Fn&& fn) {
    ++stepping_;
    const std::size_t n = items_.size();
    for (std::size_t i = 0; i < n; ++i)
      if (T* item = items_[i]) fn(*item);
    if (--stepping_ == 0 && holes_) {
      std::erase(items_, nullptr);
      holes_ = false;
    }
  }

  [[nodiscard]] std::size_t size() const noexcept { return items_.size(); }

 private:
  std::vector<T*> items_;
  int stepping_ = 0;
  bool holes_ = false;
};

}  // namespace tr::detail
