// The synthesiser: pitch and level of its waves, sweeps, envelopes, noise
// colour and seeding, combining, drums, note names, and tunes that loop
// seamlessly and stay within full scale.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/Synth.h"
#include "tests/engine/audio/AudioTestUtil.h"

namespace tr::synth {
namespace {

using test::ToneMagnitude;
using test::ZeroCrossingHz;

// Renders synthesiser signals straight into sample vectors and measures them, with no engine world
// involved. Zero crossings give the pitch of simple waves, autocorrelation that of plucked
// strings, ToneMagnitude the strength at a single frequency, and MaxStep reveals clicks. Slices
// are given in samples, 44100 to the second, and are often chosen to avoid attacks and fades that
// would disturb a reading. Each test makes its own signals; TestTune() rebuilds the same tune for
// those that need a full arrangement.
double Hz(const Signal& s, std::size_t from = 0, std::size_t to = SIZE_MAX) {
  to = std::min(to, s.samples.size());
  return ZeroCrossingHz<float>(std::span(s.samples).subspan(from, to - from), s.sampleRate);
}

// Pitch of a harmonically rich signal: the lag of the strongest
// autocorrelation within half an octave of `near`, refined between samples.
double AutocorrelationHz(const Signal& s, std::size_t from, std::size_t to, double near) {
  const std::span<const float> x = std::span(s.samples).subspan(from, to - from);
  // Averages the product of the slice with itself shifted by lag. Dividing by the number of
  // overlapping samples keeps longer lags from scoring lower merely for having fewer terms. The
  // lag must stay below the slice length, since the unsigned subtraction would otherwise reach
  // zero or wrap.
  auto corr = [&](std::size_t lag) {
    double sum = 0.0;
    for (std::size_t i = 0; i + lag < x.size(); ++i) sum += static_cast<double>(x[i]) * x[i + lag];
    return sum / static_cast<double>(x.size() - lag);
  };
  // For 440 Hz the search runs from lag 71 to 141 around the true period of about 100 samples.
  // That excludes 50 and 200, so neither half nor double the period can win.
  const auto lo = static_cast<std::size_t>(s.sampleRate / (near * 1.41));
  const auto hi = static_cast<std::size_t>(s.sampleRate / (near / 1.41));
  std::size_t best = lo;
  for (std::size_t lag = lo; lag <= hi; ++lag)
    if (corr(lag) > corr(best)) best = lag;
  // Fits a parabola through the peak and its neighbours to find the lag between samples. With 0.9,
  // 1.0 and 0.8 the shift is 0.5 * 0.1 / -0.3, about -0.17, towards the higher neighbour. At 880
  // Hz the period is only 50 samples, so whole lags would be too coarse for the 0.4 percent
  // tolerance of the pluck test.
  const double a = corr(best - 1), b = corr(best), c = corr(best + 1);
  const double shift = 0.5 * (a - c) / (a - 2.0 * b + c);
  return s.sampleRate / (static_cast<double>(best) + shift);
}

// Largest jump between neighbouring samples: a click shows as a jump far
// above what the waveform itself makes.
float MaxStep(const std::vector<float>& v) {
  // An empty or single-sample vector yields 0. The step from the last sample back to the first is
  // not included; a loop's join has to be laid out separately.
  float m = 0.0f;
  for (std::size_t i = 1; i < v.size(); ++i) m = std::max(m, std::fabs(v[i] - v[i - 1]));
  return m;
}

TEST(SynthWaves, EachWaveHasItsPitchAndPeak) {
  for (Wave w : {Wave::Sine, Wave::Square, Wave::Triangle, Wave::Saw}) {
    SCOPED_TRACE(static_cast<int>(w));
    const Signal s = Tone(w, 440.0f, 0.5f, 0.8f);
    EXPECT_EQ(s.samples.size(), 22050u);
    // Half a second is 22050 samples, and the slice leaves out both ends of the one-shot tone.
    EXPECT_NEAR(Hz(s, 200, 22000), 440.0, 0.5);
    // Band-limited edges may overshoot a little, never much.
    EXPECT_GT(s.peak(), 0.75f);
    EXPECT_LT(s.peak(), 0.8f * 1.12f);
  }
}

TEST(SynthWaves, LoopToneHoldsWholeCyclesAndWrapsWithoutAJump) {
  for (float hz : {440.0f, 123.4f, 1000.0f}) {
    SCOPED_TRACE(hz);
    const Signal s = LoopTone(Wave::Sine, hz, 0.5f, 0.5f);
    // At 123.4 Hz, 0.5 s would hold 61.7 cycles. Squeezing 62 into it would mean 124 Hz, outside
    // the 0.2 percent allowed below, so the length has to give rather than the pitch.
    const double cycles = s.seconds() * Hz(s);
    EXPECT_NEAR(cycles, std::round(cycles), 0.02);
    EXPECT_NEAR(Hz(s), hz, hz * 0.002);
    // Lays the last two samples next to the first two, so that the middle step is the join heard
    // on repeat. It may not exceed the steps inside the tone, bar 1 percent.
    std::vector<float> wrap = {s.samples[s.samples.size() - 2], s.samples.back(), s.samples[0], s.samples[1]};
    EXPECT_LE(MaxStep(wrap), MaxStep(s.samples) * 1.01f);
  }
}

TEST(SynthWaves, SweepGlidesBetweenItsEnds) {
  const Signal up = Sweep(Wave::Sine, 200.0f, 800.0f, 1.0f, 0.5f);
  // The slice is the first 0.05 s, so its average pitch is near that at 0.025 s: 200 * 4^0.025,
  // about 207 Hz. The next slice is centred 0.024 s before the end, at about 774 Hz.
  EXPECT_NEAR(Hz(up, 0, 2205), 200.0 * std::pow(4.0, 0.025), 6.0);
  EXPECT_NEAR(Hz(up, 42000, 44100), 800.0 * std::pow(4.0, -0.024), 12.0);
  EXPECT_NEAR(Hz(up, 21000, 23100), 400.0, 8.0);  // exponential: an octave at half time
}

TEST(SynthEnvelope, AdsrPassesThroughItsStages) {
  const Adsr e{0.1f, 0.2f, 0.5f, 0.4f};
  struct Case {
    float t, gate, level;
  };
  // Times are in seconds, and the gate is when the note is released. At 0.2 the decay is half
  // done, between 1 and 0.5, hence 0.75. At 1.2 half of the 0.4 s release has passed, leaving
  // 0.25. With a gate of 0.05 the note is let go in mid-attack at 0.5, and the release must fall
  // from there, not from the sustain level.
  for (const Case& c : {Case{0.0f, 1, 0}, Case{0.05f, 1, 0.5f}, Case{0.1f, 1, 1}, Case{0.2f, 1, 0.75f},
                        Case{0.5f, 1, 0.5f}, Case{1.2f, 1, 0.25f}, Case{1.4f, 1, 0}, Case{0.25f, 0.05f, 0.25f},
                        Case{-1.0f, 1, 0}}) {
    SCOPED_TRACE(testing::Message() << "t " << c.t << " gate " << c.gate);
    EXPECT_NEAR(e.Level(c.t, c.gate), c.level, 1e-5);
  }
  Signal s = Tone(Wave::Sine, 100.0f, 1.0f, 1.0f);
  ApplyEnvelope(s, e);
  EXPECT_EQ(s.samples.back(), 0.0f);
}

TEST(SynthNoise, SeededDeterministicAndColoured) {
  const Signal a = WhiteNoise(1.0f, 0.5f, 7);
  EXPECT_EQ(a.samples, WhiteNoise(1.0f, 0.5f, 7).samples);
  EXPECT_NE(a.samples, WhiteNoise(1.0f, 0.5f, 8).samples);
  EXPECT_LE(a.peak(), 0.5f);
  EXPECT_NEAR(a.rms(), 0.5 / std::sqrt(3.0), 0.01);  // uniform noise

  const Signal p = PinkNoise(1.0f, 0.5f, 7);
  EXPECT_EQ(p.samples, PinkNoise(1.0f, 0.5f, 7).samples);
  // Pink noise must reach the requested peak, whereas for white noise the amplitude is just an
  // upper bound.
  EXPECT_NEAR(p.peak(), 0.5f, 1e-6f);
  // Energy per octave: flat for pink, doubling for white. Compare a low and a
  // high octave band with single DFT bins averaged over each band.
  auto band = [](const Signal& s, double lo) {
    // Sums the power at 16 frequencies spaced a sixteenth of an octave apart, from lo to just
    // below twice lo. A single bin of noise would vary too much to compare.
    double sum = 0.0;
    for (int k = 0; k < 16; ++k) {
      const double m = ToneMagnitude<float>(s.samples, lo * std::pow(2.0, k / 16.0), s.sampleRate);
      sum += m * m;
    }
    return sum;
  };
  const double whiteTilt = band(a, 4000.0) / band(a, 250.0);
  const double pinkTilt = band(p, 4000.0) / band(p, 250.0);
  EXPECT_GT(whiteTilt, 0.5);
  // Four octaves lie between 250 and 4000 Hz, and 12 dB is a factor of 16 in power. Asking for 8
  // leaves a margin of two for the randomness of the bins.
  EXPECT_LT(pinkTilt, whiteTilt / 8.0);  // pink falls 3 dB per octave: 12 dB over four
}

TEST(SynthCombine, MixConcatAndChord) {
  const Signal a = Tone(Wave::Sine, 440.0f, 0.5f, 0.3f);
  const Signal b = Tone(Wave::Sine, 660.0f, 0.25f, 0.3f);
  EXPECT_EQ(Mix({&a, &b}).samples.size(), a.samples.size());
  EXPECT_EQ(Concat({&a, &b}).samples.size(), a.samples.size() + b.samples.size());
  Signal later = a;
  MixInto(later, b, 0.5f, 0.4);
  // The second tone starts at 0.4 s and lasts 0.25 s, past the end of the first at 0.5 s, so the
  // target has to grow to 0.65 s.
  EXPECT_EQ(later.samples.size(), SamplesFor(0.4) + b.samples.size());
  // Checks a point where both overlap: 0.45 s in the result is 0.05 s into the added tone, which
  // enters at half gain.
  EXPECT_FLOAT_EQ(later.samples[SamplesFor(0.45)], a.samples[SamplesFor(0.45)] + 0.5f * b.samples[SamplesFor(0.05)]);

  const float notes[] = {NoteHz(60), NoteHz(64), NoteHz(67)};
  const Signal chord = Chord(Wave::Sine, notes, 1.0f, 0.9f, Adsr{0.01f, 0.0f, 1.0f, 0.01f});
  EXPECT_LE(chord.peak(), 0.9f);
  for (float hz : notes) EXPECT_GT(ToneMagnitude<float>(chord.samples, hz, kRate), 0.12) << hz;
  // Note 62 lies between two chord notes and is not played, so there should be almost nothing at
  // its frequency.
  EXPECT_LT(ToneMagnitude<float>(chord.samples, NoteHz(62), kRate), 0.02);
}

TEST(SynthDrums, KickDropsInPitchAndHatIsBright) {
  const Signal kick = Kick(0.35f, 1.0f);
  // Compares the first 34 ms with the stretch from about 0.14 to 0.32 s, by when the pitch must
  // have fallen below 60 Hz.
  const double early = Hz(kick, 0, 1500);
  const double late = Hz(kick, 6000, 14000);
  EXPECT_GT(early, 100.0);
  EXPECT_LT(late, 60.0);
  EXPECT_LE(kick.peak(), 1.0f);

  const Signal hat = HiHat(0.1f, 0.5f, 3);
  EXPECT_NEAR(hat.peak(), 0.5f, 1e-6f);
  EXPECT_GT(ToneMagnitude<float>(hat.samples, 10000.0, kRate), 4.0 * ToneMagnitude<float>(hat.samples, 300.0, kRate));
  EXPECT_EQ(hat.samples, HiHat(0.1f, 0.5f, 3).samples);
}

TEST(SynthInstruments, PluckedAndSquareNotesSoundTheirPitch) {
  for (float hz : {110.0f, 261.63f, 440.0f, 880.0f}) {
    SCOPED_TRACE(hz);
    const Signal pluck = Pluck(hz, 0.6f, 0.7f, 5);
    // A string's harmonics can add zero crossings, so its pitch is taken by autocorrelation,
    // starting 4000 samples in, past the pluck itself.
    EXPECT_NEAR(AutocorrelationHz(pluck, 4000, 12000, hz), hz, hz * 0.004);
    EXPECT_NEAR(pluck.peak(), 0.7f, 1e-5f);
    // The string rings down.
    const Signal head{{pluck.samples.begin(), pluck.samples.begin() + 4410}};
    const Signal tail{{pluck.samples.end() - 4410, pluck.samples.end()}};
    EXPECT_LT(tail.rms(), head.rms());
    const Signal square = SoftSquare(hz, 0.4f, 0.5f);
    EXPECT_NEAR(Hz(square, 2000, 15000), hz, hz * 0.01);
    const Signal bass = Bass(hz / 2, 0.4f, 0.5f);
    EXPECT_NEAR(Hz(bass, 2000, 15000), hz / 2, hz * 0.01);
  }
}

TEST(SynthEdges, OneShotBlocksStartAndEndAtZeroWithoutClicks) {
  const std::vector<std::pair<std::string, std::function<Signal()>>> blocks = {
      {"tone square", [] { return Tone(Wave::Square, 300.0f, 0.2f, 0.8f); }},
      {"tone saw", [] { return Tone(Wave::Saw, 300.0f, 0.2f, 0.8f); }},
      {"sweep", [] { return Sweep(Wave::Square, 900.0f, 100.0f, 0.3f, 0.8f); }},
      {"white", [] { return WhiteNoise(0.2f, 0.8f, 1); }},
      {"pink", [] { return PinkNoise(0.2f, 0.8f, 1); }},
      {"chord", [] {
         // The frequencies need a named array that lives until Chord() returns.
         const float hz[] = {300.0f, 400.0f};
         return Chord(Wave::Triangle, hz, 0.3f, 0.8f);
       }},
      {"pluck", [] { return Pluck(330.0f, 0.3f, 0.8f, 2); }},
      {"soft square", [] { return SoftSquare(330.0f, 0.2f, 0.8f); }},
      {"bass", [] { return Bass(80.0f, 0.2f, 0.8f); }},
      {"kick", [] { return Kick(); }},
      {"hat", [] { return HiHat(0.05f, 0.8f, 1); }},
      {"snare", [] { return Snare(0.15f, 0.8f, 1); }},
  };
  for (const auto& [name, make] : blocks) {
    SCOPED_TRACE(name);
    const Signal s = make();
    // Fatal on purpose: front() and back() on an empty vector are undefined.
    ASSERT_FALSE(s.samples.empty());
    EXPECT_LT(std::fabs(s.samples.front()), 0.01f);
    EXPECT_LT(std::fabs(s.samples.back()), 0.01f);
    EXPECT_LE(s.peak(), 1.0f);
    // A silent block would pass all the checks above, so some energy is required too.
    EXPECT_GT(s.rms(), 0.01f);
  }
}

TEST(SynthNotes, NamesAndNumbers) {
  struct Case {
    const char* name;
    int midi;
  };
  // The octave belongs to the letter and the accidental is applied afterwards: B#3 is 59 + 1 = 60,
  // and Cb4 is 60 - 1 = 59. C-1 and G9 mark the ends of the range, 0 to 127.
  for (const Case& c : {Case{"A4", 69}, Case{"C4", 60}, Case{"C#4", 61}, Case{"Db4", 61}, Case{"Bb3", 58},
                        Case{"c-1", 0}, Case{"G9", 127}, Case{"B#3", 60}, Case{"Cb4", 59}}) {
    EXPECT_EQ(NoteNumber(c.name), c.midi) << c.name;
  }
  // Besides malformed names this holds two well-formed ones that fall just outside the range: G#9
  // would be 128 and Cb-1 would be -1.
  for (const char* bad : {"", "H4", "A", "A#", "Ab#4", "G#9", "Cb-1", "A4x", "4"}) EXPECT_FALSE(NoteNumber(bad)) << bad;
  EXPECT_FLOAT_EQ(NoteHz(69), 440.0f);
  EXPECT_NEAR(NoteHz(60), 261.626f, 0.01f);

  // Mixes runs of spaces and a tab as separators, a note without a length, which counts one beat,
  // a rest written as a dash, and a plain note number. Rests come back with a negative number.
  const auto notes = ParseNotes("C4:0.5  E4:0.5\tG4 -:2 67:1.5");
  ASSERT_TRUE(notes);
  ASSERT_EQ(notes->size(), 5u);
  EXPECT_EQ((*notes)[0].midi, 60);
  EXPECT_FLOAT_EQ((*notes)[0].beats, 0.5f);
  EXPECT_FLOAT_EQ((*notes)[2].beats, 1.0f);
  EXPECT_LT((*notes)[3].midi, 0);
  EXPECT_FLOAT_EQ((*notes)[3].beats, 2.0f);
  EXPECT_EQ((*notes)[4].midi, 67);
  for (const char* bad : {"C4:0", "C4:-1", "C4:x", "X4", "200", "C4:1:2"}) EXPECT_FALSE(ParseNotes(bad)) << bad;
  // Empty text is a valid tune part with no notes, unlike the bad strings above, which yield no
  // result at all.
  EXPECT_TRUE(ParseNotes("")->empty());
}

// The parts differ in length on purpose: 7, 4 and 7.75 beats. The last one decides the length of
// the tune, and the bass has to repeat to fill it.
Tune TestTune() {
  Tune t;
  t.bpm = 120.0f;
  t.parts.push_back({Instrument::Pluck, *ParseNotes("E5:0.5 G5:0.5 A5:1 G5:0.5 E5:0.5 D5:1 C5:2 - "), 0.3f});
  t.parts.push_back({Instrument::Bass, *ParseNotes("C2 C2 G1 G1"), 0.35f});  // one bar, repeats
  t.parts.push_back({Instrument::SoftSquare, *ParseNotes("C4:4 G3:3.75"), 0.12f});
  t.drums = {"x...x...", "....x...", "x.x.x.x.", 0.5f, 0.35f};
  return t;
}

TEST(SynthTune, LengthIsWholeBarsOfTheLongestPart) {
  Tune t = TestTune();
  EXPECT_FLOAT_EQ(TuneSeconds(t), 4.0f);  // 7.75 beats round up to two bars at 120 bpm
  // An explicit beat count is taken as it is: 6 beats at 0.5 s make 3 s, without rounding up to a
  // second bar of four.
  t.beats = 6.0f;
  EXPECT_FLOAT_EQ(TuneSeconds(t), 3.0f);
  const Signal s = RenderTune(TestTune());
  EXPECT_EQ(s.samples.size(), SamplesFor(4.0));
}

TEST(SynthTune, LoopsSeamlesslyAndStaysWithinFullScale) {
  const Signal s = RenderTune(TestTune());
  EXPECT_LE(s.peak(), 1.0f);
  EXPECT_GT(s.peak(), 0.3f);
  EXPECT_EQ(s.samples, RenderTune(TestTune()).samples);
  // Starts and ends in silence, so it repeats, starts and stops cleanly,
  // although notes ring up to the loop point.
  EXPECT_LT(std::fabs(s.samples.front()), 1e-3f);
  EXPECT_LT(std::fabs(s.samples.back()), 1e-3f);
  // The final beat of 22050 samples without its last 20 ms. Notes must still be sounding there, so
  // a tune that simply faded out early would fail.
  const Signal lastBeat{{s.samples.end() - 22050, s.samples.end() - 882}};
  EXPECT_GT(lastBeat.rms(), 0.02f);
  // The first bar's bass is C2: its fundamental dominates the low end there.
  const std::vector<float> firstBeat(s.samples.begin() + 2000, s.samples.begin() + 22000);
  // Note 31 is G1, which the bass plays later in the bar. A strong reading there would mean that
  // notes were placed on the wrong beats.
  EXPECT_GT(ToneMagnitude<float>(firstBeat, NoteHz(36), kRate), 3.0 * ToneMagnitude<float>(firstBeat, NoteHz(31), kRate));
}

TEST(SynthTune, NotesStartOnTheirBeats) {
  Tune t;
  t.bpm = 60.0f;
  t.parts.push_back({Instrument::Sine, *ParseNotes("- A4 - A4"), 0.5f});
  const Signal s = RenderTune(t);
  // Returns the RMS level between two times. At 60 bpm a beat is one second, so the times read
  // directly as beats: rest, note, rest, note.
  auto energy = [&](double from, double to) {
    return Signal{{s.samples.begin() + SamplesFor(from), s.samples.begin() + SamplesFor(to)}}.rms();
  };
  // The second note's release rings 0.15 s into the next beat; the last
  // one's is cut short by the loop's end.
  EXPECT_LT(energy(0.0, 0.98), 1e-6f);
  EXPECT_GT(energy(1.05, 1.9), 0.2f);
  EXPECT_GT(energy(2.0, 2.1), 0.01f);
  EXPECT_LT(energy(2.2, 2.98), 1e-6f);
  EXPECT_GT(energy(3.05, 3.9), 0.2f);
  // The last note is still in its release at the loop point, yet the final sample must be exactly
  // zero for the repeat to join cleanly.
  EXPECT_EQ(s.samples.back(), 0.0f);
}

}  // namespace
}  // namespace tr::synth
