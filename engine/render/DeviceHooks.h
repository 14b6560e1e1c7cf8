#pragma once
// Lets GPU-backed CPU objects (textures, meshes) free their device
// resources when they die. The live device installs the hooks and removes
// them when it goes away; without a device they are empty.
#include <cstdint>

namespace tr {

struct DeviceHooks {
  using Release = void (*)(std::uint32_t handle);
  static inline Release releaseTexture = nullptr;
  static inline Release releaseMesh = nullptr;
};

}  // namespace tr
