#pragma once
// The test world with the animation system added, and small probe
// components the animation tests share.
#include <string>
#include <vector>

#include "engine/animation/AnimationSystem.h"
#include "engine/core/Alpha.h"
#include "engine/core/Component.h"
#include "tests/support/TestWorld.h"

namespace tr::test {

class AnimationWorld : public TestWorld {
 public:
  explicit AnimationWorld(unsigned seed = 1) : TestWorld({.animation = true}, seed) {}
};

// A component with an alpha, like a renderer's colour.
class AlphaProbe : public Component, public HasAlpha {
 public:
  [[nodiscard]] float GetAlpha() const override { return alpha; }
  void SetAlpha(float a) override { alpha = a; }
  float alpha = 1.0f;
};

// Records the named messages it receives, in order, with the frame number.
class MessageLog : public Component {
 public:
  explicit MessageLog(std::vector<std::string> names) : names_(std::move(names)) {}
  std::vector<std::string> received;
  std::vector<long long> frames;
  int Count(const std::string& name) const {
    int n = 0;
    for (const auto& r : received) n += r == name;
    return n;
  }

 protected:
  void Awake() override;

 private:
  std::vector<std::string> names_;
};

}  // namespace tr::test
