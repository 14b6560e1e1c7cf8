/*
 * Keeps one message on screen at a time and counts its time in Update, where Show restarts the
 * count and Hide ends it early.
 */
#include "game/screens/UIMessage.h"

#include "engine/core/Time.h"
#include "game/utilities/InstanceRegistry.h"

void UIMessage::Awake() { RegisterInstance(Instance, *this); }

void UIMessage::Show(tr::GameObject& g) {
  if (currentMessageOb && currentMessageOb != &g) currentMessageOb->SetActive(false);
  currentMessageOb = &g;
  g.SetActive(true);
  isShowing = true;
  dt = 0.0f;
}

void UIMessage::Hide(const tr::GameObject& g) {
  // A request for a message that was already replaced or timed out leaves the current one alone.
  if (!isShowing || currentMessageOb != &g) return;
  isShowing = false;
  currentMessageOb->SetActive(false);
}

void UIMessage::Update() {
  if (!isShowing) return;
  if (dt < 1.0f) {
    // dt grows by a third per second, so it reaches 1 after three seconds; the next Update hides
    // the message.
    dt += tr::Time::deltaTime / 3.0f;
    return;
  }
  isShowing = false;
  if (currentMessageOb) currentMessageOb->SetActive(false);
}
