#pragma once
// Parses the text of one of the game's JSON data files. Every error of the
// JSON library (bad syntax, a number too large for a double, nesting deeper
// than any data file needs, text that is not UTF-8) becomes one line naming
// the file and, where the reader had got to one, the field:
//   "assets/store.json: field 'tuning.seconds': not valid JSON (byte 57): number overflow ..."
#include <nlohmann/json.hpp>

#include <string>

// Deeper nesting is refused: the data files need four levels.
inline constexpr int kMaxJsonDepth = 16;

bool ParseJsonFile(const std::string& text, const std::string& fileName, nlohmann::json& out, std::string& error);
