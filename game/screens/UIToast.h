#pragma once
// A short message over every page (a share's file, say): shown for three
// seconds of unscaled time; a new one restarts the three seconds.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace tr {
class Text;
}

class UIToast : public tr::Component {
 public:
  static constexpr float SECONDS = 3.0f;
  // Scene data: the message's box (inactive while hidden) and its text.
  tr::Ref<tr::GameObject> box;
  tr::Ref<tr::Text> text;

  void Show(const std::string& message);
  [[nodiscard]] bool IsShowing() const noexcept { return left_ > 0.0f; }

 protected:
  void Update() override;

 private:
  float left_ = 0.0f;
};
