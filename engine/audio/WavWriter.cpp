#include "engine/audio/WavWriter.h"

#include <cerrno>
#include <cstring>
#include <limits>

namespace tr {
namespace {

constexpr std::uint32_t kHeaderBytes = 44;
// RIFF sizes are 32-bit: the data chunk may hold this much at most.
constexpr std::uint64_t kMaxDataBytes = std::numeric_limits<std::uint32_t>::max() - kHeaderBytes;

// WAV fields are little-endian whatever the machine.
void Put16(std::string& out, std::uint32_t v) {
  out.push_back(static_cast<char>(v & 0xffu));
  out.push_back(static_cast<char>((v >> 8) & 0xffu));
}
void Put32(std::string& out, std::uint32_t v) {
  Put16(out, v & 0xffffu);
  Put16(out, v >> 16);
}

}  // namespace

WavWriter::~WavWriter() { Close(); }

bool WavWriter::Open(const std::filesystem::path& path, int channels, int sampleRate) {
  Close();
  path_ = path;
  channels_ = channels;
  sampleRate_ = sampleRate;
  dataBytes_ = 0;
  failed_ = false;
  error_.clear();
  out_.open(path, std::ios::binary | std::ios::trunc);
  if (!out_) {
    error_ = std::strerror(errno);
    return false;
  }
  WriteHeader(0);
  return static_cast<bool>(out_);
}

void WavWriter::WriteHeader(std::uint32_t dataBytes) {
  std::string h;
  h.reserve(kHeaderBytes);
  h += "RIFF";
  Put32(h, 36u + dataBytes);
  h += "WAVEfmt ";
  Put32(h, 16);  // fmt chunk size
  Put16(h, 1);   // WAVE_FORMAT_PCM
  Put16(h, static_cast<std::uint32_t>(channels_));
  Put32(h, static_cast<std::uint32_t>(sampleRate_));
  Put32(h, static_cast<std::uint32_t>(sampleRate_) * blockAlign());  // bytes per second
  Put16(h, blockAlign());
  Put16(h, 16);  // bits per sample
  h += "data";
  Put32(h, dataBytes);
  out_.write(h.data(), static_cast<std::streamsize>(h.size()));
}

bool WavWriter::Append(std::span<const std::int16_t> interleaved) {
  if (!out_.is_open() || failed_) return false;
  const std::uint64_t bytes = interleaved.size() * 2u;
  if (dataBytes_ + bytes > kMaxDataBytes) {
    failed_ = true;
    error_ = "the file reached the 4 GiB limit of the format";
    return false;
  }
  buffer_.clear();
  for (std::int16_t s : interleaved) Put16(buffer_, static_cast<std::uint16_t>(s));
  out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
  if (!out_) {
    failed_ = true;
    error_ = "write failed";
    return false;
  }
  dataBytes_ += bytes;
  return true;
}

bool WavWriter::Close() {
  if (!out_.is_open()) return false;
  out_.seekp(0);
  WriteHeader(static_cast<std::uint32_t>(dataBytes_));
  out_.close();
  // A stream that failed a write stays failed, so this also reports that.
  // Reaching the size limit leaves a complete, shorter file.
  const bool ok = !out_.fail();
  if (!ok && error_.empty()) error_ = "could not complete the file";
  return ok;
}

}  // namespace tr
