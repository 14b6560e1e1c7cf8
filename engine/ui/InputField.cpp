/*
 * Edits a string while the component holds focus, which a single shared reference grants to one
 * component at a time. Taking focus saves the text; each Update then adds the frame's typed text,
 * applies Backspace and last looks at Escape or Return, so keys that end the edit see the typing
 * of the same frame. LateUpdate sets the caret, and Refresh copies the string to the display and
 * switches the placeholder.
 */
#include "engine/ui/InputField.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Font.h"
#include "engine/ui/Button.h"

namespace tr {
namespace {
Ref<InputField>& FocusedRef() {
  static Ref<InputField> focused;
  return focused;
}
}  // namespace

int CodePointCount(std::string_view utf8) noexcept {
  int n = 0;
  for (std::size_t pos = 0; pos < utf8.size(); ++n) (void)NextCodePoint(utf8, pos);
  return n;
}

InputField* InputField::Focused() noexcept { return FocusedRef().get(); }

bool InputField::Append(std::string_view utf8) {
  int count = CodePointCount(text_);
  bool added = false;
  for (std::size_t pos = 0; pos < utf8.size();) {
    // Checked before each code point, so a long paste is cut rather than refused: with a limit of
    // 5 and 3 present, "abcd" adds "ab".
    if (characterLimit > 0 && count >= characterLimit) break;
    const char32_t cp = NextCodePoint(utf8, pos);
    // Malformed input and control characters are not text.
    if (cp == 0xFFFD || cp < 0x20 || cp == 0x7F) continue;
    AppendUtf8(text_, cp);
    ++count;
    added = true;
  }
  return added;
}

void InputField::SetText(std::string_view text) {
  const std::string old = text_;
  text_.clear();
  Append(text);
  Refresh();
  if (text_ != old) onValueChanged.Invoke(text_);
}

void InputField::ActivateInputField() {
  if (focused_ || !interactable || !isActiveAndEnabled() || !GroupsAllowInteraction(gameObject())) return;
  // The other field ends its edit and raises onEndEdit before this one takes the reference, so the
  // hook sees false, then true.
  if (InputField* other = Focused(); other != nullptr && other != this) other->DeactivateInputField();
  focused_ = true;
  before_ = text_;
  focusTime_ = Time::unscaledTime;
  FocusedRef() = this;
  if (textInputHook) textInputHook(true);
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before any callback runs, so a handler that calls this again returns at once and
  // onEndEdit is not raised twice.
  focused_ = false;
  if (FocusedRef().get() == this) FocusedRef().Reset();
  if (textInputHook) textInputHook(false);
  Refresh();
  onEndEdit.Invoke(text_);
}

void InputField::OnPointerClick(const PointerEventData& /*e*/) { ActivateInputField(); }

void InputField::Start() { Refresh(); }

void InputField::Update() {
  if (!focused_) return;
  bool changed = false;
  if (const std::string& typed = Input::textInput(); !typed.empty()) changed = Append(typed);
  if (Input::GetKeyDown("Backspace") && !text_.empty()) {
    // Back over UTF-8 continuation bytes to the start of the last character.
    std::size_t cut = text_.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(text_[cut]) & 0xC0) == 0x80) --cut;
    // For "a" followed by a two-byte character, cut goes from 2 to 1 and both bytes are erased.
    text_.erase(cut);
    changed = true;
  }
  if (changed) {
    focusTime_ = Time::unscaledTime;  // the caret shows while typing
    Refresh();
    onValueChanged.Invoke(text_);
  }
  if (Input::GetKeyDown("Escape")) {
    // Compared before the text is overwritten; onValueChanged then comes ahead of onEndEdit.
    const bool reverted = text_ != before_;
    text_ = before_;
    if (reverted) onValueChanged.Invoke(text_);
    DeactivateInputField();
  } else if (Input::GetKeyDown("Return") || Input::GetKeyDown("Keypad Enter")) {
    DeactivateInputField();
  }
}

void InputField::LateUpdate() {
  if (Text* t = textComponent.get()) {
    bool caret = false;
    if (focused_) {
      // At 0.85 blinks per second the period is about 1.18 s, with the caret shown for the first
      // half. The floor of 0.01 prevents division by zero.
      const double period = 1.0 / std::max(0.01, static_cast<double>(caretBlinkRate));
      caret = std::fmod(Time::unscaledTime - focusTime_, period) < period * 0.5;
    }
    t->SetCaret(caret, caretWidth);
  }
  Refresh();
}

void InputField::Refresh() {
  if (Text* t = textComponent.get(); t != nullptr && t->text != text_) t->text = text_;
  if (Graphic* p = placeholder.get(); p != nullptr && p->enabled() != text_.empty()) p->SetEnabled(text_.empty());
}

void InputField::OnDisable() {
  DeactivateInputField();
  if (Text* t = textComponent.get()) t->SetCaret(false);
}

void InputField::OnDestroy() {
  if (FocusedRef().get() == this) FocusedRef().Reset();
}

}  // namespace tr
