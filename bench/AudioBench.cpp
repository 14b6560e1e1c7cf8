// Audio figures: synthesising a start-up set of clips like the game's, one
// tune, and one captured frame with several sounds playing.
//
//   AudioBench                 runs the benchmarks
//   AudioBench --demo FILE     renders every synth building block and a
//                              looping tune through the capture mode to FILE
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/FrameTiming.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/Synth.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/runtime/EngineSystems.h"

namespace {

using namespace tr;
using namespace tr::synth;

// Builds sound signals from the synth's parts and either times that work or plays it into a
// capture file. StartupSignals() makes the named effects and renders both tunes; BM_StartupClips
// turns them into clips, and RenderDemo() plays most of them one after another. CaptureWorld joins
// an engine to a capturing audio system for the demo and for BM_CaptureFrame. main() chooses
// between the demo and the benchmarks.
Signal Enveloped(Signal s, const Adsr& e) {
  ApplyEnvelope(s, e);
  return s;
}

// The result of ParseNotes is dereferenced without a test, so note texts edited here must stay
// valid for the parser.
Tune MenuTune() {
  Tune t;
  t.bpm = 112.0f;
  t.parts.push_back({Instrument::Pluck,
                     *ParseNotes("E5:0.5 G5:0.5 A5 G5:0.5 E5:0.5 D5 C5:0.5 D5:0.5 E5:2 - "
                                 "E5:0.5 G5:0.5 A5 C6:0.5 A5:0.5 G5 E5:0.5 D5:0.5 C5:3"),
                     0.28f});
  t.parts.push_back({Instrument::Bass, *ParseNotes("C2 C2 A1 A1 F1 F1 G1 G1"), 0.3f});
  t.parts.push_back({Instrument::SoftSquare, *ParseNotes("C4:4 A3:4 F3:4 G3:4"), 0.08f});
  t.drums = {"x.......x.......", "....x.......x...", "x.x.x.x.x.x.x.x.", 0.25f, 0.3f};
  return t;
}

// The melody's sixteen notes of 0.5 come to 8 beats and the bass's eight to 4, so the bass line is
// half as long as the melody. At 140 beats a minute, 8 beats last about 3.4 s.
Tune MatchTune() {
  Tune t;
  t.bpm = 140.0f;
  t.parts.push_back({Instrument::SoftSquare,
                     *ParseNotes("A4:0.5 C5:0.5 E5:0.5 A5:0.5 G5:0.5 E5:0.5 C5:0.5 E5:0.5 "
                                 "F4:0.5 A4:0.5 C5:0.5 F5:0.5 E5:0.5 C5:0.5 G4:0.5 B4:0.5"),
                     0.14f});
  t.parts.push_back({Instrument::Bass, *ParseNotes("A1:0.5 A1:0.5 A2:0.5 A1:0.5 F1:0.5 F1:0.5 G1:0.5 G2:0.5"), 0.32f});
  t.drums = {"x...x...x...x...", "....x.......x..x", "xxxxxxxxxxxxxxxx", 0.25f, 0.3f};
  return t;
}

// About the set the game makes at start-up: interface blips, pick-ups,
// coins, the till, countdown, bumps, a rolling loop, jingles and two tunes.
std::vector<std::pair<std::string, Signal>> StartupSignals() {
  std::vector<std::pair<std::string, Signal>> out;
  // Shared by click, pick and count, so a change here alters all three.
  const Adsr blip{0.002f, 0.03f, 0.4f, 0.03f};
  out.emplace_back("click", Enveloped(Tone(Wave::Square, 1200.0f, 0.05f, 0.35f), blip));
  {
    const Signal a = Pluck(NoteHz(84), 0.12f, 0.5f, 1);
    const Signal b = Pluck(NoteHz(91), 0.25f, 0.5f, 2);
    // Concat takes addresses, so the parts are named locals that outlive the call.
    out.emplace_back("confirm", Concat({&a, &b}));
  }
  out.emplace_back("pick", Enveloped(Sweep(Wave::Sine, 420.0f, 980.0f, 0.14f, 0.5f), blip));
  {
    const Signal a = Enveloped(Tone(Wave::Square, NoteHz(83), 0.07f, 0.25f), Adsr{0.002f, 0.0f, 1.0f, 0.01f});
    const Signal b = Enveloped(Tone(Wave::Square, NoteHz(88), 0.3f, 0.25f), Adsr{0.002f, 0.05f, 0.6f, 0.2f});
    out.emplace_back("coin", Concat({&a, &b}));
  }
  {
    const float bell[] = {NoteHz(88), NoteHz(92), NoteHz(95), NoteHz(100)};
    Signal till = Chord(Wave::Triangle, bell, 0.6f, 0.5f, Adsr{0.002f, 0.15f, 0.3f, 0.3f});
    const Signal ching = HiHat(0.15f, 0.25f, 9);
    // MixInto changes its first argument, which is why the chord is mutable and the hi-hat can
    // stay const.
    MixInto(till, ching);
    out.emplace_back("till", std::move(till));
  }
  out.emplace_back("count", Enveloped(Tone(Wave::Sine, 880.0f, 0.15f, 0.5f), blip));
  out.emplace_back("go", Enveloped(Tone(Wave::Sine, 1320.0f, 0.45f, 0.5f), Adsr{0.003f, 0.1f, 0.6f, 0.2f}));
  {
    Signal bump = Kick(0.2f, 0.6f);
    const Signal knock = Snare(0.08f, 0.2f, 4);
    MixInto(bump, knock);
    out.emplace_back("bump", std::move(bump));
  }
  {
    Signal whoosh = PinkNoise(0.45f, 0.5f, 5);
    LowPass(whoosh, 1800.0f);
    // Filtering changes the level, so normalising has to follow the low-pass for 0.4 to hold. The
    // envelope comes last and shapes the already settled level.
    Normalize(whoosh, 0.4f);
    out.emplace_back("whoosh", Enveloped(std::move(whoosh), Adsr{0.15f, 0.1f, 0.6f, 0.2f}));
  }
  {
    // Both tones fit whole cycles into the one-second loop, 55 and 110 of them, so the mix meets
    // its own start without a jump when it repeats.
    Signal roll = LoopTone(Wave::Triangle, 55.0f, 1.0f, 0.25f);
    const Signal rattle = LoopTone(Wave::Triangle, 110.0f, 1.0f, 0.08f);
    MixInto(roll, rattle);
    out.emplace_back("roll", std::move(roll));
  }
  {
    Tune win;
    win.bpm = 150.0f;
    // Both parts fill these four beats exactly: 0.5 + 0.5 + 0.5 + 2.5 and 1.5 + 2.5. At 150 beats
    // a minute the jingle lasts 1.6 s.
    win.beats = 4.0f;
    win.parts.push_back({Instrument::Pluck, *ParseNotes("C5:0.5 E5:0.5 G5:0.5 C6:2.5"), 0.4f});
    win.parts.push_back({Instrument::Bass, *ParseNotes("C3:1.5 C2:2.5"), 0.3f});
    Signal s = RenderTune(win);
    // The jingle is not meant to loop, so its ends are faded to keep a cut-off waveform from
    // clicking.
    FadeEdges(s, 0.01f);
    out.emplace_back("win", std::move(s));
  }
  out.emplace_back("lose", Enveloped(Sweep(Wave::Saw, 420.0f, 110.0f, 0.7f, 0.3f), Adsr{0.01f, 0.2f, 0.7f, 0.3f}));
  {
    // The silence sets the room for five overlapping plucks, on notes 91, 94, 97, 100 and 103,
    // starting 0.06 s apart. The last starts at 0.24 s and lasts 0.3 s, so it ends at 0.54 s,
    // inside the 0.6 s.
    Signal sparkle = Silence(0.6f);
    for (int i = 0; i < 5; ++i) {
      const Signal p = Pluck(NoteHz(static_cast<float>(91 + 3 * i)), 0.3f, 0.3f, 20 + static_cast<unsigned>(i));
      MixInto(sparkle, p, 1.0f, 0.06 * i);
    }
    out.emplace_back("gift", std::move(sparkle));
  }
  out.emplace_back("tick", HiHat(0.04f, 0.4f, 11));
  out.emplace_back("menu music", RenderTune(MenuTune()));
  out.emplace_back("match music", RenderTune(MatchTune()));
  return out;
}

// An engine whose sound is captured to `path`.
struct CaptureWorld {
  explicit CaptureWorld(const std::filesystem::path& path)
      : systems(engine, {.audio = true, .audioSettings = {AudioMode::Capture, path}}) {}
  // Declaration order matters: systems is built from engine, and audio from systems. Destruction
  // runs in reverse, so the systems go before the engine they were given.
  Engine engine;
  EngineSystems systems;
  // Dereferenced without a test, which relies on the constructor having asked for audio.
  AudioSystem& audio = *systems.audio();
};

// Each iteration synthesises the whole set again, both tunes included, converts it and frees it,
// all inside the timed loop. The clips counter reads 16.
void BM_StartupClips(benchmark::State& state) {
  std::size_t clips = 0;
  for (auto _ : state) {
    std::vector<ClipPtr> made;
    for (auto& [name, signal] : StartupSignals()) made.push_back(ToClip(signal, name));
    clips = made.size();
    benchmark::DoNotOptimize(made.data());
  }
  state.counters["clips"] = static_cast<double>(clips);
}
BENCHMARK(BM_StartupClips)->Unit(benchmark::kMillisecond);

void BM_RenderTune(benchmark::State& state) {
  // Built once outside the loop, so parsing the notes is not timed. The audio_s counter gives the
  // tune's length to set the render time against.
  const Tune tune = MatchTune();
  for (auto _ : state) benchmark::DoNotOptimize(RenderTune(tune).samples.data());
  state.counters["audio_s"] = TuneSeconds(tune);
}
BENCHMARK(BM_RenderTune)->Unit(benchmark::kMillisecond);

// One frame of 1/60 s captured with eight sources playing.
void BM_CaptureFrame(benchmark::State& state) {
  Log::SetSink([](std::string_view) {});
  const auto path = std::filesystem::temp_directory_path() / "audio-bench-capture.wav";
  {
    // Sits in its own block so that the engine and its capture are torn down before the file is
    // removed below.
    CaptureWorld w(path);
    Engine& engine = w.engine;
    const ClipPtr music = ToClip(RenderTune(MatchTune()), "music");
    const ClipPtr roll = ToClip(LoopTone(Wave::Triangle, 55.0f, 1.0f, 0.2f), "roll");
    for (int i = 0; i < 8; ++i) {
      // Source 0 plays the tune and the other seven share the roll clip. All of them loop, so none
      // runs out during the timing; pitches go from 1.0 to 1.35, and the four odd-numbered sources
      // are spatial.
      auto& s = engine.scene().CreateGameObject("s").AddComponent<AudioSource>(i == 0 ? music : roll);
      s.SetLoop(true);
      s.SetPitch(1.0f + 0.05f * static_cast<float>(i));
      s.SetSpatial(i % 2 == 1);
      s.Play();
    }
    // The returned statistics are dropped here; the benchmark's own time per iteration is the
    // figure reported.
    bench::TimeFrames(state, [&] { engine.Frame(1.0 / 60.0); });
  }
  std::filesystem::remove(path);
  Log::SetSink({});
}
BENCHMARK(BM_CaptureFrame)->Unit(benchmark::kMicrosecond);

// Every building block in turn, then the match tune twice round its loop.
int RenderDemo(const std::filesystem::path& path) {
  CaptureWorld w(path);
  Engine& engine = w.engine;
  AudioSystem& audio = w.audio;
  if (!audio.audible()) return 1;
  auto& source = engine.scene().CreateGameObject("demo").AddComponent<AudioSource>();
  // Plays one signal to its end, or loops it for loopSeconds when that is above zero. A looping
  // source would not stop by itself, so that case runs for a fixed time instead of waiting on
  // isPlaying(). Frames run for another 0.2 s after Stop() to leave a gap before the next sound.
  auto play = [&](const Signal& s, double loopSeconds = 0.0) {
    source.SetClip(ToClip(s, "demo"));
    source.SetLoop(loopSeconds > 0.0);
    source.Play();
    if (loopSeconds > 0.0)
      engine.RunSeconds(loopSeconds, 1.0 / 60.0);
    else
      while (source.isPlaying()) engine.Frame(1.0 / 60.0);
    source.Stop();
    engine.RunSeconds(0.2, 1.0 / 60.0);
  };
  const Adsr env{0.01f, 0.1f, 0.6f, 0.15f};
  for (Wave w : {Wave::Sine, Wave::Square, Wave::Triangle, Wave::Saw})
    play(Enveloped(Tone(w, 330.0f, 0.5f, 0.5f), env));
  play(Sweep(Wave::Sine, 200.0f, 1600.0f, 0.8f, 0.5f));
  play(WhiteNoise(0.5f, 0.3f, 1));
  play(PinkNoise(0.5f, 0.4f, 1));
  const float chord[] = {NoteHz(60), NoteHz(64), NoteHz(67), NoteHz(72)};
  play(Chord(Wave::Triangle, chord, 1.0f, 0.6f, env));
  {
    const Signal a = Pluck(NoteHz(60), 0.3f, 0.5f, 1), b = Pluck(NoteHz(64), 0.3f, 0.5f, 2),
                 c = Pluck(NoteHz(67), 0.6f, 0.5f, 3);
    play(Concat({&a, &b, &c}));
  }
  play(SoftSquare(NoteHz(57), 0.5f, 0.4f));
  play(Bass(NoteHz(33), 0.5f, 0.6f));
  play(Kick(0.35f, 0.7f));
  play(Snare(0.2f, 0.6f, 1));
  play(HiHat(0.08f, 0.5f, 1));
  play(LoopTone(Wave::Triangle, 110.0f, 0.5f, 0.4f), 1.5);  // looped four times over
  // Leaves out the roll, which is made for looping, and both tunes; the match tune follows below
  // with its loop.
  for (auto& [name, s] : StartupSignals())
    if (name != "menu music" && name != "match music" && name != "roll") play(s);
  const Signal tune = RenderTune(MatchTune());
  play(tune, 2.0 * tune.seconds());
  // The capture has to be finished before its result is known, and that result becomes the exit
  // code.
  return audio.FinishCapture() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Tested before the benchmark library sees the arguments. With the file name left out, argc is
  // 2, so --demo goes on to the library, is reported as unrecognised and the program exits with 1.
  if (argc == 3 && std::strcmp(argv[1], "--demo") == 0) return RenderDemo(argv[2]);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
