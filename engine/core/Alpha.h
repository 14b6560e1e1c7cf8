#pragma once
// Implemented by components whose colour has an alpha that animations and
// fades may drive (mesh and sprite renderers, texts, canvas images).
namespace tr {

class HasAlpha {
 public:
  virtual ~HasAlpha() = default;
  [[nodiscard]] virtual float GetAlpha() const = 0;
  virtual void SetAlpha(float alpha) = 0;
};

}  // namespace tr
