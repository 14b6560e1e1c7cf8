#pragma once
// Reads a whole text file, for the game's data files.
#include <string>

// True with the file's bytes in `out`; false with "<path>: cannot be read"
// in `error`.
bool ReadTextFile(const std::string& path, std::string& out, std::string& error);
