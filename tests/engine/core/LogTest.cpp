// Log lines reach the terminal printable: text from outside cannot move
// the cursor, recolour the terminal or forge a line by a control character.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace tr {
namespace {

TEST(LogTest, ControlCharactersInALineAreShownAsEscapesAndLineBreaksStay) {
  std::vector<std::string> lines;
  Log::Sink old = Log::SetSink([&](std::string_view line) { lines.emplace_back(line); });
  const struct {
    std::string in;
    std::string out;
  } cases[] = {
      {"Data folder: /home/ana/games", "Data folder: /home/ana/games"},
      {"name \x1b[2Jcleared", "name \\x1b[2Jcleared"},
      {"two\nlines", "two\nlines"},
      {"caf\xc3\xa9 \xe2\x80\xae" "evil", "caf\xc3\xa9 \\u202eevil"},
      {"bad \xff byte", "bad \\xff byte"},
  };
  for (const auto& c : cases) Log::Write(c.in);
  Log::SetSink(std::move(old));
  ASSERT_EQ(lines.size(), std::size(cases));
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], cases[i].out) << i;
}

}  // namespace
}  // namespace tr
