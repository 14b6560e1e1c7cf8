/*
 * Builds immutable clips from raw 16-bit or float samples. Both factories run the same check first
 * and return null if it fails, so a constructed clip has one or two channels, a positive rate and
 * at least one whole frame, which the divisions in frames() and length() rely on. Samples are
 * copied or converted into the clip's own vector, so the caller's buffer may go afterwards.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/core/Log.h"

namespace tr {
namespace {

// Relaxed order is enough because only the uniqueness of each number matters. Refused input uses
// up no id.
std::atomic<std::uint64_t> g_nextClipId{1};

bool Valid(const std::string& name, std::size_t count, int channels, int sampleRate) {
  const char* problem = nullptr;
  // The order matters: the channel count is known to be nonzero before the modulo below divides by
  // it.
  if (channels != 1 && channels != 2)
    problem = "channels must be 1 or 2";
  else if (sampleRate <= 0)
    problem = "sample rate must be positive";
  else if (count == 0)
    problem = "no samples";
  else if (count % static_cast<std::size_t>(channels) != 0)
    problem = "sample count is not a whole number of frames";
  if (problem == nullptr) return true;
  Log::Line("audio: clip '{}' refused: {} (channels {}, rate {}, samples {})", name, problem, channels, sampleRate,
            count);
  return false;
}

}  // namespace

AudioClip::AudioClip(std::string name, std::vector<std::int16_t> samples, int channels, int sampleRate)
    : name_(std::move(name)),
      samples_(std::move(samples)),
      channels_(channels),
      sampleRate_(sampleRate),
      id_(g_nextClipId.fetch_add(1, std::memory_order_relaxed)) {}

std::shared_ptr<const AudioClip> AudioClip::FromPcm16(std::string name, std::span<const std::int16_t> interleaved,
                                                      int channels, int sampleRate) {
  if (!Valid(name, interleaved.size(), channels, sampleRate)) return nullptr;
  std::vector<std::int16_t> samples(interleaved.begin(), interleaved.end());
  // The constructor is private, so std::make_shared could not call it.
  return std::shared_ptr<const AudioClip>(new AudioClip(std::move(name), std::move(samples), channels, sampleRate));
}

std::shared_ptr<const AudioClip> AudioClip::FromFloat(std::string name, std::span<const float> interleaved,
                                                      int channels, int sampleRate) {
  if (!Valid(name, interleaved.size(), channels, sampleRate)) return nullptr;
  std::vector<std::int16_t> samples(interleaved.size());
  std::transform(interleaved.begin(), interleaved.end(), samples.begin(), ToPcm16);
  return std::shared_ptr<const AudioClip>(new AudioClip(std::move(name), std::move(samples), channels, sampleRate));
}

std::int16_t AudioClip::ToPcm16(float sample) noexcept {
  // NaN becomes silence rather than whatever the conversion would make of it.
  const float clamped = std::isnan(sample) ? 0.0f : std::clamp(sample, -1.0f, 1.0f);
  // Halves round away from zero: 0.5 gives 16383.5 and becomes 16384. -1 gives -32767, so -32768
  // is not produced.
  return static_cast<std::int16_t>(std::lround(clamped * 32767.0f));
}

}  // namespace tr
