#pragma once
// Standard Base64 (RFC 4648 alphabet, '=' padding, no line breaks).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

[[nodiscard]] std::string Base64Encode(const std::vector<std::uint8_t>& bytes);
// Nothing for text that is not padded standard Base64.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> Base64Decode(std::string_view text);
