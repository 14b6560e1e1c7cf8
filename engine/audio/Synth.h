#pragma once
// A small synthesiser for the game's sounds, made at start-up: tones,
// sweeps, envelopes, noise, mixing, chords, drums and short looping tunes.
// Everything works on mono float signals and is deterministic: noise comes
// from an explicit seed, never from the game's random generator.
//
// Level convention: signals are nominally in [-1, 1]; amplitudes are peak
// values. One-shot building blocks start and end at zero (short edge fades)
// so a clip made from them never clicks; loops are made to wrap seamlessly.
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace tr::synth {

constexpr int kRate = 44100;
// Fade-in and fade-out length of one-shot building blocks, seconds.
constexpr float kEdgeFade = 0.002f;

enum class Wave { Sine, Square, Triangle, Saw };

struct Signal {
  std::vector<float> samples;
  int sampleRate = kRate;

  [[nodiscard]] double seconds() const noexcept {
    return static_cast<double>(samples.size()) / static_cast<double>(sampleRate);
  }
  [[nodiscard]] float peak() const noexcept;
  [[nodiscard]] float rms() const noexcept;
};

// Attack, decay and release in seconds; sustain is a level in [0, 1].
struct Adsr {
  float attack = 0.005f;
  float decay = 0.08f;
  float sustain = 0.6f;
  float release = 0.08f;
  // Envelope level `t` seconds after note-on for a note held `gate` seconds
  // (the release starts at the gate, from wherever the level got to).
  [[nodiscard]] float Level(float t, float gate) const noexcept;
};

// Sample count of `seconds` at `rate`, rounded to nearest.
[[nodiscard]] std::size_t SamplesFor(double seconds, int rate = kRate) noexcept;

// ---- Sources -------------------------------------------------------------
[[nodiscard]] Signal Silence(float seconds, int rate = kRate);
[[nodiscard]] Signal Tone(Wave wave, float hz, float seconds, float amplitude = 1.0f, int rate = kRate);
// A whole number of cycles as near `seconds` as possible (the frequency
// shifts by a hair to fit the samples), unfaded: it loops without a click.
[[nodiscard]] Signal LoopTone(Wave wave, float hz, float seconds, float amplitude = 1.0f, int rate = kRate);
// Frequency glides exponentially from `fromHz` to `toHz`.
[[nodiscard]] Signal Sweep(Wave wave, float fromHz, float toHz, float seconds, float amplitude = 1.0f,
                           int rate = kRate);
[[nodiscard]] Signal WhiteNoise(float seconds, float amplitude, std::uint32_t seed, int rate = kRate);
// About -3 dB per octave; its peak stays within `amplitude`.
[[nodiscard]] Signal PinkNoise(float seconds, float amplitude, std::uint32_t seed, int rate = kRate);
// Tones of every frequency at once, each at amplitude / count.
[[nodiscard]] Signal Chord(Wave wave, std::span<const float> hz, float seconds, float amplitude = 1.0f,
                           const Adsr& envelope = {}, int rate = kRate);

// ---- Instruments and drums -----------------------------------------------
// A plucked string (a decaying delay line excited by seeded noise).
[[nodiscard]] Signal Pluck(float hz, float seconds, float amplitude, std::uint32_t seed, int rate = kRate);
// A square wave rounded by a low-pass filter, under an envelope; the note is
// held `gate` seconds and the result lasts gate + release.
[[nodiscard]] Signal SoftSquare(float hz, float gate, float amplitude, const Adsr& envelope = {}, int rate = kRate);
// A round bass: triangle plus a little filtered saw, short envelope.
[[nodiscard]] Signal Bass(float hz, float gate, float amplitude, int rate = kRate);
// A sine whose pitch drops from about 150 Hz to 45 Hz as it decays.
[[nodiscard]] Signal Kick(float seconds = 0.35f, float amplitude = 1.0f, int rate = kRate);
// High-passed noise with a fast decay.
[[nodiscard]] Signal HiHat(float seconds, float amplitude, std::uint32_t seed, int rate = kRate);
// Noise burst over a short low tone.
[[nodiscard]] Signal Snare(float seconds, float amplitude, std::uint32_t seed, int rate = kRate);

// ---- Shaping and combining ----------------------------------------------
// Shapes the whole signal: note-on at the start, note-off `release` seconds
// before the end.
void ApplyEnvelope(Signal& signal, const Adsr& envelope);
// Multiplies by exp(-t / tau).
void ApplyDecay(Signal& signal, float tau);
void Scale(Signal& signal, float gain);
// Scales so the peak is `peak` (a silent signal stays silent).
void Normalize(Signal& signal, float peak);
// Linear fades of `seconds` at both ends.
void FadeEdges(Signal& signal, float seconds = kEdgeFade);
// One-pole low-pass at `cutoffHz`.
void LowPass(Signal& signal, float cutoffHz);
// Adds `source` times `gain` into `target` starting at `atSeconds`,
// lengthening `target` when needed. Rates must match.
void MixInto(Signal& target, const Signal& source, float gain = 1.0f, double atSeconds = 0.0);
// Adds into a signal of fixed length: whatever would run past the end is
// faded out over the last `fade` seconds before it instead.
void MixIntoFixed(Signal& target, const Signal& source, float gain, double atSeconds, float fade = 0.02f);
// The sum of the parts, as long as the longest.
[[nodiscard]] Signal Mix(std::initializer_list<const Signal*> parts);
// The parts one after another.
[[nodiscard]] Signal Concat(std::initializer_list<const Signal*> parts);

// ---- Notes and tunes -----------------------------------------------------
// MIDI number of a note name: a letter A-G, optional '#' or 'b', an octave
// from -1 to 9 ("A4" = 69, "C4" = 60, "Bb3" = 58). nullopt when malformed
// or out of 0..127.
[[nodiscard]] std::optional<int> NoteNumber(std::string_view name);
[[nodiscard]] float NoteHz(float midi) noexcept;

struct Note {
  int midi = -1;  // < 0: a rest
  float beats = 1.0f;
  float velocity = 1.0f;  // 0..1
};
// Space-separated tokens NOTE[:BEATS], NOTE being a name, a MIDI number, or
// '-' for a rest; BEATS defaults to 1 ("C4:0.5 E4:0.5 G4 -:2 67:1").
// nullopt when any token is malformed.
[[nodiscard]] std::optional<std::vector<Note>> ParseNotes(std::string_view text);

enum class Instrument { Pluck, SoftSquare, Bass, Sine };

struct Part {
  Instrument instrument = Instrument::Pluck;
  std::vector<Note> notes;  // played one after another
  float gain = 0.3f;
  int transpose = 0;  // semitones
};

// Step patterns over the tune: one character per step, 'x' a hit, 'X' an
// accented hit, anything else a rest. A pattern repeats to fill the tune.
struct Drums {
  std::string kick;
  std::string snare;
  std::string hat;
  float stepBeats = 0.25f;
  float gain = 0.4f;
};

struct Tune {
  float bpm = 120.0f;
  // Length in beats; 0 takes the longest part, rounded up to a whole bar.
  float beats = 0.0f;
  int beatsPerBar = 4;
  std::vector<Part> parts;
  Drums drums;
  std::uint32_t seed = 1;
};

// The tune as one loop of exactly its length. Notes and drums that would
// ring past the end fade out just before it, so the loop starts and ends in
// silence: it repeats, starts and stops without a click. Clamped to [-1, 1].
[[nodiscard]] Signal RenderTune(const Tune& tune, int rate = kRate);
[[nodiscard]] float TuneSeconds(const Tune& tune) noexcept;

// ---- Output ---------------------------------------------------------------
[[nodiscard]] ClipPtr ToClip(const Signal& signal, std::string name);

}  // namespace tr::synth
