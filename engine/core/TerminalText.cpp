/*
 * Decodes UTF-8 strictly and uses that to rewrite text with its controls, bidirectional marks and
 * malformed bytes shown as escapes. A decoded length of 0 makes Printable escape one byte and try
 * again at the next.
 */
#include "engine/core/TerminalText.h"

#include <fmt/format.h>

namespace tr {

// The caller must pass at < text.size(), since the first byte is read unchecked. Lead bytes 0xC0
// and 0xC1 could only start overlong forms, and those above 0xF4 only values past 0x10FFFF.
CodePoint DecodeUtf8(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char b0 = byte(at);
  std::size_t length = 0;
  char32_t c = 0;
  if (b0 < 0x80) return {b0, 1};
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
    c = b0 & 0x1Fu;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    c = b0 & 0x0Fu;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    c = b0 & 0x07u;
  } else {
    return {};
  }
  if (at + length > text.size()) return {};
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char b = byte(at + i);
    if ((b & 0xC0u) != 0x80u) return {};
    // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    c = (c << 6) | (b & 0x3Fu);
  }
  // Overlong forms, surrogates and values past the last code point.
  if ((length == 3 && c < 0x800) || (length == 4 && (c < 0x10000 || c > 0x10FFFF)) || (c >= 0xD800 && c <= 0xDFFF))
    return {};
  return {c, length};
}

bool IsControlOrBidi(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) ||
         c == 0x200E || c == 0x200F || c == 0x061C;
}

std::string Printable(std::string_view text, std::size_t maxBytes) {
  std::string out;
  out.reserve(std::min(text.size(), maxBytes) + 8);
  std::size_t i = 0;
  while (i < text.size() && i < maxBytes) {
    const CodePoint cp = DecodeUtf8(text, i);
    if (cp.length == 0) {
      out += fmt::format("\\x{:02x}", static_cast<unsigned char>(text[i]));
      ++i;
      continue;
    }
    // Doubled so that a literal \x1b in the input cannot be mistaken for an escape made here.
    if (cp.value == '\\')
      out += "\\\\";
    else if (cp.value < 0x80 && IsControlOrBidi(cp.value))
      out += fmt::format("\\x{:02x}", static_cast<unsigned>(cp.value));
    else if (IsControlOrBidi(cp.value))
      out += fmt::format("\\u{:04x}", static_cast<unsigned>(cp.value));
    else
      out.append(text.substr(i, cp.length));
    i += cp.length;
  }
  if (i < text.size()) out += "...";
  return out;
}

}  // namespace tr
