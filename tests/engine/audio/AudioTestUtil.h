#pragma once
// Helpers for the audio tests: reading a WAV file back, and measuring level
// and pitch of 16-bit samples.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

namespace tr::test {

struct Wav {
  bool ok = false;  // RIFF/WAVE with fmt and data chunks
  int format = 0;   // 1 = WAVE_FORMAT_PCM
  int channels = 0;
  int sampleRate = 0;
  int byteRate = 0;
  int blockAlign = 0;
  int bits = 0;
  std::uint32_t riffSize = 0;
  std::uint32_t fileSize = 0;
  std::vector<std::int16_t> samples;  // interleaved

  [[nodiscard]] std::size_t frames() const { return channels > 0 ? samples.size() / channels : 0; }
  // One channel, frames [from, to).
  [[nodiscard]] std::vector<std::int16_t> Channel(int c, std::size_t from = 0, std::size_t to = SIZE_MAX) const {
    std::vector<std::int16_t> out;
    for (std::size_t f = from; f < std::min(to, frames()); ++f) out.push_back(samples[f * channels + c]);
    return out;
  }
};

inline std::vector<char> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline Wav ReadWav(const std::filesystem::path& path) {
  const std::vector<char> b = ReadBytes(path);
  auto u16 = [&](std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
  };
  auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
  Wav w;
  w.fileSize = static_cast<std::uint32_t>(b.size());
  if (b.size() < 12 || std::string(b.data(), 4) != "RIFF" || std::string(b.data() + 8, 4) != "WAVE") return w;
  w.riffSize = u32(4);
  bool fmt = false, data = false;
  for (std::size_t at = 12; at + 8 <= b.size();) {
    const std::string id(b.data() + at, 4);
    const std::uint32_t size = u32(at + 4);
    const std::size_t body = at + 8;
    if (body + size > b.size()) break;
    if (id == "fmt ") {
      w.format = static_cast<int>(u16(body));
      w.channels = static_cast<int>(u16(body + 2));
      w.sampleRate = static_cast<int>(u32(body + 4));
      w.byteRate = static_cast<int>(u32(body + 8));
      w.blockAlign = static_cast<int>(u16(body + 12));
      w.bits = static_cast<int>(u16(body + 14));
      fmt = true;
    } else if (id == "data") {
      for (std::size_t i = 0; i + 1 < size; i += 2) w.samples.push_back(static_cast<std::int16_t>(u16(body + i)));
      data = true;
    }
    at = body + size + (size & 1u);
  }
  w.ok = fmt && data;
  return w;
}

// Root mean square as a fraction of full scale.
inline double Rms(std::span<const std::int16_t> s) {
  if (s.empty()) return 0.0;
  double sum = 0.0;
  for (std::int16_t v : s) sum += static_cast<double>(v) * v;
  return std::sqrt(sum / static_cast<double>(s.size())) / 32767.0;
}

inline int PeakAbs(std::span<const std::int16_t> s) {
  int p = 0;
  for (std::int16_t v : s) p = std::max(p, std::abs(static_cast<int>(v)));
  return p;
}

// Frequency of a periodic signal from its rising zero crossings, located to
// a fraction of a sample; 0 when there are fewer than two.
template <class T>
double ZeroCrossingHz(std::span<const T> s, int sampleRate) {
  double first = -1.0, last = -1.0;
  int count = 0;
  for (std::size_t i = 1; i < s.size(); ++i) {
    const double a = static_cast<double>(s[i - 1]), b = static_cast<double>(s[i]);
    if (a < 0.0 && b >= 0.0) {
      const double t = static_cast<double>(i - 1) + (-a) / (b - a);
      if (first < 0.0) first = t;
      last = t;
      ++count;
    }
  }
  if (count < 2) return 0.0;
  return static_cast<double>(count - 1) * sampleRate / (last - first);
}

// Magnitude of one frequency in the signal (a single DFT bin), normalised so
// a full-scale sine at that frequency gives about 0.5.
template <class T>
double ToneMagnitude(std::span<const T> s, double hz, int sampleRate, double scale = 1.0) {
  double re = 0.0, im = 0.0;
  const double w = 2.0 * 3.14159265358979323846 * hz / sampleRate;
  for (std::size_t i = 0; i < s.size(); ++i) {
    re += static_cast<double>(s[i]) * std::cos(w * static_cast<double>(i));
    im += static_cast<double>(s[i]) * std::sin(w * static_cast<double>(i));
  }
  return std::sqrt(re * re + im * im) / (static_cast<double>(s.size()) * scale);
}

}  // namespace tr::test
