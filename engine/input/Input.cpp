/*
 * Keeps one shared input state that changes mainly in BeginFrame, which clears the previous
 * frame's edges and then replays the queued events in order. Push only queues, so the getters give
 * the same answers throughout a frame, except that SetPadConnected and Reset act at once. Held
 * flags last until a release, while down and up flags, typed text and wheel steps last one frame.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace tr {
namespace {

struct KeyState {
  std::string name;  // lower case
  bool held = false, down = false, up = false;
};

struct State {
  glm::vec2 pointer{0.0f};
  bool held = false, down = false, up = false;
  std::vector<KeyState> keys;
  std::string text;
  // Indexed by the button's enum value; Count is the size and not a button.
  std::array<bool, static_cast<int>(PadButton::Count)> padHeld{}, padDown{}, padUp{};
  glm::vec2 stick{0.0f};
  glm::vec2 wheel{0.0f};  // this frame's steps
  bool padConnected = false;
  // Events waiting for the next BeginFrame. They are moved to `applying` before the replay, so the
  // replay can queue events again without disturbing its own loop.
  std::vector<InputEvent> queue;
  std::vector<InputEvent> applying;
};

State& S() {
  static State s;
  return s;
}

bool SameKey(std::string_view a, std::string_view b) {
  // tolower accepts only unsigned char values and EOF, hence the casts.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Finds the key's entry or adds a released one. The reference holds only until another key is
// added, since the vector may then move its entries.
KeyState& Key(std::string_view name) {
  for (auto& k : S().keys)
    if (SameKey(k.name, name)) return k;
  KeyState k;
  k.name.assign(name);
  S().keys.push_back(std::move(k));
  return S().keys.back();
}

// Lookup for the getters: asking about a key that was never pressed adds no entry and reads as not
// held.
const KeyState* FindKey(std::string_view name) {
  for (auto& k : S().keys)
    if (SameKey(k.name, name)) return &k;
  return nullptr;
}

}  // namespace

glm::vec2 Input::pointerPosition() { return S().pointer; }
bool Input::pointerHeld() { return S().held; }
bool Input::pointerDown() { return S().down; }
bool Input::pointerUp() { return S().up; }

bool Input::GetKey(std::string_view name) {
  const KeyState* k = FindKey(name);
  return k != nullptr && k->held;
}
bool Input::GetKeyDown(std::string_view name) {
  const KeyState* k = FindKey(name);
  return k != nullptr && k->down;
}
bool Input::GetKeyUp(std::string_view name) {
  const KeyState* k = FindKey(name);
  return k != nullptr && k->up;
}
const std::string& Input::textInput() { return S().text; }

bool Input::GetPadButton(PadButton b) { return S().padHeld[static_cast<int>(b)]; }
bool Input::GetPadButtonDown(PadButton b) { return S().padDown[static_cast<int>(b)]; }
bool Input::GetPadButtonUp(PadButton b) { return S().padUp[static_cast<int>(b)]; }
glm::vec2 Input::padStick() { return S().stick; }
glm::vec2 Input::wheel() { return S().wheel; }
bool Input::padConnected() { return S().padConnected; }
void Input::SetPadConnected(bool connected) {
  S().padConnected = connected;
  // Takes effect at once, without the queue: buttons held on the pad are let go with no up edge,
  // and the stick returns to the centre.
  if (!connected) {
    S().stick = glm::vec2(0.0f);
    S().padHeld.fill(false);
  }
}

void Input::Push(InputEvent e) { S().queue.push_back(std::move(e)); }

void Input::BeginFrame() {
  State& s = S();
  s.down = s.up = false;
  for (auto& k : s.keys) k.down = k.up = false;
  s.padDown.fill(false);
  s.padUp.fill(false);
  s.text.clear();
  s.wheel = glm::vec2(0.0f);
  // Swap into a reused buffer so a steady frame allocates nothing.
  s.applying.swap(s.queue);
  for (const InputEvent& e : s.applying) {
    switch (e.kind) {
      case InputEvent::Kind::PointerDown:
        s.pointer = e.position;
        // A repeated press while held gives no second down edge.
        if (!s.held) s.down = true;
        s.held = true;
        break;
      case InputEvent::Kind::PointerMove: s.pointer = e.position; break;
      case InputEvent::Kind::PointerUp:
        s.pointer = e.position;
        // A press and a release in the same frame count as a press only;
        // the release edge shows in the next frame.
        if (s.down) {
          // Goes into the queue for the next frame, ahead of whatever is pushed later. With a down
          // and an up queued together, this frame shows down and held, the next one up and not
          // held.
          s.queue.push_back(e);
          break;
        }
        if (s.held) s.up = true;
        s.held = false;
        break;
      case InputEvent::Kind::KeyDown: {
        KeyState& k = Key(e.text);
        if (!k.held) k.down = true;
        k.held = true;
        break;
      }
      case InputEvent::Kind::KeyUp: {
        KeyState& k = Key(e.text);
        // Same delay as for the pointer: without it a quick tap would show down but never held.
        if (k.down) {
          s.queue.push_back(e);
          break;
        }
        if (k.held) k.up = true;
        k.held = false;
        break;
      }
      // Several text events in one frame join in order, as wheel steps add up below; the stick
      // instead keeps only its last value.
      case InputEvent::Kind::Text: s.text += e.text; break;
      case InputEvent::Kind::PadButtonDown: {
        const int i = static_cast<int>(e.button);
        if (!s.padHeld[i]) s.padDown[i] = true;
        s.padHeld[i] = true;
        break;
      }
      case InputEvent::Kind::PadButtonUp: {
        const int i = static_cast<int>(e.button);
        if (s.padDown[i]) {
          s.queue.push_back(e);
          break;
        }
        // A release without a press before it gives no up edge, for instance after the pad was
        // disconnected while the button was held.
        if (s.padHeld[i]) s.padUp[i] = true;
        s.padHeld[i] = false;
        break;
      }
      case InputEvent::Kind::PadStick: s.stick = e.position; break;
      case InputEvent::Kind::Wheel: s.wheel += e.position; break;
    }
  }
  // Keeps its capacity, which the next swap hands to the queue.
  s.applying.clear();
}

void Input::Reset() {
  State& s = S();
  s = State{};
}

}  // namespace tr
