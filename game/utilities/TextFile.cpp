#include "game/utilities/TextFile.h"

#include <fmt/format.h>

#include <filesystem>
#include <fstream>

#include "engine/core/TerminalText.h"

std::string SizeText(std::size_t bytes) {
  if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return fmt::format("{} MiB", bytes >> 20);
  if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) return fmt::format("{} KiB", bytes >> 10);
  return fmt::format("{} bytes", bytes);
}

bool ReadTextFile(const std::string& path, std::string& out, std::string& error, std::size_t maxBytes) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    error = tr::Printable(path) + ": is a folder, not a file";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = tr::Printable(path) + ": cannot be read";
    return false;
  }
  // One byte past the limit tells a file at the limit from a longer one,
  // also for endless ones (/dev/zero) that have no size to ask for.
  std::string text(maxBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  if (in.bad()) {
    error = tr::Printable(path) + ": a read failed";
    return false;
  }
  const auto got = static_cast<std::size_t>(in.gcount());
  if (got > maxBytes) {
    error = fmt::format("{}: larger than {}", tr::Printable(path), SizeText(maxBytes));
    return false;
  }
  text.resize(got);
  out = std::move(text);
  return true;
}
