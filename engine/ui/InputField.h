#pragma once
// InputField: single-line text entry. A click focuses it; while focused it
// takes the frame's typed text (Input::textInput()), Backspace removes the
// last character, Return (or Keypad Enter) ends the edit, Escape ends it
// restoring the text from before, and a press anywhere else ends it too.
// Every end of an edit raises onEndEdit with the final text.
//
// The field shows its text in textComponent (with a blinking caret after
// the last character while focused) and shows the placeholder graphic
// while the text is empty.
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Text.h"

namespace tr {

class InputField final : public Component, public IPointerClickHandler {
 public:
  Ref<Text> textComponent;
  Ref<Graphic> placeholder;
  int characterLimit = 0;  // code points; 0 = no limit
  bool interactable = true;
  float caretBlinkRate = 0.85f;  // blinks per second
  float caretWidth = 4.0f;       // canvas units
  Event<const std::string&> onValueChanged;
  Event<const std::string&> onEndEdit;

  // Called with true when a field takes focus and false when it loses it,
  // so the platform can start and stop the system's text input.
  static inline std::function<void(bool)> textInputHook;

  [[nodiscard]] const std::string& text() const noexcept { return text_; }
  // Replaces the text (cut to characterLimit; invalid UTF-8 and control
  // characters are dropped). Raises onValueChanged when it changed.
  void SetText(std::string_view text);

  [[nodiscard]] bool isFocused() const noexcept { return focused_; }
  void ActivateInputField();
  // Ends the edit: raises onEndEdit once if the field was focused.
  void DeactivateInputField();
  // The field that has focus, if any.
  [[nodiscard]] static InputField* Focused() noexcept;

  void OnPointerClick(const PointerEventData& e) override;

 protected:
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  // Appends what fits the limit; returns whether anything was added.
  bool Append(std::string_view utf8);
  void Refresh();

  std::string text_;
  std::string before_;  // text when focus was taken, for Escape
  bool focused_ = false;
  double focusTime_ = 0.0;
};

// Code points in a UTF-8 string (malformed bytes count one each).
[[nodiscard]] int CodePointCount(std::string_view utf8) noexcept;

}  // namespace tr
