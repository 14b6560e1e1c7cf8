/*
 * Computes sound effects, drum hits and whole looping tunes as arrays of float samples, from
 * formulas and seeded noise alone. The oscillators and noise at the bottom feed the source
 * functions, the instruments and drums combine those with filters and envelopes, and RenderTune
 * lays the results into one buffer of fixed length. Shaping functions change a Signal in place, so
 * the order of filter, envelope, Normalize and FadeEdges within an instrument affects both its
 * sound and its final peak. Nothing is shared between calls: the same arguments and seed give the
 * same samples. Signals carry their own sample rate, but mixing adds samples one for one without
 * resampling, so parts that are combined must have equal rates.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <numbers>

namespace tr::synth {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// xorshift32 behind a seed mixer: a fixed sequence for every seed, seed 0
// included, the same on every platform.
class Noise {
 public:
  // Multiplying by an odd constant and adding another maps distinct seeds to distinct states, so
  // neighbouring seeds such as seed and seed + 1 start far apart.
  explicit Noise(std::uint32_t seed) noexcept : state_(seed * 0x9E3779B9u + 0x6D2B79F5u) {
    // Zero is a fixed point of the xorshift steps: the state would stay 0 and Next would return -1
    // for good. One seed value lands there, and it is moved to 1.
    if (state_ == 0) state_ = 1;
  }
  // Uniform in [-1, 1).
  float Next() noexcept {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // The top 24 bits fit a float exactly, so nothing rounds up to 1: 0 gives -1, and the largest
    // value, 16777215, gives 1 - 2^-23.
    return static_cast<float>(state_ >> 8) * (2.0f / 16777216.0f) - 1.0f;
  }

 private:
  std::uint32_t state_;
};

// Band-limiting correction for a step at phase 0 (PolyBLEP): removes most of
// the aliasing of naive square and saw waves at the cost of two samples.
double Blep(double t, double inc) noexcept {
  // The sample just after the step. At t = 0 the result is -1, which pulls a wave that has jumped
  // to +1 back to the midpoint 0. An inc of 0 enters neither branch for t in [0, 1), so it is not
  // divided by.
  if (t < inc) {
    t /= inc;
    return t + t - t * t - 1.0;
  }
  // The sample just before the step, with t rescaled to (-1, 0]. The correction is (t + 1)
  // squared, rising from 0 to 1 as the step nears.
  if (t > 1.0 - inc) {
    t = (t - 1.0) / inc;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

double Wrap(double phase) noexcept { return phase - std::floor(phase); }
// The phase after one step of `inc` (>= 0), kept in [0, 1) without the
// library call that Wrap costs in the per-sample loops.
double Advance(double phase, double inc) noexcept {
  // One subtraction is enough while inc is below 1: 0.75 + 0.5 gives 0.25. A larger inc, from a
  // frequency above the sample rate, can pass several cycles: 0.5 + 2.0 leaves 1.5 after
  // subtracting, so Wrap brings it to 0.5.
  phase += inc;
  if (phase >= 1.0) phase = phase - 1.0 < 1.0 ? phase - 1.0 : Wrap(phase);
  return phase;
}
// Moves an edge in the middle of the cycle to phase 0, where Blep expects it: 0.5 becomes 0, and
// 0.2 becomes 0.7.
double HalfTurn(double phase) noexcept { return phase < 0.5 ? phase + 0.5 : phase - 0.5; }

// sin(2 pi phase) for phase in [0, 1), by a Taylor polynomial on the folded
// quarter wave: error below 1e-7, several times faster than the library's
// sin, which dominated start-up synthesis.
double SinCycles(double phase) noexcept {
  // Folding uses sin(pi - a) = sin(a), because the polynomial is accurate only near 0. Phase 0.4
  // becomes 0.1; phase 0.6 becomes -0.4 and then -0.1.
  double x = phase < 0.5 ? phase : phase - 1.0;  // [-0.5, 0.5)
  if (x > 0.25)
    x = 0.5 - x;
  else if (x < -0.25)
    x = -0.5 - x;
  const double t = kTwoPi * x;  // [-pi/2, pi/2]
  const double t2 = t * t;
  return t * (1.0 + t2 * (-1.0 / 6 + t2 * (1.0 / 120 + t2 * (-1.0 / 5040 + t2 * (1.0 / 362880 - t2 / 39916800)))));
}

// One sample of `wave` at `phase` (cycles, [0, 1)) advancing by `inc` cycles
// per sample. Every wave starts at 0 and rises, like a sine.
float Oscillate(Wave wave, double phase, double inc) noexcept {
  switch (wave) {
    case Wave::Sine:
      return static_cast<float>(SinCycles(phase));
    case Wave::Square: {
      // A square has two steps per cycle. The rising one at phase 0 is corrected with a plus and
      // the falling one at 0.5 with a minus, so at phase 0 the value is 1 - 1 = 0.
      double v = phase < 0.5 ? 1.0 : -1.0;
      v += Blep(phase, inc);
      v -= Blep(HalfTurn(phase), inc);
      return static_cast<float>(v);
    }
    // The triangle has corners but no steps, so it goes without Blep. It passes 1 at phase 0.25, 0
    // at 0.5 and -1 at 0.75.
    case Wave::Triangle:
      if (phase < 0.25) return static_cast<float>(4.0 * phase);
      if (phase < 0.75) return static_cast<float>(2.0 - 4.0 * phase);
      return static_cast<float>(4.0 * phase - 4.0);
    case Wave::Saw: {
      // The half turn puts the middle of the ramp at phase 0, so the saw starts at 0 and its jump
      // falls at phase 0.5. The jump goes down from 1 to -1, hence the minus before Blep.
      const double p = HalfTurn(phase);
      return static_cast<float>(2.0 * p - 1.0 - Blep(p, inc));
    }
  }
  // Reached only by a value outside the enumerators, which plays as silence.
  return 0.0f;
}

Signal Zeros(std::size_t count, int rate) {
  Signal s;
  s.sampleRate = rate;
  s.samples.assign(count, 0.0f);
  return s;
}

// Kick and snare bodies: a sine whose frequency falls from `fromHz` towards
// `toHz` with time constant `drop`, under exp(-t / decay).
void AddDroppingSine(Signal& s, float fromHz, float toHz, float drop, float decay, float amplitude) {
  // The exponentials become one multiplication per sample: after `drop` seconds the product of the
  // steps is 1/e. In Kick, 150 Hz falling towards 45 Hz with a drop of 0.035 s has reached 45 +
  // 105/e, about 84 Hz, by then.
  const double dropStep = std::exp(-1.0 / (static_cast<double>(drop) * s.sampleRate));
  const double decayStep = std::exp(-1.0 / (static_cast<double>(decay) * s.sampleRate));
  double phase = 0.0, glide = 1.0, level = amplitude;
  for (float& v : s.samples) {
    // Adds to what is already there, which lets Snare lay its body over the noise. The phase is
    // accumulated rather than computed from time, so the changing frequency causes no jumps in the
    // wave.
    v += static_cast<float>(level * SinCycles(phase));
    phase = Advance(phase, (toHz + (fromHz - toHz) * glide) / s.sampleRate);
    glide *= dropStep;
    level *= decayStep;
  }
}

}  // namespace

// An empty signal has a peak of 0, which Normalize takes as nothing to scale.
float Signal::peak() const noexcept {
  float p = 0.0f;
  for (float v : samples) p = std::max(p, std::fabs(v));
  return p;
}

float Signal::rms() const noexcept {
  if (samples.empty()) return 0.0f;
  // The sum is a double so that small squares are not lost once the total of a long signal has
  // grown large.
  double sum = 0.0;
  for (float v : samples) sum += static_cast<double>(v) * v;
  return static_cast<float>(std::sqrt(sum / static_cast<double>(samples.size())));
}

// `gate` is the moment the note is let go, and the release falls from the level reached by then.
// With an attack of 0.01 s and a gate of 0.005 s it starts from 0.5, not from the sustain level,
// so a short note does not jump.
float Adsr::Level(float t, float gate) const noexcept {
  auto held = [this](float at) {
    // A stage of zero length is skipped by its own comparison for times from 0 on, so it is not
    // divided by. With attack 0.02, decay 0.1 and sustain 0.7, the level at 0.07 s is 1 - 0.3 *
    // 0.05 / 0.1 = 0.85.
    if (at < attack) return at / attack;
    if (at < attack + decay) return 1.0f - (1.0f - sustain) * (at - attack) / decay;
    return sustain;
  };
  if (t < 0.0f) return 0.0f;
  if (t < gate) return held(t);
  const float after = t - gate;
  if (after >= release) return 0.0f;
  return held(gate) * (1.0f - after / release);
}

std::size_t SamplesFor(double seconds, int rate) noexcept {
  // Written as a negation so that NaN gives 0 samples too, along with zero and negative times.
  if (!(seconds > 0.0)) return 0;
  return static_cast<std::size_t>(std::llround(seconds * rate));
}

// ---- Sources ---------------------------------------------------------------

Signal Silence(float seconds, int rate) { return Zeros(SamplesFor(seconds, rate), rate); }

Signal Tone(Wave wave, float hz, float seconds, float amplitude, int rate) {
  Signal s = Zeros(SamplesFor(seconds, rate), rate);
  const double inc = static_cast<double>(hz) / rate;
  double phase = 0.0;
  for (float& v : s.samples) {
    v = amplitude * Oscillate(wave, phase, inc);
    phase = Advance(phase, inc);
  }
  // The tone can end anywhere in its cycle, and a cut away from 0 would click.
  FadeEdges(s);
  return s;
}

Signal LoopTone(Wave wave, float hz, float seconds, float amplitude, int rate) {
  // A seamless loop needs a whole number of cycles, at least one, so the length asked for is only
  // approximate. For 440 Hz and 0.01 s at 44,100 Hz, 4.4 cycles become 4, which take 401 samples.
  // hz must be positive, as the next line divides by it.
  const double cycles = std::max(1.0, std::round(static_cast<double>(seconds) * hz));
  const auto count = static_cast<std::size_t>(std::max(1LL, std::llround(cycles * rate / hz)));
  Signal s = Zeros(count, rate);
  // The step is derived again from the rounded length so that the cycles fit exactly. In the
  // example 4 / 401 plays at about 439.9 Hz: a tiny error in pitch in return for no jump at the
  // seam.
  const double inc = cycles / static_cast<double>(count);
  // The phase comes from the index, so rounding does not build up towards the seam. There is no
  // FadeEdges here, since it would make a dip at each repeat.
  for (std::size_t i = 0; i < count; ++i)
    s.samples[i] = amplitude * Oscillate(wave, Wrap(static_cast<double>(i) * inc), inc);
  return s;
}

Signal Sweep(Wave wave, float fromHz, float toHz, float seconds, float amplitude, int rate) {
  Signal s = Zeros(SamplesFor(seconds, rate), rate);
  // The frequency moves by equal ratios in equal times, which is heard as a steady glide: from 200
  // to 800 Hz, halfway is 400 Hz, not 500. Both frequencies must be positive.
  const double ratio = static_cast<double>(toHz) / fromHz;
  const double n = static_cast<double>(s.samples.size());
  double phase = 0.0;
  for (std::size_t i = 0; i < s.samples.size(); ++i) {
    const double inc = fromHz * std::pow(ratio, static_cast<double>(i) / n) / rate;
    s.samples[i] = amplitude * Oscillate(wave, phase, inc);
    phase = Advance(phase, inc);
  }
  FadeEdges(s);
  return s;
}

Signal WhiteNoise(float seconds, float amplitude, std::uint32_t seed, int rate) {
  Signal s = Zeros(SamplesFor(seconds, rate), rate);
  Noise noise(seed);
  for (float& v : s.samples) v = amplitude * noise.Next();
  FadeEdges(s);
  return s;
}

Signal PinkNoise(float seconds, float amplitude, std::uint32_t seed, int rate) {
  Signal s = Zeros(SamplesFor(seconds, rate), rate);
  Noise noise(seed);
  // Sum of first-order filters with poles spread over the band (a common
  // approximation, within about 0.05 dB of -3 dB per octave above 10 Hz at
  // 44.1 kHz).
  float b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0;
  for (float& v : s.samples) {
    const float w = noise.Next();
    b0 = 0.99886f * b0 + w * 0.0555179f;
    b1 = 0.99332f * b1 + w * 0.0750759f;
    b2 = 0.96900f * b2 + w * 0.1538520f;
    b3 = 0.86650f * b3 + w * 0.3104856f;
    b4 = 0.55000f * b4 + w * 0.5329522f;
    b5 = -0.7616f * b5 - w * 0.0168980f;
    v = b0 + b1 + b2 + b3 + b4 + b5 + b6 + w * 0.5362f;
    // Set after the sum, so the next sample adds the white value of this one. Moving it above the
    // sum would remove that one-sample delay.
    b6 = w * 0.115926f;
  }
  // The level of the filter sum is not bounded by the white noise fed in, so the result is scaled
  // to the peak asked for.
  Normalize(s, amplitude);
  FadeEdges(s);
  return s;
}

Signal Chord(Wave wave, std::span<const float> hz, float seconds, float amplitude, const Adsr& envelope, int rate) {
  Signal s = Zeros(SamplesFor(seconds, rate), rate);
  if (hz.empty()) return s;
  // Sharing the amplitude keeps notes that peak together within it: three notes at 0.6 get 0.2
  // each. The return above avoids a division by zero and still gives silence of the requested
  // length.
  const float each = amplitude / static_cast<float>(hz.size());
  for (float f : hz) MixInto(s, Tone(wave, f, seconds, each, rate));
  ApplyEnvelope(s, envelope);
  return s;
}

// ---- Instruments and drums ---------------------------------------------------

Signal Pluck(float hz, float seconds, float amplitude, std::uint32_t seed, int rate) {
  Signal s = Zeros(SamplesFor(seconds, rate), rate);
  if (s.samples.empty() || !(hz > 0.0f)) return s;
  // Karplus-Strong: the loop delay equals one period, which sets the pitch.
  // Averaging each sample with the next one read shortens the line by half
  // a sample; an all-pass adds the fraction the whole samples miss.
  const double period = static_cast<double>(rate) / hz;
  // For 440 Hz at 44,100 Hz the period is 100.227 samples. The line holds 100, and the all-pass
  // makes up frac = 0.727, because 100 - 0.5 + 0.727 is the period again.
  auto line = static_cast<std::size_t>(std::max(2.0, std::floor(period + 0.5)));
  double frac = period + 0.5 - static_cast<double>(line);
  if (frac < 0.1 && line > 2) {  // keeps the all-pass coefficient away from 1
    --line;
    frac += 1.0;
  }
  const auto c = static_cast<float>((1.0 - frac) / (1.0 + frac));
  std::vector<float> delay(line);
  Noise noise(seed);
  float mean = 0.0f;
  for (float& v : delay) mean += (v = noise.Next());
  mean /= static_cast<float>(line);
  for (float& v : delay) v -= mean;  // no DC, which the loop would keep forever
  // Loss per trip: strings ring about a second whatever their pitch.
  const auto loss = static_cast<float>(std::pow(0.001, 1.0 / (1.2 * hz)));
  float apIn = 0.0f, apOut = 0.0f;
  std::size_t idx = 0;
  for (float& out : s.samples) {
    const float cur = delay[idx];
    const std::size_t nextIdx = idx + 1 == line ? 0 : idx + 1;
    out = cur;
    // The line is passed hz times a second, so after 1.2 s the loss has been applied 1.2 * hz
    // times and has reached 0.001. The averaging also takes more from high harmonics than from low
    // ones, so the tone mellows as it rings.
    const float avg = loss * 0.5f * (cur + delay[nextIdx]);
    // First-order all-pass: it delays by a fraction of a sample without changing the level of any
    // frequency. apIn and apOut must still hold the previous trip's values here, so they are
    // updated afterwards.
    const float y = c * avg + apIn - c * apOut;
    apIn = avg;
    apOut = y;
    delay[idx] = y;
    idx = nextIdx;
  }
  // The string is damped at the end rather than cut.
  const std::size_t damp = std::min(s.samples.size(), SamplesFor(0.03, rate));
  // Counts back from the end: the last sample is multiplied by 0, and the gain reaches nearly 1 at
  // 0.03 s before the end, 1323 samples at 44,100 Hz.
  for (std::size_t i = 0; i < damp; ++i)
    s.samples[s.samples.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(damp);
  FadeEdges(s);
  // Normalising comes last so that the damping and the edge fades cannot lower the final peak
  // below `amplitude`.
  Normalize(s, amplitude);
  return s;
}

Signal SoftSquare(float hz, float gate, float amplitude, const Adsr& envelope, int rate) {
  // The tone runs past the gate by the release time, so the envelope has samples left to fade out
  // over.
  Signal s = Tone(Wave::Square, hz, gate + envelope.release, 1.0f, rate);
  // The cutoff follows the note to keep its colour similar across pitches, up to a ceiling: 440 Hz
  // gives 1760 Hz, while 1500 Hz and above give 6000 Hz.
  LowPass(s, std::min(hz * 4.0f, 6000.0f));
  for (std::size_t i = 0; i < s.samples.size(); ++i)
    s.samples[i] *= amplitude * envelope.Level(static_cast<float>(i) / rate, gate);
  return s;
}

Signal Bass(float hz, float gate, float amplitude, int rate) {
  const Adsr env{0.004f, 0.12f, 0.7f, 0.06f};
  const float seconds = gate + env.release;
  Signal s = Tone(Wave::Triangle, hz, seconds, 0.8f, rate);
  Signal edge = Tone(Wave::Saw, hz, seconds, 0.35f, rate);
  // Only the saw is filtered, adding a little edge to the triangle. Both waves start at 0 and
  // rise, so their fundamentals add up rather than cancel.
  LowPass(edge, hz * 3.0f);
  MixInto(s, edge);
  for (std::size_t i = 0; i < s.samples.size(); ++i)
    s.samples[i] *= amplitude * env.Level(static_cast<float>(i) / rate, gate);
  return s;
}

Signal Kick(float seconds, float amplitude, int rate) {
  Signal s = Zeros(SamplesFor(seconds, rate), rate);
  // A decay of seconds / 3.5 leaves about 3% of the level at the end whatever the length, and
  // FadeEdges takes that to 0.
  AddDroppingSine(s, 150.0f, 45.0f, 0.035f, seconds / 3.5f, amplitude);
  FadeEdges(s);
  return s;
}

Signal HiHat(float seconds, float amplitude, std::uint32_t seed, int rate) {
  Signal s = WhiteNoise(seconds, 1.0f, seed, rate);
  // High-pass: the noise minus its low-passed self.
  Signal low = s;
  LowPass(low, 7000.0f);
  for (std::size_t i = 0; i < s.samples.size(); ++i) s.samples[i] -= low.samples[i];
  // Shaped after filtering, so the filter sees steady noise. The level falls to about 0.7% (e^-5)
  // by the end.
  ApplyDecay(s, seconds / 5.0f);
  Normalize(s, amplitude);
  FadeEdges(s);
  return s;
}

Signal Snare(float seconds, float amplitude, std::uint32_t seed, int rate) {
  Signal s = WhiteNoise(seconds, 0.8f, seed, rate);
  LowPass(s, 5000.0f);
  ApplyDecay(s, seconds / 4.0f);
  // Added after ApplyDecay because it brings its own, faster decay; added earlier it would be
  // damped twice.
  AddDroppingSine(s, 240.0f, 180.0f, 0.02f, seconds / 6.0f, 0.7f);
  Normalize(s, amplitude);
  FadeEdges(s);
  return s;
}

// ---- Shaping and combining -----------------------------------------------------

void ApplyEnvelope(Signal& signal, const Adsr& envelope) {
  const std::size_t n = signal.samples.size();
  if (n == 0) return;
  const float rate = static_cast<float>(signal.sampleRate);
  // The last sample falls exactly at the end of the release: it is zero.
  const float gate = std::max(0.0f, static_cast<float>(n - 1) / rate - envelope.release);
  // A release at least as long as the signal makes the gate 0, so the whole signal is release and
  // starts from the level the envelope has at time 0, which is 0 for any positive attack.
  for (std::size_t i = 0; i < n; ++i) signal.samples[i] *= envelope.Level(static_cast<float>(i) / rate, gate);
}

void ApplyDecay(Signal& signal, float tau) {
  // A time constant that is zero, negative or NaN leaves the signal as it was.
  if (!(tau > 0.0f)) return;
  const double step = std::exp(-1.0 / (static_cast<double>(tau) * signal.sampleRate));
  double g = 1.0;
  for (float& v : signal.samples) {
    v *= static_cast<float>(g);
    g *= step;
  }
}

void Scale(Signal& signal, float gain) {
  for (float& v : signal.samples) v *= gain;
}

void Normalize(Signal& signal, float peak) {
  const float p = signal.peak();
  // Works in both directions: a peak of 0.5 with a target of 0.8 gives a gain of 1.6. Silence is
  // left alone, as there is nothing to divide by.
  if (p > 0.0f) Scale(signal, peak / p);
}

void FadeEdges(Signal& signal, float seconds) {
  const std::size_t n = signal.samples.size();
  // Half the length is the limit, so the two ramps cannot overlap. Ten samples with a longer fade
  // get gains 0, 0.2, 0.4, 0.6 and 0.8 from each end; a single sample is left unchanged.
  const std::size_t fade = std::min(n / 2, SamplesFor(seconds, signal.sampleRate));
  for (std::size_t i = 0; i < fade; ++i) {
    const float g = static_cast<float>(i) / static_cast<float>(fade);
    signal.samples[i] *= g;
    signal.samples[n - 1 - i] *= g;
  }
}

void LowPass(Signal& signal, float cutoffHz) {
  // One-pole smoothing: each output moves the fraction `a` of the way towards the input. A cutoff
  // of 7000 Hz at 44,100 Hz gives a = 0.63; a higher cutoff brings it closer to 1, where the
  // signal passes unchanged.
  const auto a = static_cast<float>(1.0 - std::exp(-kTwoPi * cutoffHz / signal.sampleRate));
  float y = 0.0f;
  for (float& v : signal.samples) v = (y += a * (v - y));
}

void MixInto(Signal& target, const Signal& source, float gain, double atSeconds) {
  const std::size_t offset = SamplesFor(atSeconds, target.sampleRate);
  // The target grows to hold the whole source, unlike in MixIntoFixed. The start is counted at the
  // target's rate, and a negative time counts as 0.
  if (target.samples.size() < offset + source.samples.size()) target.samples.resize(offset + source.samples.size());
  for (std::size_t i = 0; i < source.samples.size(); ++i) target.samples[offset + i] += gain * source.samples[i];
}

void MixIntoFixed(Signal& target, const Signal& source, float gain, double atSeconds, float fade) {
  const std::size_t n = target.samples.size();
  const std::size_t offset = SamplesFor(atSeconds, target.sampleRate);
  // Also protects the unsigned subtraction below, which would wrap round for an offset beyond the
  // end.
  if (offset >= n) return;
  const std::size_t count = std::min(source.samples.size(), n - offset);
  // Only a source cut short by the end is faded.
  const std::size_t fadeFrom =
      count < source.samples.size() ? count - std::min(count, SamplesFor(fade, target.sampleRate)) : count;
  for (std::size_t i = 0; i < count; ++i) {
    float g = gain;
    // Falls to exactly 0 on the last sample. With count 100 and a fade of 20 samples, sample 80
    // gets 19/20 and sample 99 gets 0. When fadeFrom equals count this is not reached, so there is
    // no division by zero.
    if (i >= fadeFrom) g *= static_cast<float>(count - 1 - i) / static_cast<float>(count - fadeFrom);
    target.samples[offset + i] += g * source.samples[i];
  }
}

Signal Mix(std::initializer_list<const Signal*> parts) {
  Signal out;
  // The rate comes from the first part and is set before mixing, since MixInto counts its offset
  // with the target's rate. No parts give an empty signal.
  if (parts.size() > 0) out.sampleRate = (*parts.begin())->sampleRate;
  for (const Signal* p : parts) MixInto(out, *p);
  return out;
}

Signal Concat(std::initializer_list<const Signal*> parts) {
  Signal out;
  if (parts.size() > 0) out.sampleRate = (*parts.begin())->sampleRate;
  std::size_t total = 0;
  for (const Signal* p : parts) total += p->samples.size();
  out.samples.reserve(total);
  for (const Signal* p : parts) out.samples.insert(out.samples.end(), p->samples.begin(), p->samples.end());
  return out;
}

// ---- Notes and tunes ---------------------------------------------------------

std::optional<int> NoteNumber(std::string_view name) {
  static constexpr int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (name.size() < 2) return std::nullopt;
  // The cast to unsigned char is required, as toupper is undefined for negative values. Only the
  // first letter ignores case: the 'b' that follows it means flat, so "bb3" is B flat 3.
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  if (letter < 'A' || letter > 'G') return std::nullopt;
  int note = kSemitone[letter - 'A'];
  std::size_t i = 1;
  if (name[i] == '#') {
    ++note;
    ++i;
  } else if (name[i] == 'b') {
    --note;
    ++i;
  }
  int octave = 0;
  const auto [end, ec] = std::from_chars(name.data() + i, name.data() + name.size(), octave);
  // The number must use up the rest of the name, so "C4x" and a bare "C#" are refused.
  if (ec != std::errc() || end != name.data() + name.size() || i == name.size()) return std::nullopt;
  // A4 is (4 + 1) * 12 + 9 = 69 and C-1 is 0. An accidental may cross the octave: Cb4 is 59, the
  // same as B3.
  const int midi = (octave + 1) * 12 + note;
  if (midi < 0 || midi > 127) return std::nullopt;
  return midi;
}

// Twelve semitones double the frequency: 69 gives 440 Hz and 81 gives 880 Hz. Fractions are
// allowed for pitches between the keys.
float NoteHz(float midi) noexcept { return 440.0f * std::exp2((midi - 69.0f) / 12.0f); }

// Reads tokens of the form pitch or pitch:beats, for example "C4:0.5 -:1 62". One bad token
// rejects the whole text, while blank text is valid and gives an empty list.
std::optional<std::vector<Note>> ParseNotes(std::string_view text) {
  std::vector<Note> notes;
  std::size_t pos = 0;
  while (true) {
    pos = text.find_first_not_of(" \t\n", pos);
    if (pos == std::string_view::npos) break;
    const std::size_t stop = std::min(text.find_first_of(" \t\n", pos), text.size());
    const std::string_view token = text.substr(pos, stop - pos);
    pos = stop;

    const std::size_t colon = token.find(':');
    const std::string_view pitch = token.substr(0, colon);
    Note note;
    if (colon != std::string_view::npos) {
      const std::string_view beats = token.substr(colon + 1);
      const auto [end, ec] = std::from_chars(beats.data(), beats.data() + beats.size(), note.beats);
      // The negated test refuses NaN as well as zero and negative lengths, so the parsed notes
      // move time forward.
      if (ec != std::errc() || end != beats.data() + beats.size() || !(note.beats > 0.0f)) return std::nullopt;
    }
    if (pitch == "-") {
      // -1 marks a rest: RenderTune plays nothing for it but still advances by its beats.
      note.midi = -1;
    } else if (!pitch.empty() && std::isdigit(static_cast<unsigned char>(pitch[0]))) {
      // A leading digit means a plain note number. "-1" does not get here and is refused by
      // NoteNumber, so a rest can only be written as "-".
      const auto [end, ec] = std::from_chars(pitch.data(), pitch.data() + pitch.size(), note.midi);
      if (ec != std::errc() || end != pitch.data() + pitch.size() || note.midi > 127) return std::nullopt;
    } else if (auto midi = NoteNumber(pitch)) {
      note.midi = *midi;
    } else {
      return std::nullopt;
    }
    notes.push_back(note);
  }
  return notes;
}

namespace {

float PartBeats(const Part& part) noexcept {
  float beats = 0.0f;
  for (const Note& n : part.notes) beats += n.beats;
  return beats;
}

// The sound returned lasts longer than the gate, by the release or, for a pluck, by 0.12 s, so its
// tail overlaps the next note instead of being cut off there.
Signal PlayNote(Instrument instrument, float hz, float gate, std::uint32_t seed, int rate) {
  switch (instrument) {
    case Instrument::Pluck:
      return Pluck(hz, gate + 0.12f, 1.0f, seed, rate);
    case Instrument::SoftSquare:
      return SoftSquare(hz, gate, 1.0f, Adsr{0.01f, 0.1f, 0.5f, 0.08f}, rate);
    case Instrument::Bass:
      return Bass(hz, gate, 1.0f, rate);
    case Instrument::Sine: {
      const Adsr env{0.02f, 0.1f, 0.7f, 0.15f};
      Signal s = Tone(Wave::Sine, hz, gate + env.release, 1.0f, rate);
      for (std::size_t i = 0; i < s.samples.size(); ++i)
        s.samples[i] *= env.Level(static_cast<float>(i) / rate, gate);
      return s;
    }
  }
  return {};
}

}  // namespace

float TuneSeconds(const Tune& tune) noexcept {
  float beats = tune.beats;
  // A positive length set on the tune wins. Otherwise the longest part or drum pattern decides,
  // rounded up to whole bars.
  if (!(beats > 0.0f)) {
    for (const Part& p : tune.parts) beats = std::max(beats, PartBeats(p));
    for (const std::string* pattern : {&tune.drums.kick, &tune.drums.snare, &tune.drums.hat})
      beats = std::max(beats, static_cast<float>(pattern->size()) * tune.drums.stepBeats);
    const float bar = static_cast<float>(std::max(tune.beatsPerBar, 1));
    // Nine beats in bars of four become 12, which is 6 seconds at 120 bpm. The small allowance
    // stops rounding errors in the summed beats, such as 4.000001, from adding an empty bar.
    beats = std::ceil(beats / bar - 1e-4f) * bar;
  }
  return tune.bpm > 0.0f ? beats * 60.0f / tune.bpm : 0.0f;
}

Signal RenderTune(const Tune& tune, int rate) {
  const float seconds = TuneSeconds(tune);
  Signal loop = Zeros(SamplesFor(seconds, rate), rate);
  // Also covers a bpm of zero or less, for which TuneSeconds returns 0, so the division by bpm
  // below is not reached.
  if (loop.samples.empty()) return loop;
  const float beat = 60.0f / tune.bpm;
  const float totalBeats = seconds / beat;
  std::uint32_t seed = tune.seed;

  for (const Part& part : tune.parts) {
    const float partBeats = PartBeats(part);
    // A part without length would not advance `start`, and the loop below would not end.
    if (!(partBeats > 0.0f)) continue;
    // A part shorter than the tune repeats to fill it.
    for (float start = 0.0f; start < totalBeats - 1e-4f; start += partBeats) {
      float at = start;
      for (const Note& note : part.notes) {
        if (at >= totalBeats - 1e-4f) break;
        if (note.midi >= 0 && note.velocity > 0.0f) {
          const float hz = NoteHz(static_cast<float>(note.midi + part.transpose));
          // Each sounding note takes the next seed, so repeated plucks differ from one another
          // while the tune renders the same each time. Adding or removing a note shifts the seeds
          // of the later notes and of the drums.
          const Signal voice = PlayNote(part.instrument, hz, note.beats * beat, seed++, rate);
          // The loop's length is fixed, so a tail that passes the end is faded and dropped, not
          // wrapped round to the start.
          MixIntoFixed(loop, voice, part.gain * note.velocity, at * beat);
        }
        at += note.beats;
      }
    }
  }

  const Drums& d = tune.drums;
  if (d.stepBeats > 0.0f) {
    // A few hat variants make repeated hits sound less mechanical.
    const Signal kick = Kick(0.3f, 1.0f, rate);
    const Signal snare = Snare(0.18f, 0.8f, seed++, rate);
    const Signal hats[3] = {HiHat(0.05f, 0.5f, seed, rate), HiHat(0.05f, 0.45f, seed + 1, rate),
                            HiHat(0.05f, 0.5f, seed + 2, rate)};
    const auto steps = static_cast<int>(std::lround(totalBeats / d.stepBeats));
    for (int step = 0; step < steps; ++step) {
      // Computed from the step number rather than by adding up, so hits do not drift over a long
      // tune.
      const double at = static_cast<double>(step) * d.stepBeats * beat;
      auto hit = [&](const std::string& pattern, const Signal& sound) {
        if (pattern.empty()) return;
        // Patterns repeat on their own lengths, so a kick pattern of 4 steps can run under a hat
        // pattern of 16.
        const char c = pattern[static_cast<std::size_t>(step) % pattern.size()];
        // 'X' is an accented hit at full gain and 'x' a softer one at 0.65; other characters are
        // silent steps.
        if (c == 'x' || c == 'X') MixIntoFixed(loop, sound, d.gain * (c == 'X' ? 1.0f : 0.65f), at);
      };
      hit(d.kick, kick);
      hit(d.snare, snare);
      hit(d.hat, hats[step % 3]);
    }
  }
  // Parts and drums are summed without sharing out the level, so loud passages can pass 1 and are
  // clipped here. Lower part gains avoid the distortion.
  for (float& v : loop.samples) v = std::clamp(v, -1.0f, 1.0f);
  return loop;
}

// ---- Output ----------------------------------------------------------------------

ClipPtr ToClip(const Signal& signal, std::string name) {
  // The rate handed over is the signal's own, so a sound synthesised at another rate keeps its
  // pitch.
  return AudioClip::FromFloat(std::move(name), signal.samples, 1, signal.sampleRate);
}

}  // namespace tr::synth
