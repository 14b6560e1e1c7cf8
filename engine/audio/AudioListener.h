#pragma once
// AudioListener: the ears in the world, usually on the camera. Spatial
// sources are heard relative to the most recently enabled listener; without
// one the ears sit at the origin facing +z.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace tr {

class AudioListener : public Component {
 public:
  // The listener in use, empty when none is enabled.
  [[nodiscard]] static Ref<AudioListener> main() noexcept { return main_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  static inline Ref<AudioListener> main_;
};

}  // namespace tr
