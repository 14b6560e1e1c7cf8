#pragma once
// Text from outside (files, preferences, scripts, addresses) as it may be
// printed on a terminal or in one log line: control characters (C0, DEL,
// C1), bidirectional overrides and bytes that are not UTF-8 become visible
// escapes ("\x1b", "\u202e"), so no stored value can move the cursor,
// recolour the terminal or forge a line.
#include <cstddef>
#include <string>
#include <string_view>

namespace tr {

// At most `maxBytes` of `text` are shown; a longer text ends in "...".
std::string Printable(std::string_view text, std::size_t maxBytes = 400);

// The code point starting at `text[at]` and its length in bytes, or a
// length of 0 when the bytes there are not well-formed UTF-8.
struct CodePoint {
  char32_t value = 0;
  std::size_t length = 0;
};
CodePoint DecodeUtf8(std::string_view text, std::size_t at);

// Characters no name or line shown to the player may hold: C0 and C1
// controls, DEL, and the bidirectional embeddings, overrides and isolates.
bool IsControlOrBidi(char32_t c);

}  // namespace tr
