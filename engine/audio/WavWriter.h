#pragma once
// WavWriter: streams 16-bit PCM frames into a plain WAVE_FORMAT_PCM file.
// The header's sizes are filled in by Close(); until then the file is
// incomplete.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>

namespace tr {

class WavWriter {
 public:
  WavWriter() = default;
  ~WavWriter();  // Close()
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  // Creates or truncates `path`. False (with error() set) when it cannot.
  bool Open(const std::filesystem::path& path, int channels, int sampleRate);
  // Interleaved samples, a whole number of frames. False once the file
  // would exceed the format's 4 GiB limit or a write failed; the samples
  // are then dropped.
  bool Append(std::span<const std::int16_t> interleaved);
  // Writes the sizes into the header and closes. True when the file is
  // complete.
  bool Close();

  [[nodiscard]] bool isOpen() const noexcept { return out_.is_open(); }
  [[nodiscard]] std::uint64_t frames() const noexcept { return dataBytes_ / blockAlign(); }
  [[nodiscard]] const std::string& error() const noexcept { return error_; }
  [[nodiscard]] const std::filesystem::path& path() const noexcept { return path_; }

 private:
  [[nodiscard]] std::uint32_t blockAlign() const noexcept { return static_cast<std::uint32_t>(channels_) * 2u; }
  void WriteHeader(std::uint32_t dataBytes);

  std::ofstream out_;
  std::filesystem::path path_;
  std::string error_;
  std::string buffer_;
  int channels_ = 2;
  int sampleRate_ = 44100;
  std::uint64_t dataBytes_ = 0;
  bool failed_ = false;
};

}  // namespace tr
