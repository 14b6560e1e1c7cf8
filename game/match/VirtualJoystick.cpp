/*
 * Turns drags on the ring, or the gamepad's stick and the keys while no finger is down, into one
 * steering direction. Pointer events go through DragTo and the per-frame poll in Update calls
 * SetDirection itself, which limits the length and places the handle, so both kinds of input share
 * one stored direction. A press on a floating joystick first moves the ring to the finger; lifting
 * the finger or disabling the component clears the direction and puts the ring back.
 */
#include "game/match/VirtualJoystick.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

void VirtualJoystick::Awake() {
  mainCam = tr::Camera::main();
  inputDirection_ = glm::vec3(0.0f);
}

void VirtualJoystick::OnPointerDown(const tr::PointerEventData& e) {
  if (!bgImg || !bgImg->gameObject().activeInHierarchy()) return;
  pointerHeld_ = true;
  padSteering_ = false;
  // The ring moves first, so DragTo measures from its new place: the press starts at direction
  // zero unless a screen edge held the ring back.
  if (floating) FloatTo(e.position);
  DragTo(e.position);
}

void VirtualJoystick::FloatTo(glm::vec2 screen) {
  tr::RectTransform& ring = bgImg->rectTransform();
  const tr::CanvasRect r = ring.rect();
  const tr::Affine2 toScreen = ring.localToScreen();
  const float scale = toScreen.UniformScale();
  if (r.width <= 0.0f || r.height <= 0.0f || scale <= 0.0f) return;
  const glm::vec2 half = glm::vec2(r.width, r.height) * (0.5f * scale);
  const glm::vec2 size(static_cast<float>(tr::Screen::width), static_cast<float>(tr::Screen::height));
  glm::vec2 target = screen;
  // Each axis is limited on its own. On a 1080 pixel wide screen with a half width of 150, a
  // finger at x 40 puts the centre at 150. A ring larger than the screen is centred, because
  // std::clamp needs a low bound no greater than the high one.
  for (int i = 0; i < 2; ++i)
    target[i] = 2.0f * half[i] <= size[i] ? std::clamp(target[i], half[i], size[i] - half[i]) : size[i] * 0.5f;
  glm::vec2 from, to;
  if (!ring.ScreenToLocal(toScreen.Apply(r.center()), from) || !ring.ScreenToLocal(target, to)) return;
  // Home is stored on the first move only, so another press before GoHome doesn't take the floated
  // place for the resting one.
  if (!moved_) ringHome_ = ring.anchoredPosition();
  moved_ = true;
  const glm::vec3 localScale = ring.transform().localScale();
  // The offset is in the ring's own units and the anchored position in its parent's, so the local
  // scale converts it: 40 units at scale 0.5 move the ring by 20.
  ring.SetAnchoredPosition(ring.anchoredPosition() + (to - from) * glm::vec2(localScale.x, localScale.y));
}

void VirtualJoystick::GoHome() {
  if (!moved_ || !bgImg) return;
  bgImg->rectTransform().SetAnchoredPosition(ringHome_);
  moved_ = false;
}

void VirtualJoystick::OnBeginDrag(const tr::PointerEventData& e) { DragTo(e.position); }

void VirtualJoystick::OnDrag(const tr::PointerEventData& e) { DragTo(e.position); }

void VirtualJoystick::OnPointerUp(const tr::PointerEventData& /*e*/) {
  pointerHeld_ = false;
  Release();
  GoHome();
}

void VirtualJoystick::DragTo(glm::vec2 screen) {
  if (!bgImg) return;
  tr::RectTransform& ring = bgImg->rectTransform();
  glm::vec2 local;
  if (!ring.ScreenToLocal(screen, local)) return;
  const tr::CanvasRect r = ring.rect();
  if (r.width <= 0.0f || r.height <= 0.0f) return;
  // Measured from the ring's centre rather than its pivot, so a ring with
  // any pivot reaches exactly 1 at its edge.
  const glm::vec2 fromCentre = local - r.center();
  // On a ring 300 wide, a touch 75 right of the centre gives x 0.5. A corner exceeds length 1 and
  // SetDirection shortens it.
  SetDirection(glm::vec3(2.0f * fromCentre.x / r.width, 0.0f, 2.0f * fromCentre.y / r.height));
}

