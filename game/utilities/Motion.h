#pragma once
// Self-running motion components: sliding to and fro, spinning, facing the
// camera, measuring the direction of motion and merging child meshes. Each
// acts only on its own object, driven by its fields; no other code calls
// them. Angles are degrees, speeds per second of scaled game time.
#include <glm/vec3.hpp>

#include "engine/core/Component.h"

// Slides the object along its local x between minX and maxX, turning back
// at each end (overshooting it by at most one frame's step).
class XMove : public tr::Component {
 public:
  // Seconds to travel one unit (speed = 1 / moveDuration). A value <= 0
  // keeps the object still.
  float moveDuration = 1.0f;
  // Local x at which it turns back towards -x.
  float maxX = 2.0f;
  // Local x at which it turns back towards +x. A fresh component slides
  // over [-2, 2]; scenes set their own range.
  float minX = -2.0f;
  // +1 or -1: the current direction along local x.
  int moveDirection = 1;
  // Draw the starting direction at start: towards +x four times in five.
  bool randomDirection = true;

 protected:
  void Start() override;
  void Update() override;
};

// Spins about the object's own x axis.
class XRotation : public tr::Component {
 public:
  float rotationSpeed = 20.0f;  // degrees per second

 protected:
  void Update() override;
};

// Spins about the object's own y axis (coins on the floor).
class YRotation : public tr::Component {
 public:
  float rotationSpeed = 20.0f;  // degrees per second

 protected:
  void Update() override;
};

// Spins about the z axis: the object's own with isSelf, else the world's.
class ZRotation : public tr::Component {
 public:
  float rotationSpeed = 20.0f;  // degrees per second
  bool isSelf = false;

 protected:
  void Update() override;
};

// Spins about the object's own z axis.
class SimpleRotation : public tr::Component {
 public:
  float rotationSpeed = 20.0f;  // degrees per second

 protected:
  void Update() override;
};

// Keeps a world-space label (text or sprite, readable from a camera looking
// along the object's +z) turned to the main camera, upright, after all of
// the frame's moves. Without a main camera it stays as it is.
class Billboard : public tr::Component {
 protected:
  void LateUpdate() override;
};

// Measures the direction in which the object moved: after every frame's
// moves (agents and tweens included) `velocity` is the unit direction of
// the last frame's world displacement, or (0, 0, 0) when it moved less than
// 1e-5 units. A direction, not a speed.
class KinematicVelocity : public tr::Component {
 public:
  glm::vec3 velocity{0.0f};
  glm::vec3 newpos{0.0f};  // world position at this frame
  glm::vec3 oldpos{0.0f};  // world position at the previous frame

 protected:
  void Start() override;
  void LateUpdate() override;
};

// Once, when it starts: merges the meshes of every MeshRenderer on the
// object and its active descendants into one mesh shown by the object's own
// renderer (added, with the first found material, when it has none), then
// switches the descendants that held them off. The merged mesh is in the
// object's local space, so it lines up wherever the object stands. Logs
// "Total mesh found <n>".
class MeshCombine : public tr::Component {
 protected:
  void Start() override;
};
