// Typing into an input field: focus, the character limit, Backspace, the
// end-of-edit event and the platform's text input hook.
#include <gtest/gtest.h>

#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

namespace tr::test {
namespace {

class InputFieldTest : public UiTest {
 protected:
  InputFieldTest() {
    Canvas& canvas = MakeCanvas();
    Image& bg = MakeImage(canvas.transform(), "NameField", {0.5f, 0.5f}, {0, 0}, {500, 100});
    field = &bg.gameObject().AddComponent<InputField>();
    text = &MakeRect(bg.transform(), "Text", {0.5f, 0.5f}, {0, 0}, {480, 100}).gameObject().AddComponent<Text>();
    placeholder = &MakeRect(bg.transform(), "Placeholder", {0.5f, 0.5f}, {0, 0}, {480, 100})
                       .gameObject()
                       .AddComponent<Text>("Your name");
    field->textComponent = text;
    field->placeholder = placeholder;
    field->characterLimit = 6;
    field->onEndEdit.Add([this](const std::string& s) { ended.push_back(s); });
    InputField::textInputHook = [this](bool on) { hook.push_back(on); };
    world.Frame();
  }
  ~InputFieldTest() override {
    // The world outlives these members; a field still focused at teardown
    // ends its edit then.
    field->onEndEdit.Clear();
    InputField::textInputHook = nullptr;
  }

  void Type(const std::string& s) {
    Input::PushText(s);
    world.Frame();
  }
  void Key(const char* name) {
    Input::PushKeyDown(name);
    world.Frame();
    Input::PushKeyUp(name);
    world.Frame();
  }

  InputField* field;
  Text* text;
  Text* placeholder;
  std::vector<std::string> ended;
  std::vector<bool> hook;
  const glm::vec2 onField{270, 480};
};

TEST_F(InputFieldTest, ClickFocusesTypingFillsUpToTheLimitAndReturnEnds) {
  EXPECT_TRUE(placeholder->enabled());
  Type("ignored");  // not focused yet
  EXPECT_EQ(field->text(), "");

  Tap(onField);
  EXPECT_TRUE(field->isFocused());
  EXPECT_EQ(hook, std::vector<bool>{true});
  Type("Zo\xC3\xAB");  // multi-byte characters count once
  Type("\x01");        // control characters are not text
  EXPECT_EQ(field->text(), "Zo\xC3\xAB");
  EXPECT_EQ(text->text, "Zo\xC3\xAB");
  EXPECT_FALSE(placeholder->enabled());
  Type("Alexander");
  EXPECT_EQ(field->text(), "Zo\xC3\xAB" "Ale");  // six characters
  EXPECT_EQ(text->characterCount(), 6);

  Key("Backspace");
  Key("Backspace");
  Key("Backspace");
  Key("Backspace");  // removes the whole two-byte character
  EXPECT_EQ(field->text(), "Zo");
  EXPECT_TRUE(ended.empty());

  Key("Return");
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ended, std::vector<std::string>{"Zo"});
  EXPECT_EQ(hook, (std::vector<bool>{true, false}));
  Type("x");  // no longer focused
  EXPECT_EQ(field->text(), "Zo");
}

TEST_F(InputFieldTest, PressingElsewhereEndsTheEditAndEscapeRestores) {
  Tap(onField);
  Type("Kim");
  Tap({270, 900});  // off the field
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ended, std::vector<std::string>{"Kim"});

  Tap(onField);
  Type("ba");
  Key("Escape");
  EXPECT_EQ(field->text(), "Kim");
  EXPECT_EQ(ended, (std::vector<std::string>{"Kim", "Kim"}));
  EXPECT_EQ(hook, (std::vector<bool>{true, false, true, false}));
}

TEST_F(InputFieldTest, CaretBlinksAfterTheTextWhileFocused) {
  Tap(onField);
  Type("A");
  // Background, the letter and the caret; without the caret two quads.
  const std::size_t withCaret = 12;
  EXPECT_EQ(ui.drawList().vertices.size(), withCaret);
  const float caretX = ui.drawList().vertices[8].x;
  EXPECT_GT(caretX, ui.drawList().vertices[4].x + 5.0f);  // after the letter
  int shown = 0;
  for (int i = 0; i < 60; ++i) {
    world.Frame();
    shown += ui.drawList().vertices.size() == withCaret;
  }
  EXPECT_GT(shown, 10);
  EXPECT_LT(shown, 50);
  Key("Return");
  world.Frames(40);
  EXPECT_EQ(ui.drawList().vertices.size(), withCaret - 4);
  field->SetText("");
  EXPECT_TRUE(placeholder->enabled());
}

}  // namespace
}  // namespace tr::test
