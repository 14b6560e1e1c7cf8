#pragma once
// Button: raises onClick when the pointer goes down and up over it (see
// PointerEvents.h). Its look follows its state as a colour tint on the
// target graphic, multiplied with that graphic's own colour, and a small
// scale about its pivot while it is held.
#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"

namespace tr {

struct ButtonColors {
  glm::vec4 normal{1.0f};
  glm::vec4 pressed{0.78f, 0.78f, 0.78f, 1.0f};
  glm::vec4 disabled{0.78f, 0.78f, 0.78f, 0.5f};
};

class Button final : public Component,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler {
 public:
  Event<> onClick;
  bool interactable = true;
  // The graphic that shows the state; empty: the Graphic on this object.
  Ref<Graphic> targetGraphic;
  ButtonColors colors;
  float pressedScale = 0.95f;  // 1: no press effect

  // interactable, and no CanvasGroup above says otherwise.
  [[nodiscard]] bool IsInteractable() const;
  // Held down after going down over it, and the pointer is over it.
  [[nodiscard]] bool isPressed() const;

  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  void OnPointerClick(const PointerEventData& e) override;

 protected:
  void LateUpdate() override;
  void OnDisable() override;

 private:
  [[nodiscard]] Graphic* Target() const;
  bool held_ = false;
  float scale_ = 1.0f;
};

// True when every CanvasGroup from `obj` up allows interaction.
[[nodiscard]] bool GroupsAllowInteraction(const GameObject& obj);

}  // namespace tr
