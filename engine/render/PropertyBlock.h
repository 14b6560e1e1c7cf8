/*
 * Stores named values in one small vector per type and looks names up by linear scan. Setters go
 * through Slot, which finds or appends an entry; the Find methods return a pointer into the
 * vector, or null when the name is absent. The lists are independent, so one name can hold both a
 * float and an int.
 */
#pragma once
// Named float, int, colour and texture values, as materials and shader
// defaults hold them. Setting an existing name reuses its slot, so a
// material animated every frame allocates nothing.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/render/Texture.h"

namespace tr {

class PropertyBlock {
 public:
  void SetFloat(std::string_view name, float value) { Slot(floats_, name) = value; }
  void SetInt(std::string_view name, int value) { Slot(ints_, name) = value; }
  // Colours are straight-alpha sRGB values in 0..1.
  void SetColor(std::string_view name, const glm::vec4& value) { Slot(colors_, name) = value; }
  void SetTexture(std::string_view name, std::shared_ptr<const Texture> value) { Slot(textures_, name) = std::move(value); }

  // The pointer is good until a new name of the same type is added, because growth can reallocate
  // the vector.
  [[nodiscard]] const float* FindFloat(std::string_view name) const noexcept { return Find(floats_, name); }
  [[nodiscard]] const int* FindInt(std::string_view name) const noexcept { return Find(ints_, name); }
  [[nodiscard]] const glm::vec4* FindColor(std::string_view name) const noexcept { return Find(colors_, name); }
  [[nodiscard]] const std::shared_ptr<const Texture>* FindTexture(std::string_view name) const noexcept {
    return Find(textures_, name);
  }
  [[nodiscard]] bool Has(std::string_view name) const noexcept {
    return FindFloat(name) || FindInt(name) || FindColor(name) || FindTexture(name);
  }

 private:
  template <class T>
  using List = std::vector<std::pair<std::string, T>>;
  // Comparing with the string_view avoids building a std::string unless the name is new. A new
  // entry starts value-initialised and the setter overwrites it at once.
  template <class T>
  static T& Slot(List<T>& list, std::string_view name) {
    for (auto& [n, v] : list)
      if (n == name) return v;
    list.emplace_back(std::string(name), T{});
    return list.back().second;
  }
  template <class T>
  static const T* Find(const List<T>& list, std::string_view name) noexcept {
    for (const auto& [n, v] : list)
      if (n == name) return &v;
    return nullptr;
  }
  List<float> floats_;
  List<int> ints_;
  List<glm::vec4> colors_;
  List<std::shared_ptr<const Texture>> textures_;
};

}  // namespace tr
