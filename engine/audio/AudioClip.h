#pragma once
// AudioClip: an immutable block of PCM samples, shared by every source that
// plays it. The samples are kept as interleaved signed 16-bit frames at the
// clip's own rate; the audio system uploads them to the device on first use
// and resamples while mixing.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tr {

class AudioClip {
 public:
  // `interleaved` holds frames of `channels` samples (1 or 2), `sampleRate`
  // is in Hz (> 0). Malformed input (another channel count, a rate <= 0, a
  // partial last frame, no samples) is refused with a log line: nullptr.
  static std::shared_ptr<const AudioClip> FromPcm16(std::string name, std::span<const std::int16_t> interleaved,
                                                    int channels, int sampleRate);
  // Float samples in [-1, 1]; values outside are clamped.
  static std::shared_ptr<const AudioClip> FromFloat(std::string name, std::span<const float> interleaved,
                                                    int channels, int sampleRate);

  [[nodiscard]] const std::string& name() const noexcept { return name_; }
  [[nodiscard]] int channels() const noexcept { return channels_; }
  [[nodiscard]] int sampleRate() const noexcept { return sampleRate_; }
  // Sample frames (one sample per channel each).
  [[nodiscard]] std::size_t frames() const noexcept { return samples_.size() / static_cast<std::size_t>(channels_); }
  // Seconds at pitch 1.
  [[nodiscard]] double length() const noexcept {
    return static_cast<double>(frames()) / static_cast<double>(sampleRate_);
  }
  [[nodiscard]] std::span<const std::int16_t> samples() const noexcept { return samples_; }
  // Unique for the life of the process; the audio system keys its device
  // buffers by it.
  [[nodiscard]] std::uint64_t id() const noexcept { return id_; }

  // Converts one float sample to 16 bits: clamped to [-1, 1], scaled by
  // 32767, rounded to nearest.
  [[nodiscard]] static std::int16_t ToPcm16(float sample) noexcept;

 private:
  AudioClip(std::string name, std::vector<std::int16_t> samples, int channels, int sampleRate);

  std::string name_;
  std::vector<std::int16_t> samples_;
  int channels_;
  int sampleRate_;
  std::uint64_t id_;
};

using ClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace tr
