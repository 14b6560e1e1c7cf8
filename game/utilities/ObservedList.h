#pragma once
// A list that announces its changes: Updated after every operation that
// adds, removes or reorders (also when it changed nothing, such as Remove of
// an absent element), Changed(index) after an element is replaced through
// list[index] = value or Set. Raising needs no listener: an event without
// handlers does nothing.
//
// Indices are ints. An index outside the list throws std::out_of_range, as
// std::vector::at does, and then no event is raised.
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/core/Event.h"

template <class T>
class ObservedList {
 public:
  tr::Event<int> Changed;
  tr::Event<> Updated;

  // Write access: `list[i] = v` replaces and raises Changed(i); reading
  // converts to the element.
  class Element {
   public:
    Element& operator=(const T& value) {
      list_.Set(index_, value);
      return *this;
    }
    Element& operator=(const Element& other) { return *this = static_cast<const T&>(other); }
    operator const T&() const { return std::as_const(list_).at(index_); }  // NOLINT: reads like the element

   private:
    friend class ObservedList;
    Element(ObservedList& list, int index) : list_(list), index_(index) {}
    ObservedList& list_;
    int index_;
  };

  ObservedList() = default;

  [[nodiscard]] int Count() const noexcept { return static_cast<int>(items_.size()); }
  [[nodiscard]] bool empty() const noexcept { return items_.empty(); }
  [[nodiscard]] const std::vector<T>& items() const noexcept { return items_; }
  [[nodiscard]] auto begin() const noexcept { return items_.begin(); }
  [[nodiscard]] auto end() const noexcept { return items_.end(); }

  [[nodiscard]] const T& at(int index) const { return items_.at(Checked(index, false)); }
  [[nodiscard]] const T& operator[](int index) const { return at(index); }
  [[nodiscard]] Element operator[](int index) {
    Checked(index, false);
    return Element(*this, index);
  }
  void Set(int index, const T& value) {
    items_[Checked(index, false)] = value;
    Changed(index);
  }

  void Add(const T& item) {
    items_.push_back(item);
    Updated();
  }
  // Removes the first element equal to item, if any.
  void Remove(const T& item) {
    auto it = std::find(items_.begin(), items_.end(), item);
    if (it != items_.end()) items_.erase(it);
    Updated();
  }
  template <class Range>
  void AddRange(const Range& collection) {
    items_.insert(items_.end(), std::begin(collection), std::end(collection));
    Updated();
  }
  // Removes `count` elements from `index`; the whole span must lie in the list.
  void RemoveRange(int index, int count) {
    if (count < 0 || index < 0 || index > Count() - count) throw std::out_of_range("ObservedList::RemoveRange");
    auto first = items_.begin() + index;
    items_.erase(first, first + count);
    Updated();
  }
  void Clear() {
    items_.clear();
    Updated();
  }
  // Inserts before `index`; index == Count() appends.
  void Insert(int index, const T& item) {
    items_.insert(items_.begin() + Checked(index, true), item);
    Updated();
  }
  template <class Range>
  void InsertRange(int index, const Range& collection) {
    items_.insert(items_.begin() + Checked(index, true), std::begin(collection), std::end(collection));
    Updated();
  }
  // Removes every element for which match(element) is true; returns how many.
  template <class Pred>
  int RemoveAll(Pred match) {
    const auto removed = std::erase_if(items_, match);
    Updated();
    return static_cast<int>(removed);
  }

 private:
  // The index as a vector offset; `end` allows one past the last element.
  std::ptrdiff_t Checked(int index, bool end) const {
    if (index < 0 || index > Count() || (!end && index == Count())) throw std::out_of_range("ObservedList index");
    return index;
  }

  std::vector<T> items_;
};