bool VirtualJoystick::ScreenPointForDirection(const glm::vec3& direction, glm::vec2& screen) const {
  if (!bgImg) return false;
  const tr::RectTransform& ring = bgImg->rectTransform();
  const tr::CanvasRect r = ring.rect();
  if (r.width <= 0.0f || r.height <= 0.0f) return false;
  const tr::Affine2 toScreen = ring.localToScreen();
  if (toScreen.UniformScale() <= 0.0f) return false;
  const glm::vec2 local = r.center() + glm::vec2(direction.x * r.width, direction.z * r.height) * 0.5f;
  screen = toScreen.Apply(local);
  return true;
}

void VirtualJoystick::SetDirection(const glm::vec3& direction) {
  inputDirection_ = direction;
  const float length = glm::length(inputDirection_);
  if (length > 1.0f) inputDirection_ /= length;
  if (jsImg && bgImg) {
    const tr::CanvasRect r = bgImg->rectTransform().rect();
    jsImg->rectTransform().SetAnchoredPosition(
        glm::vec2(inputDirection_.x * r.width / 3.0f, inputDirection_.z * r.height / 3.0f));
  }
}

void VirtualJoystick::Release() {
  inputDirection_ = glm::vec3(0.0f);
  if (jsImg) jsImg->rectTransform().SetAnchoredPosition(glm::vec2(0.0f));
}

void VirtualJoystick::Update() {
  // The stick steers only while the ring is on screen and no finger holds it.
  if (pointerHeld_ || !bgImg || !bgImg->gameObject().activeInHierarchy()) return;
  const glm::vec2 stick = tr::Input::padConnected() ? tr::Input::padStick() : glm::vec2(0.0f);
  const glm::vec3 keys = KeyboardDirection();
  if (stick.x != 0.0f || stick.y != 0.0f) {
    padSteering_ = true;
    SetDirection(glm::vec3(stick.x, 0.0f, stick.y));
  } else if (keys.x != 0.0f || keys.z != 0.0f) {
    keySteering_ = true;
    SetDirection(keys);
  } else if (padSteering_ || keySteering_) {
    // Clearing both flags makes this run once when stick and keys go quiet; later idle frames
    // leave the direction alone.
    padSteering_ = keySteering_ = false;
    Release();
  }
}

namespace {
bool AnyKey(std::initializer_list<std::string_view> names) {
  for (std::string_view name : names)
    if (tr::Input::GetKey(name)) return true;
  return false;
}
}  // namespace

glm::vec3 VirtualJoystick::KeyboardDirection() {
  const float x = (AnyKey({"Right", "D"}) ? 1.0f : 0.0f) - (AnyKey({"Left", "A"}) ? 1.0f : 0.0f);
  const float z = (AnyKey({"Up", "W"}) ? 1.0f : 0.0f) - (AnyKey({"Down", "S"}) ? 1.0f : 0.0f);
  const glm::vec3 direction(x, 0.0f, z);
  // Normalizing a zero vector would divide by zero. A diagonal such as (1, 0, 1) becomes about
  // 0.71 on each axis.
  return x == 0.0f && z == 0.0f ? direction : glm::normalize(direction);
}

bool VirtualJoystick::DriveKeysHeld() {
  return AnyKey({"Up", "Down", "Left", "Right", "W", "A", "S", "D", "Space"});
}

void VirtualJoystick::OnDisable() {
  // Hidden mid-drag, the ring never hears the pointer go up.
  pointerHeld_ = false;
  padSteering_ = keySteering_ = false;
  Release();
  GoHome();
}
