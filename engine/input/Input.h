#pragma once
// Input: the state of the current frame. Platform events (SDL) and scripts
// feed the same queue; at the start of each frame (step 1) the queue is
// applied, so "went down this frame" edges hold for exactly one frame.
//
// Pointer coordinates are in screen pixels of the drawable surface, origin
// at the top left, +y down.
#include <glm/vec2.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"

namespace tr {

enum class PadButton : int { A = 0, B, X, Y, Start, Back, DpadLeft, DpadRight, DpadUp, DpadDown, Count };

struct InputEvent {
  enum class Kind { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp, Text, PadButtonDown, PadButtonUp, PadStick, Wheel };
  Kind kind;
  glm::vec2 position{0.0f};  // pointer events; stick value for PadStick; scroll steps for Wheel
  std::string text;          // key name (SDL's key names, e.g. "Escape", "T") or typed UTF-8 text
  PadButton button = PadButton::A;
};

class Input {
 public:
  // --- state of this frame ---
  [[nodiscard]] static glm::vec2 pointerPosition();
  // Primary pointer: left mouse button or first finger.
  [[nodiscard]] static bool pointerHeld();
  [[nodiscard]] static bool pointerDown();  // went down this frame
  [[nodiscard]] static bool pointerUp();    // went up this frame
  // Key names compare case-insensitively ("escape" == "Escape").
  [[nodiscard]] static bool GetKey(std::string_view name);
  [[nodiscard]] static bool GetKeyDown(std::string_view name);
  [[nodiscard]] static bool GetKeyUp(std::string_view name);
  // UTF-8 text typed this frame.
  [[nodiscard]] static const std::string& textInput();
  [[nodiscard]] static bool GetPadButton(PadButton b);
  [[nodiscard]] static bool GetPadButtonDown(PadButton b);
  [[nodiscard]] static bool GetPadButtonUp(PadButton b);
  // Mouse wheel steps this frame: +x right, +y away from the user.
  [[nodiscard]] static glm::vec2 wheel();
  // Left stick, each axis in [-1, 1], +y up; dead zone already applied.
  [[nodiscard]] static glm::vec2 padStick();
  [[nodiscard]] static bool padConnected();
  static void SetPadConnected(bool connected);

  // --- feeding ---
  // Queued; applied at the start of the next frame.
  static void Push(InputEvent e);
  static void PushPointerDown(glm::vec2 p) { Push({InputEvent::Kind::PointerDown, p}); }
  static void PushPointerMove(glm::vec2 p) { Push({InputEvent::Kind::PointerMove, p}); }
  static void PushPointerUp(glm::vec2 p) { Push({InputEvent::Kind::PointerUp, p}); }
  static void PushKeyDown(std::string name) { Push({InputEvent::Kind::KeyDown, {}, std::move(name)}); }
  static void PushKeyUp(std::string name) { Push({InputEvent::Kind::KeyUp, {}, std::move(name)}); }
  static void PushText(std::string utf8) { Push({InputEvent::Kind::Text, {}, std::move(utf8)}); }
  static void PushWheel(glm::vec2 steps) { Push({InputEvent::Kind::Wheel, steps}); }

  // Frame step 1: clears last frame's edges and applies the queue.
  static void BeginFrame();
  // Forgets all state and queued events.
  static void Reset();
};

// Engine system wrapper so the engine applies input at frame step 1.
class InputSystem final : public EngineSystem {
 public:
  void BeginFrame() override { Input::BeginFrame(); }
};

}  // namespace tr
