#include "game/services/SoundLibrary.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <future>
#include <map>
#include <numbers>
#include <span>
#include <string>
#include <string_view>
#include <tuple>

#include "engine/audio/Synth.h"
#include "engine/core/Log.h"

using namespace tr::synth;

namespace {

// ---- Shaping ------------------------------------------------------------------

// Linear fade over the last `seconds`: a decaying tail cut by the clip's end
// reaches zero instead of stopping mid-wave.
void FadeTail(Signal& s, float seconds) {
  const std::size_t n = s.samples.size();
  const std::size_t fade = std::min(n, SamplesFor(seconds, s.sampleRate));
  for (std::size_t i = 0; i < fade; ++i) s.samples[n - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
}

// The last step of every one-shot: silent ends, then the common peak.
void FinishOneShot(Signal& s) {
  FadeTail(s, 0.02f);
  FadeEdges(s, 0.003f);
  Normalize(s, SoundLibrary::kPeak);
}

// Adds `voice` into the loop starting at sample `at`; whatever runs past the
// loop's end carries on at its start, so the loop is exactly periodic.
void AddWrapped(Signal& loop, const Signal& voice, float gain, std::size_t at) {
  const std::size_t n = loop.samples.size();
  if (n == 0) return;
  std::size_t pos = at % n;
  // In runs up to the loop's end, so the inner loop has no branch.
  for (std::size_t done = 0; done < voice.samples.size(); pos = 0) {
    const std::size_t run = std::min(voice.samples.size() - done, n - pos);
    float* out = loop.samples.data() + pos;
    const float* in = voice.samples.data() + done;
    for (std::size_t i = 0; i < run; ++i) out[i] += gain * in[i];
    done += run;
  }
}

// The signal as a clip: AudioClip::FromFloat's scaling and rounding, in a
// loop without a library call per sample (the music loops are long).
tr::ClipPtr MakeClip(const Signal& s, std::string name) {
  std::vector<std::int16_t> pcm(s.samples.size());
  for (std::size_t i = 0; i < pcm.size(); ++i) {
    // Offset to positive so truncation rounds (halves round up).
    const float v = std::clamp(s.samples[i], -1.0f, 1.0f) * 32767.0f + 32768.5f;
    pcm[i] = static_cast<std::int16_t>(static_cast<int>(v) - 32768);
  }
  return tr::AudioClip::FromPcm16(std::move(name), pcm, 1, s.sampleRate);
}

Signal Enveloped(Signal s, const Adsr& envelope) {
  ApplyEnvelope(s, envelope);
  return s;
}

// ---- Timbres ------------------------------------------------------------------

struct Partial {
  float ratio;  // of the fundamental
  float amplitude;
  float tau;  // decay time constant, seconds
};

// Adds amplitude * exp(-t / tau) * sin(2 pi hz t) into `s`, from a two-pole
// resonator: the bells' partials are many long decays, too many for one
// oscillator call each.
void AddDampedSine(Signal& s, float hz, float amplitude, float tau) {
  const double w = 2.0 * std::numbers::pi * hz / s.sampleRate;
  const double r = std::exp(-1.0 / (static_cast<double>(tau) * s.sampleRate));
  const double a1 = 2.0 * r * std::cos(w), a2 = r * r;
  // Seeded with y[0] = 0 and y[-1] of the same decaying sine; the first
  // sample written is y[1].
  double y1 = 0.0, y2 = -amplitude * std::sin(w) / r;
  for (float& v : s.samples) {
    const double y = a1 * y1 - a2 * y2;
    v += static_cast<float>(y);
    y2 = y1;
    y1 = y;
  }
}

// Struck metal: decaying sine partials. Partials above 16 kHz are left out
// (they would only alias or hiss).
Signal Bell(float hz, float seconds, std::span<const Partial> partials) {
  Signal s = Silence(seconds);
  for (const Partial& p : partials)
    if (hz * p.ratio <= 16000.0f) AddDampedSine(s, hz * p.ratio, p.amplitude, p.tau);
  // Every partial at full strength from the first sample would click: the
  // strike swells in over a few milliseconds (a raised cosine).
  const std::size_t attack = std::min(s.samples.size(), SamplesFor(0.004, s.sampleRate));
  for (std::size_t i = 0; i < attack; ++i)
    s.samples[i] *=
        0.5f - 0.5f * std::cos(std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(attack));
  FadeTail(s, 0.02f);
  return s;
}

constexpr Partial kTillBell[] = {
    {1.0f, 0.6f, 0.45f}, {2.0f, 0.3f, 0.3f}, {2.76f, 0.25f, 0.18f}, {5.4f, 0.12f, 0.09f}, {8.93f, 0.06f, 0.05f}};
constexpr Partial kChime[] = {{1.0f, 0.7f, 0.35f}, {2.0f, 0.25f, 0.22f}, {3.0f, 0.12f, 0.12f}, {4.2f, 0.05f, 0.06f}};
constexpr Partial kDing[] = {{1.0f, 0.75f, 0.2f}, {2.0f, 0.3f, 0.12f}, {3.0f, 0.1f, 0.07f}};

// A filtered noise band whose cutoff glides exponentially from `fromHz` to
// `toHz` over the signal.
void GlidingLowPass(Signal& s, float fromHz, float toHz) {
  const double n = static_cast<double>(std::max<std::size_t>(s.samples.size(), 1));
  const double ratio = static_cast<double>(toHz) / fromHz;
  float y = 0.0f;
  for (std::size_t i = 0; i < s.samples.size(); ++i) {
    const double hz = fromHz * std::pow(ratio, static_cast<double>(i) / n);
    const auto a = static_cast<float>(1.0 - std::exp(-2.0 * std::numbers::pi * hz / s.sampleRate));
    s.samples[i] = (y += a * (s.samples[i] - y));
  }
}

// ---- Songs --------------------------------------------------------------------

enum class Voice { Pluck, Lead, Bass, Pad };

struct Layer {
  Voice voice;
  std::vector<Note> notes;  // one pass; repeated to fill the song
  float gain;
};

// One bar of sixteenth steps per drum: 'x' a hit, 'X' an accented hit.
struct Groove {
  std::string kick, snare, hat;
};

// A sound placed by hand, at a beat.
struct Hit {
  const Signal* sound;
  float beat;
  float gain;
};

// ---- Harmony helpers ------------------------------------------------------------

struct ChordSpan {
  const char* root;  // a note letter with optional '#' or 'b', no octave
  bool minor;
  float beats;
};

int Midi(const char* root, int octave) { return NoteNumber(std::string(root) + std::to_string(octave)).value_or(48); }

// The three tones of the chord, each moved by octaves into [low, low + 12).
std::array<int, 3> Voicing(const ChordSpan& c, int low) {
  const int r = Midi(c.root, 4);
  std::array<int, 3> tones = {r, r + (c.minor ? 3 : 4), r + 7};
  for (int& t : tones) t = low + ((t - low) % 12 + 12) % 12;
  return tones;
}

struct Song {
  float bpm = 120.0f;
  float beats = 16.0f;
  std::vector<Layer> layers;
  Groove groove;
  Groove fill;  // replaces the groove in the last bar when set
  float drumGain = 0.0f;
  std::vector<Hit> hits;
  // Chords one after another from the start, struck every two beats and
  // voiced within [padLow, padLow + 12).
  std::vector<ChordSpan> pads;
  int padLow = 55;
  float padGain = 0.0f;
  // A loop wraps ringing notes round to its start; a one-shot lets them ring
  // on past the last beat.
  bool loop = false;
  // Hz. Hand-placed hits must be made at this rate.
  int rate = kRate;
};

std::vector<Note> Notes(std::string_view text) {
  auto notes = ParseNotes(text);
  if (!notes) {
    tr::Log::Line("SoundLibrary: bad note text \"{}\"", text);
    return {};
  }
  return std::move(*notes);
}

// Notes rendered once and reused by every repeat, as a sampler would: the
// music's start-up cost is its distinct pitches, not its length. Every
// instrument here holds its level after the attack and then fades, so a
// shorter note of a pitch is the start of the longest one with the fade
// moved forward: each pitch is synthesised once, at the longest length it is
// wanted (announced with Want before the first Get).
class VoiceCache {
 public:
  explicit VoiceCache(int rate) : rate_(rate) {}

  void Want(Voice voice, int midi, float gate) {
    float& longest = longest_[{voice, midi}];
    longest = std::max(longest, gate);
  }

  // The note `voice` at `midi`, held for `gate` seconds (a beat count times
  // the beat), tail included.
  const Signal& Get(Voice voice, int midi, float gate) {
    const auto key = std::make_tuple(voice, midi, static_cast<long>(SamplesFor(gate, rate_)));
    auto it = notes_.find(key);
    if (it != notes_.end()) return it->second;
    const Signal& full = Full(voice, midi, gate);
    const auto [held, tail] = Shape(voice, gate);
    Signal note;
    note.sampleRate = rate_;
    note.samples.assign(full.samples.begin(),
                        full.samples.begin() +
                            static_cast<std::ptrdiff_t>(std::min(full.samples.size(), SamplesFor(held + tail, rate_))));
    // A linear fade from the end of the held part: the instruments' own
    // release shape, and a damped end for the plucked string.
    const std::size_t from =
        std::min(note.samples.size(), SamplesFor(voice == Voice::Pluck ? held + tail - 0.03f : held, rate_));
    const std::size_t span = note.samples.size() - from;
    for (std::size_t i = 0; i < span; ++i)
      note.samples[from + i] *= 1.0f - static_cast<float>(i + 1) / static_cast<float>(span);
    return notes_.emplace(key, std::move(note)).first->second;
  }

 private:
  // Seconds held and seconds of tail after it, for a note of `gate` seconds.
  static std::pair<float, float> Shape(Voice voice, float gate) {
    switch (voice) {
      case Voice::Pluck:
        return {gate, std::min(gate, 0.3f)};  // rings on, at most 0.3 s
      case Voice::Lead:
        return {gate * 0.85f, kLead.release};  // detached notes drive harder
      case Voice::Bass:
        return {gate * 0.9f, 0.06f};  // Bass()'s own release
      case Voice::Pad:
        return {gate, kPad.release};
    }
    return {gate, 0.0f};
  }

  const Signal& Full(Voice voice, int midi, float gate) {
    const auto key = std::make_pair(voice, midi);
    auto it = full_.find(key);
    if (it != full_.end()) return it->second;
    const float longest = std::max(gate, longest_[key]);
    const float hz = NoteHz(static_cast<float>(midi));
    const auto [held, tail] = Shape(voice, longest);
    Signal s;
    switch (voice) {
      case Voice::Pluck:
        s = Pluck(hz, held + tail, 1.0f, static_cast<std::uint32_t>(midi * 7 + 1), rate_);
        LowPass(s, 7000.0f);  // a rounder attack: the string starts as a burst of noise
        break;
      case Voice::Lead:
        s = SoftSquare(hz, held, 1.0f, kLead, rate_);
        break;
      case Voice::Bass:
        s = Bass(hz, held, 1.0f, rate_);
        break;
      case Voice::Pad:
        s = Tone(Wave::Triangle, hz, held + tail, 1.0f, rate_);
        LowPass(s, hz * 2.0f);
        for (std::size_t i = 0; i < s.samples.size(); ++i)
          s.samples[i] *= kPad.Level(static_cast<float>(i) / static_cast<float>(s.sampleRate), held);
        break;
    }
    return full_.emplace(key, std::move(s)).first->second;
  }

  static constexpr Adsr kLead{0.005f, 0.08f, 0.55f, 0.06f};
  static constexpr Adsr kPad{0.03f, 0.25f, 0.55f, 0.25f};

  int rate_;
  std::map<std::pair<Voice, int>, float> longest_;
  std::map<std::pair<Voice, int>, Signal> full_;
  std::map<std::tuple<Voice, int, long>, Signal> notes_;
};

// Silence as long as the song.
Signal SongSilence(const Song& song) {
  const double beat = 60.0 / song.bpm;
  return Silence(static_cast<float>(song.beats * beat), song.rate);
}

Signal RenderSong(const Song& song, std::uint32_t seed) {
  const double beat = 60.0 / song.bpm;
  Signal out = SongSilence(song);
  auto sampleAt = [&](double beats) { return SamplesFor(beats * beat, song.rate); };
  auto place = [&](const Signal& voice, float gain, double atBeat) {
    if (song.loop)
      AddWrapped(out, voice, gain, sampleAt(atBeat));
    else
      MixInto(out, voice, gain, atBeat * beat);
  };

  VoiceCache cache(song.rate);
  for (const Layer& layer : song.layers)
    for (const Note& note : layer.notes)
      if (note.midi >= 0) cache.Want(layer.voice, note.midi, static_cast<float>(note.beats * beat));
  const float strikeGate = static_cast<float>(1.6 * beat);
  for (const ChordSpan& c : song.pads)
    for (int t : Voicing(c, song.padLow)) cache.Want(Voice::Pad, t, strikeGate);

  for (const Layer& layer : song.layers) {
    float passBeats = 0.0f;
    for (const Note& n : layer.notes) passBeats += n.beats;
    if (!(passBeats > 0.0f)) continue;
    for (double start = 0.0; start < song.beats - 1e-4; start += passBeats) {
      double at = start;
      for (const Note& note : layer.notes) {
        if (at >= song.beats - 1e-4) break;
        if (note.midi >= 0 && note.velocity > 0.0f) {
          const Signal& voice = cache.Get(layer.voice, note.midi, static_cast<float>(note.beats * beat));
          place(voice, layer.gain * note.velocity, at);
        }
        at += note.beats;
      }
    }
  }

  if (song.drumGain > 0.0f) {
    const Signal kick = Kick(0.3f, 1.0f, song.rate);
    const Signal snare = Snare(0.18f, 0.8f, seed, song.rate);
    const Signal hats[3] = {HiHat(0.05f, 0.5f, seed + 1, song.rate), HiHat(0.05f, 0.45f, seed + 2, song.rate),
                            HiHat(0.05f, 0.5f, seed + 3, song.rate)};
    const int bars = static_cast<int>(std::lround(song.beats / 4.0f));
    for (int bar = 0; bar < bars; ++bar) {
      const Groove& g = bar == bars - 1 && !song.fill.kick.empty() ? song.fill : song.groove;
      for (int step = 0; step < 16; ++step) {
        const double at = bar * 4.0 + step * 0.25;
        auto hit = [&](const std::string& pattern, const Signal& sound, float gain) {
          if (pattern.size() != 16) return;
          const char c = pattern[static_cast<std::size_t>(step)];
          if (c == 'x' || c == 'X') place(sound, song.drumGain * gain * (c == 'X' ? 1.0f : 0.65f), at);
        };
        hit(g.kick, kick, 1.0f);
        hit(g.snare, snare, 0.8f);
        hit(g.hat, hats[step % 3], 0.45f);
      }
    }
  }
  for (const Hit& h : song.hits) place(*h.sound, h.gain, h.beat);

  // Pads strike each chord every two beats. A chord is mixed into one voice
  // once; the progression repeats its chords.
  std::map<std::array<int, 3>, Signal> chords;
  double padAt = 0.0;
  for (const ChordSpan& c : song.pads) {
    const auto tones = Voicing(c, song.padLow);
    auto it = chords.find(tones);
    if (it == chords.end()) {
      Signal chord = Silence(0.0f, song.rate);
      for (int t : tones) MixInto(chord, cache.Get(Voice::Pad, t, strikeGate));
      it = chords.emplace(tones, std::move(chord)).first;
    }
    for (double b = 0.0; b < c.beats - 1e-4; b += 2.0) place(it->second, song.padGain, padAt + b);
    padAt += c.beats;
  }

  if (song.loop)
    Normalize(out, SoundLibrary::kPeak);
  else
    FinishOneShot(out);
  return out;
}

// ---- Music ------------------------------------------------------------------------

// The music loops and jingles are made at 32 kHz: everything in them lies
// well below 16 kHz, and they cost a quarter less to make and to keep. The
// engine resamples while mixing.
constexpr int kMusicRate = 32000;

// Cheerful, in C major at 120 bpm: 16 bars of plucked melody over a
// bouncing bass, soft pads and a light backbeat.
Song MenuSong() {
  static constexpr ChordSpan kChords[] = {
      {"C", false, 4}, {"A", true, 4},  {"F", false, 4}, {"G", false, 4}, {"C", false, 4}, {"A", true, 4},
      {"F", false, 2}, {"G", false, 2}, {"C", false, 4}, {"F", false, 4}, {"G", false, 4}, {"E", true, 4},
      {"A", true, 4},  {"D", true, 4},  {"G", false, 4}, {"C", false, 4}, {"G", false, 4}};
  Song song;
  song.bpm = 120.0f;
  song.beats = 64.0f;
  song.loop = true;
  song.rate = kMusicRate;
  song.layers.push_back({Voice::Pluck,
                         Notes("E5:0.5 G5:0.5 C6 B5:0.5 G5:0.5 E5 "
                               "A5 G5:0.5 E5:0.5 C5 E5 "
                               "F5:0.5 A5:0.5 C6 A5:0.5 F5:0.5 A5 "
                               "G5:1.5 F5:0.5 E5:0.5 D5:0.5 B4 "
                               "E5:0.5 G5:0.5 C6 D6:0.5 C6:0.5 G5 "
                               "A5:0.5 C6:0.5 E6 D6:0.5 C6:0.5 A5 "
                               "F5:0.5 A5:0.5 C6 B5:0.5 G5:0.5 D5 "
                               "C5:1.5 E5:0.5 G5 -:1 "
                               "A5 C6:0.5 A5:0.5 F5 A5 "
                               "B5 D6:0.5 B5:0.5 G5 B5 "
                               "G5:0.5 B5:0.5 E6 D6:0.5 B5:0.5 G5 "
                               "A5:0.5 C6:0.5 E6 C6 A5 "
                               "F5:0.5 A5:0.5 D6 C6:0.5 A5:0.5 F5 "
                               "G5:0.5 B5:0.5 D6 F6:0.5 D6:0.5 B5 "
                               "C6 G5:0.5 E5:0.5 C6 E6 "
                               "D6 B5:0.5 G5:0.5 F5:0.5 E5:0.5 D5"),
                         0.42f});
  Layer bass{Voice::Bass, {}, 0.4f};
  for (const ChordSpan& c : kChords) {
    const int r = Midi(c.root, 2);
    if (c.beats >= 4.0f)
      bass.notes.insert(bass.notes.end(), {{r, 1.5f}, {r, 0.5f}, {r + 7, 1.0f}, {r + 12, 1.0f}});
    else
      bass.notes.insert(bass.notes.end(), {{r, 1.0f}, {r + 7, 1.0f}});
  }
  song.layers.push_back(std::move(bass));
  song.pads.assign(std::begin(kChords), std::end(kChords));
  song.padGain = 0.1f;
  song.groove = {"x.......x.......", "....x.......x...", "..x...x...x...x."};
  song.fill = {"x.......x.....x.", "....x.......x.xx", "..x...x...x.x.x."};
  song.drumGain = 0.3f;
  return song;
}

// Driving, in A minor at 140 bpm: 16 bars of square lead over eighth-note
// octave bass, plucked arpeggios and four-on-the-floor drums.
Song MatchSong() {
  static constexpr ChordSpan kChords[] = {{"A", true, 4},  {"F", false, 4}, {"C", false, 4}, {"G", false, 4},
                                          {"A", true, 4},  {"F", false, 4}, {"C", false, 4}, {"E", false, 4},
                                          {"F", false, 4}, {"G", false, 4}, {"A", true, 4},  {"A", true, 4},
                                          {"F", false, 4}, {"G", false, 4}, {"E", false, 4}, {"E", false, 4}};
  Song song;
  song.bpm = 140.0f;
  song.beats = 64.0f;
  song.loop = true;
  song.rate = kMusicRate;
  song.layers.push_back({Voice::Lead,
                         Notes("A5:0.5 -:0.5 A5:0.5 C6:0.5 E6 D6:0.5 C6:0.5 "
                               "C6 A5 F5 A5 "
                               "G5:0.5 -:0.5 G5:0.5 C6:0.5 E6 D6:0.5 C6:0.5 "
                               "B5 D6 G5:1.5 -:0.5 "
                               "A5:0.5 -:0.5 A5:0.5 C6:0.5 E6 G6:0.5 E6:0.5 "
                               "F6 E6:0.5 D6:0.5 C6 A5 "
                               "G5:0.5 C6:0.5 E6:0.5 G6:0.5 E6 C6 "
                               "B5 G#5 E5 -:1 "
                               "A5:1.5 C6:0.5 F6 E6 "
                               "D6:1.5 B5:0.5 G5 B5 "
                               "C6:1.5 E6:0.5 A6 G6:0.5 E6:0.5 "
                               "E6 C6 A5 -:1 "
                               "F5:0.5 A5:0.5 C6:0.5 F6:0.5 E6 C6 "
                               "D6:0.5 B5:0.5 G5:0.5 B5:0.5 D6 G6 "
                               "G#6 E6 B5 G#5 "
                               "E5 G#5 B5 D6"),
                         0.3f});
  Layer arp{Voice::Pluck, {}, 0.16f};
  Layer bass{Voice::Bass, {}, 0.4f};
  for (const ChordSpan& c : kChords) {
    const auto t = Voicing(c, 67);
    for (int i : {t[0], t[1], t[2], t[0] + 12, t[2], t[1], t[0] + 12, t[2]}) arp.notes.push_back({i, 0.5f});
    const int r = Midi(c.root, 2);
    for (int i : {r, r, r + 12, r, r, r + 12, r, r + 7}) bass.notes.push_back({i, 0.5f});
  }
  song.layers.push_back(std::move(arp));
  song.layers.push_back(std::move(bass));
  song.groove = {"X...x...X...x...", "....X.......X...", "x.X.x.X.x.X.x.X."};
  song.fill = {"X...x...X.......", "....X...x.X.XxXX", "x.X.x.X.x.x....."};
  song.drumGain = 0.34f;
  return song;
}

// ---- One-shots ------------------------------------------------------------------------

// A short soft click: a quickly damped mid tone over a tiny noise tick.
Signal ButtonClick() {
  Signal s = Tone(Wave::Sine, 1100.0f, 0.045f, 1.0f);
  ApplyDecay(s, 0.007f);
  Signal body = Tone(Wave::Triangle, 550.0f, 0.045f, 0.5f);
  ApplyDecay(body, 0.01f);
  MixInto(s, body);
  Signal tick = WhiteNoise(0.005f, 0.35f, 7);
  LowPass(tick, 3000.0f);
  MixInto(s, tick);
  FinishOneShot(s);
  return s;
}

// A clock's tick for the last seconds: a short knock of filtered noise
// over a low wooden tone.
Signal ClockTick() {
  Signal s = Tone(Wave::Triangle, 880.0f, 0.06f, 0.7f);
  ApplyDecay(s, 0.012f);
  Signal knock = WhiteNoise(0.012f, 0.8f, 11);
  LowPass(knock, 2500.0f);
  MixInto(s, knock);
  FinishOneShot(s);
  return s;
}

// One note of the coin chime: a bright filtered square with an octave sine.
Signal CoinNote(float hz, float seconds, float tau) {
  Signal s = Tone(Wave::Square, hz, seconds, 0.6f);
  LowPass(s, 6000.0f);
  const Signal octave = Tone(Wave::Sine, hz * 2.0f, seconds, 0.25f);
  MixInto(s, octave);
  ApplyDecay(s, tau);
  FadeEdges(s, 0.004f);
  return s;
}

// B5 then E6.
Signal CoinChime() {
  Signal s = CoinNote(NoteHz(83), 0.09f, 1.0f);
  const Signal high = CoinNote(NoteHz(88), 0.5f, 0.15f);
  MixInto(s, high, 1.0f, 0.08);
  FinishOneShot(s);
  return s;
}

// Half a second of checkout: a scanner beep, then the receipt printer's
// chatter. Exactly periodic.
Signal CashOutLoop() {
  Signal loop = Silence(0.5f);
  Signal beep = Tone(Wave::Square, 1850.0f, 0.085f, 0.5f);
  LowPass(beep, 5000.0f);
  const Signal pure = Tone(Wave::Sine, 1850.0f, 0.085f, 0.5f);
  MixInto(beep, pure);
  ApplyEnvelope(beep, Adsr{0.003f, 0.0f, 1.0f, 0.012f});
  AddWrapped(loop, beep, 1.0f, 0);
  const Signal rail = Kick(0.08f, 0.3f);
  AddWrapped(loop, rail, 1.0f, SamplesFor(0.2));
  for (int i = 0; i < 6; ++i) {
    const Signal tick = HiHat(0.012f, 0.35f, 40u + static_cast<unsigned>(i));
    AddWrapped(loop, tick, 1.0f, SamplesFor(0.22 + 0.028 * i));
  }
  Normalize(loop, SoundLibrary::kPeak);
  return loop;
}

// Ka-ching: the drawer's thunk and two bells.
Signal CheckoutBell() {
  Signal s = Silence(1.3f);
  const Signal thunk = Kick(0.12f, 0.6f);
  MixInto(s, thunk);
  const Signal clack = Snare(0.06f, 0.4f, 51);
  MixInto(s, clack);
  const Signal ka = Bell(NoteHz(96), 1.2f, kTillBell);  // C7
  MixInto(s, ka, 0.6f, 0.06);
  const Signal ching = Bell(NoteHz(100), 1.1f, kTillBell);  // E7
  MixInto(s, ching, 0.45f, 0.1);
  FinishOneShot(s);
  return s;
}

// A rising arpeggio landing on a bright C major chord with sparkles.
Signal WinFlourish() {
  Song song;
  song.rate = kMusicRate;
  song.bpm = 150.0f;
  song.beats = 5.0f;
  song.layers.push_back({Voice::Pluck, Notes("C5:0.5 E5:0.5 G5:0.5 C6:0.5 E6:0.5 G6:2.5"), 0.5f});
  song.layers.push_back({Voice::Pluck, Notes("-:2.5 C7:0.25 G6:0.25 E7:0.25 C7:1.75"), 0.2f});
  for (const char* n : {"-:2.5 C5:2", "-:2.5 E5:2", "-:2.5 G5:2"})
    song.layers.push_back({Voice::Lead, Notes(n), 0.14f});
  song.layers.push_back({Voice::Bass, Notes("C3:0.5 -:0.5 G2:0.5 -:0.5 C2:3"), 0.4f});
  return RenderSong(song, 303);
}

// Time's up: a falling phrase that settles, unsad, on C.
Signal GameOverJingle() {
  Song song;
  song.rate = kMusicRate;
  song.bpm = 120.0f;
  song.beats = 7.0f;
  song.layers.push_back({Voice::Lead, Notes("G5:0.5 E5:0.5 C5:0.5 E5:0.5 D5:0.5 B4:0.5 G4 C5:2.5"), 0.35f});
  song.layers.push_back({Voice::Bass, Notes("C3 A2 G2 G2:0.5 -:0.5 C2:2.5"), 0.4f});
  for (const char* n : {"-:4 C4:2.5", "-:4 E4:2.5", "-:4 G4:2.5"}) song.layers.push_back({Voice::Pad, Notes(n), 0.12f});
  return RenderSong(song, 404);
}

// Brass-like triplet call and answer, kick and crash on the last chord.
Signal CelebrationFanfare() {
  const Signal kick = Kick(0.3f, 1.0f, kMusicRate);
  const Signal roll = Snare(0.12f, 0.6f, 505, kMusicRate);
  const Signal crash = HiHat(1.2f, 0.5f, 506, kMusicRate);
  Song song;
  song.rate = kMusicRate;
  song.bpm = 132.0f;
  song.beats = 7.0f;
  song.layers.push_back({Voice::Lead, Notes("G4:0.333 G4:0.333 G4:0.334 C5 G4:0.5 C5:0.5 E5:0.5 G5:2.5"), 0.34f});
  song.layers.push_back({Voice::Lead, Notes("E4:0.333 E4:0.333 E4:0.334 G4 E4:0.5 G4:0.5 C5:0.5 E5:2.5"), 0.2f});
  song.layers.push_back({Voice::Bass, Notes("C3:0.333 C3:0.333 C3:0.334 C2 G2:1.5 C2:2.5"), 0.4f});
  song.hits = {{&roll, 0.0f, 0.3f}, {&roll, 0.333f, 0.3f}, {&roll, 0.667f, 0.35f},
               {&kick, 1.0f, 0.5f}, {&kick, 3.5f, 0.6f},   {&crash, 3.5f, 0.35f}};
  return RenderSong(song, 505);
}

// Two product-pick blips would blur together: this one is a quick upward chirp.
Signal PickBlip() {
  const Adsr env{0.003f, 0.03f, 0.6f, 0.04f};
  Signal s = Enveloped(Sweep(Wave::Sine, 660.0f, 1320.0f, 0.08f, 1.0f), env);
  const Signal bright = Enveloped(Sweep(Wave::Triangle, 1320.0f, 2640.0f, 0.08f, 0.25f), env);
  MixInto(s, bright);
  FinishOneShot(s);
  return s;
}

// "Uh-uh": two low, slightly detuned buzzes.
Signal RefusalBuzz() {
  Signal buzz = Tone(Wave::Saw, 150.0f, 0.15f, 0.6f);
  const Signal beat = Tone(Wave::Square, 157.0f, 0.15f, 0.4f);
  MixInto(buzz, beat);
  LowPass(buzz, 1400.0f);
  ApplyEnvelope(buzz, Adsr{0.005f, 0.03f, 0.8f, 0.03f});
  Signal s = buzz;
  MixInto(s, buzz, 1.0f, 0.19);
  FinishOneShot(s);
  return s;
}

// Air rushing in: noise whose band opens upwards, over a soft rising tone.
Signal PopUpWhoosh() {
  const Adsr env{0.14f, 0.05f, 0.8f, 0.15f};
  Signal s = PinkNoise(0.32f, 1.0f, 61);
  GlidingLowPass(s, 300.0f, 4500.0f);
  ApplyEnvelope(s, env);
  const Signal tone = Enveloped(Sweep(Wave::Sine, 280.0f, 840.0f, 0.32f, 0.25f), env);
  MixInto(s, tone);
  FinishOneShot(s);
  return s;
}

// C6, E6, G6 rung one after another, C7 on top.
Signal UnlockChime() {
  Signal s = Silence(1.0f);
  const int notes[] = {84, 88, 91, 96};
  for (int i = 0; i < 4; ++i) {
    const Signal b = Bell(NoteHz(static_cast<float>(notes[i])), 0.75f, kChime);
    MixInto(s, b, i == 3 ? 0.6f : 1.0f, 0.08 * i);
  }
  FinishOneShot(s);
  return s;
}

// A plucked ding; the sequence climbs the pentatonic scale.
Signal PerfectDing(int midi, std::uint32_t seed) {
  const float hz = NoteHz(static_cast<float>(midi));
  Signal s = Bell(hz, 0.45f, kDing);
  Signal pluck = Pluck(hz, 0.45f, 0.35f, seed);
  LowPass(pluck, 5000.0f);  // the string's noise burst, softened to a tap
  MixInto(s, pluck);
  FinishOneShot(s);
  return s;
}

}  // namespace

std::vector<NamedClip> SoundLibrary::All() const {
  std::vector<NamedClip> all = {{"button", button},
                                {"coin", coin},
                                {"cashOutLoop", cashOutLoop, true},
                                {"cashOutEnd", cashOutEnd},
                                {"menuBG", menuBG, true},
                                {"gameplayBG", gameplayBG, true},
                                {"win", win},
                                {"gameOver", gameOver},
                                {"point", point},
                                {"celebrate", celebrate},
                                {"notEnoughVC", notEnoughVC},
                                {"popUp", popUp},
                                {"unlock", unlock},
                                {"tick", tick}};
  for (std::size_t i = 0; i < perfects.size(); ++i) all.push_back({"perfects" + std::to_string(i), perfects[i]});
  return all;
}

SoundLibrary SoundLibrary::Make(Music music) {
  SoundLibrary lib;
  // The two music loops are most of the work and share nothing with the
  // rest: each is made on a thread of its own meanwhile, or left silent.
  const auto loop = [music](Song (*song)(), std::uint32_t seed, const char* name) {
    const Song s = song();
    return MakeClip(music == Music::Heard ? RenderSong(s, seed) : SongSilence(s), name);
  };
  auto menu = std::async(std::launch::async, [&loop] { return loop(MenuSong, 101, "menuBG"); });
  auto match = std::async(std::launch::async, [&loop] { return loop(MatchSong, 202, "gameplayBG"); });
  lib.button = MakeClip(ButtonClick(), "button");
  lib.coin = MakeClip(CoinChime(), "coin");
  lib.cashOutLoop = MakeClip(CashOutLoop(), "cashOutLoop");
  lib.cashOutEnd = MakeClip(CheckoutBell(), "cashOutEnd");
  lib.win = MakeClip(WinFlourish(), "win");
  lib.gameOver = MakeClip(GameOverJingle(), "gameOver");
  lib.point = MakeClip(PickBlip(), "point");
  lib.celebrate = MakeClip(CelebrationFanfare(), "celebrate");
  lib.notEnoughVC = MakeClip(RefusalBuzz(), "notEnoughVC");
  lib.popUp = MakeClip(PopUpWhoosh(), "popUp");
  lib.unlock = MakeClip(UnlockChime(), "unlock");
  lib.tick = MakeClip(ClockTick(), "tick");
  // C6 D6 E6 G6 A6 C7.
  const int steps[] = {84, 86, 88, 91, 93, 96};
  for (std::size_t i = 0; i < std::size(steps); ++i)
    lib.perfects.push_back(
        MakeClip(PerfectDing(steps[i], 70u + static_cast<std::uint32_t>(i)), "perfects" + std::to_string(i)));
  lib.menuBG = menu.get();
  lib.gameplayBG = match.get();
  return lib;
}

namespace {
std::future<SoundLibrary>& Making() {
  static std::future<SoundLibrary> making;
  return making;
}

// Set once a thread was started or Shared() made the set itself.
bool& Started() {
  static bool started = false;
  return started;
}
}  // namespace

void SoundLibrary::StartMaking(Music music) {
  if (Started()) return;
  Started() = true;
  Making() = std::async(std::launch::async, [music] { return Make(music); });
}

const SoundLibrary& SoundLibrary::Shared() {
  static const SoundLibrary shared = [] {
    Started() = true;
    return Making().valid() ? Making().get() : Make();
  }();
  return shared;
}
