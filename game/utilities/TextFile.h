#pragma once
// Reads a whole text file, for the game's data files.
#include <cstddef>
#include <string>

// True with the file's bytes in `out`. False with one line in `error` when
// the file cannot be opened ("<path>: cannot be read"), a read fails, or it
// holds more than `maxBytes` ("<path>: larger than 64 KiB").
bool ReadTextFile(const std::string& path, std::string& out, std::string& error, std::size_t maxBytes);

// "64 KiB", "1 MiB": a size limit as messages name it.
std::string SizeText(std::size_t bytes);
