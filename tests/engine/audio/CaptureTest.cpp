// What the mix sounds like, heard through the capture renderer: level and
// pitch of a tone, stopping, volumes and muting, stereo and spatial
// placement, voice pooling, the WAV file itself, and that two runs write
// the same bytes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/Synth.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "tests/engine/audio/AudioTestUtil.h"
#include "tests/support/TestWorld.h"

namespace tr {
namespace {

// Runs an engine world whose AudioSystem renders into a WAV file, then judges the sound by
// measuring that file. Source() builds a playable object in the scene, world.Frame() advances time
// and mixes, and capturedFrames() marks positions in the output as the run goes. Finish() closes
// the file and reads it back, so sound checks come after the run and index the recording with the
// saved marks. One world frame is 735 sample frames (44100 / 60), which is where the offsets come
// from. Gain changes are ramped over a frame, so steady levels are measured from the frame after a
// change.
constexpr int kRate = AudioSystem::kCaptureRate;

ClipPtr Sine440(float amplitude = 0.5f) {
  return synth::ToClip(synth::LoopTone(synth::Wave::Sine, 440.0f, 1.0f, amplitude), "a440");
}

class CaptureTest : public ::testing::Test {
 protected:
  // The default argument lets TEST_F construct the fixture without arguments, while a derived
  // fixture can pass a smaller voice pool. The file name matches wavPath below, and the two have
  // to change together.
  explicit CaptureTest(int voices = 32)
      : world({.audio = true, .audioSettings = {AudioMode::Capture, "capture.wav", voices}}) {}

  // Puts the source on a new object in the scene and returns a reference to the component there.
  // It does not start playback, so a test can set pitch, volume or position before calling Play().
  AudioSource& Source(ClipPtr clip, bool loop = true) {
    AudioSource& s = world.scene().CreateGameObject("src").AddComponent<AudioSource>(std::move(clip));
    s.SetLoop(loop);
    return s;
  }
  // Call this after the last frame that should be measured, because frames run later are not added
  // to the file. The expectation is non-fatal, so the read is attempted even when closing reports
  // failure; tests check wav.ok where that matters.
  test::Wav Finish() {
    EXPECT_TRUE(audio->FinishCapture());
    return test::ReadWav(wavPath);
  }

  // world has to be declared first: members are initialised in declaration order, and both wavPath
  // and audio are obtained from it.
  test::TestWorld world;
  std::filesystem::path wavPath = world.dataDir() / "capture.wav";
  AudioSystem* audio = world.systems().audio();
};

TEST_F(CaptureTest, AToneIsHeardAtItsLevelAndPitchScalesItsFrequency) {
  // Positions are kept while the engine runs and used once the file is read. They count sample
  // frames, not engine frames, so they index a channel directly.
  struct Span {
    std::uint64_t from, to;
    double hz;
  };
  std::vector<Span> spans;
  for (const auto& [pitch, hz] : {std::pair{1.0f, 440.0}, {0.5f, 220.0}, {1.5f, 660.0}, {2.0f, 880.0}}) {
    AudioSource& s = Source(Sine440());
    s.SetPitch(pitch);
    s.Play();
    world.Frame();  // gains settle over the first frame; measure after it
    const std::uint64_t from = audio->capturedFrames();
    world.Frames(30);
    // The end mark is taken before Stop(), which keeps the fade out of the measured span. The two
    // frames after it let the fade finish before the next pitch begins.
    spans.push_back({from, audio->capturedFrames(), hz});
    s.Stop();
    world.Frames(2);
  }
  const test::Wav wav = Finish();
  ASSERT_TRUE(wav.ok);
  for (const auto& [from, to, hz] : spans) {
    SCOPED_TRACE(testing::Message() << hz << " Hz");
    for (int ch = 0; ch < 2; ++ch) {
      const auto samples = wav.Channel(ch, from, to);
      // A 0.5 sine has an RMS of 0.354: a mono clip reaches both ears at its own level.
      EXPECT_NEAR(test::Rms(samples), 0.3536, 0.01);
      // The tolerance is relative, half a percent: 1.1 Hz at 220 Hz and 4.4 Hz at 880 Hz. The span
      // of 30 frames holds 22050 samples, or 110 cycles of the lowest tone.
      EXPECT_NEAR(test::ZeroCrossingHz<std::int16_t>(samples, kRate), hz, hz * 0.005);
    }
  }
}

TEST_F(CaptureTest, AStoppedLoopFadesOutWithinAFrame) {
  AudioSource& s = Source(Sine440());
  s.Play();
  world.Frames(10);
  const std::uint64_t stopAt = audio->capturedFrames();
  s.Stop();
  world.Frames(5);
  const test::Wav wav = Finish();
  ASSERT_TRUE(wav.ok);
  const std::uint64_t frameEnd = stopAt + 735;
  // The frame just before the stop must still be at full level, otherwise the fade measured next
  // would have no known starting point.
  EXPECT_NEAR(test::Rms(wav.Channel(0, stopAt - 735, stopAt)), 0.3536, 0.01);
  // Ramped to nothing over the frame (a linear fade keeps 1/sqrt(3) of the
  // level) rather than cut mid-wave, which clicks.
  EXPECT_NEAR(test::Rms(wav.Channel(0, stopAt, frameEnd)), 0.3536 / std::sqrt(3.0), 0.02);
  // A linear ramp over 735 samples has less than 3 percent of its gain left in the last 20, so a
  // fade that ended too early or too late in level shows here.
  EXPECT_LT(test::PeakAbs(wav.Channel(0, frameEnd - 20, frameEnd)), 0.01 * 32767);
  // With no end position the channel is read to the end of the file. The comparison is exact:
  // after the fade the mix must hold true zeros, not merely quiet samples.
  EXPECT_EQ(test::PeakAbs(wav.Channel(0, frameEnd)), 0);
  EXPECT_EQ(test::PeakAbs(wav.Channel(1, frameEnd)), 0);
}

TEST_F(CaptureTest, PauseFadesOutAndUnPauseResumes) {
  AudioSource& s = Source(Sine440());
  s.Play();
  world.Frames(5);
  s.Pause();
  world.Frames(5);
  const std::uint64_t resumeAt = audio->capturedFrames();
  s.UnPause();
  world.Frames(5);
  const test::Wav wav = Finish();
  // Five frames ran while paused. The first carries the fade, so just the last four have to be
  // silent. In the same way the check after UnPause() skips one frame for the ramp back up.
  EXPECT_EQ(test::PeakAbs(wav.Channel(0, resumeAt - 4 * 735, resumeAt)), 0);
  EXPECT_NEAR(test::Rms(wav.Channel(0, resumeAt + 735, resumeAt + 4 * 735)), 0.3536, 0.01);
  // Resuming continues on one voice; a count of two would mean that UnPause() had taken another
  // without returning the first.
  EXPECT_EQ(audio->activeVoices(), 1);
}

TEST_F(CaptureTest, AOneShotEndsInTheMixWhenItsBookkeepingSaysSo) {
  // 0.3 s at pitch 1.5 is 0.2 s: twelve frames of sound, then silence.
  AudioSource& s = Source(synth::ToClip(synth::Tone(synth::Wave::Sine, 300.0f, 0.3f, 0.5f), "blip"), false);
  s.SetPitch(1.5f);
  s.Play();
  int frames = 0;
  while (s.isPlaying()) {
    world.Frame();
    ++frames;
  }
  EXPECT_EQ(frames, 12);
  EXPECT_EQ(audio->activeVoices(), 0);
  const std::uint64_t end = audio->capturedFrames();
  world.Frames(3);
  const test::Wav wav = Finish();
  // This is the eleventh of the twelve frames, which must still sound. Together with the silence
  // required from end onwards, it ties the file to the moment isPlaying() turned false.
  EXPECT_GT(test::Rms(wav.Channel(0, end - 1470, end - 735)), 0.2);
  EXPECT_EQ(test::PeakAbs(wav.Channel(0, end)), 0);
}

TEST_F(CaptureTest, VolumeMasterVolumeAndMuteScaleTheMix) {
  struct Case {
    float volume;
    float master;
    bool muted;
    // The expected level relative to the first case, which is volume times master, or zero when
    // muted. Half volume under half master gives 0.5 * 0.5 = 0.25.
    double gain;
  };
  const Case cases[] = {{1, 1, false, 1}, {0.5f, 1, false, 0.5}, {1, 0.5f, false, 0.5},
                        {0.5f, 0.5f, false, 0.25}, {0, 1, false, 0}, {1, 1, true, 0}};
  std::vector<std::pair<std::uint64_t, std::uint64_t>> spans;
  for (const Case& c : cases) {
    AudioSource& s = Source(Sine440());
    s.SetVolume(c.volume);
    // Master volume and mute belong to the audio system and outlast a case, so each case sets
    // both, even to their neutral values.
    audio->SetMasterVolume(c.master);
    audio->SetMuted(c.muted);
    s.Play();
    world.Frame();
    const std::uint64_t from = audio->capturedFrames();
    world.Frames(10);
    spans.emplace_back(from, audio->capturedFrames());
    s.Stop();
    world.Frame();
  }
  const test::Wav wav = Finish();
  // The first case is the reference for all the ratios and therefore has to stay at gain 1.
  // Dividing by it makes the check independent of the tone's own level.
  const double full = test::Rms(wav.Channel(0, spans[0].first, spans[0].second));
  for (std::size_t i = 0; i < spans.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "case " << i);
    const auto samples = wav.Channel(0, spans[i].first, spans[i].second);
    if (cases[i].gain == 0.0)
      EXPECT_EQ(test::PeakAbs(samples), 0);
    else
      EXPECT_NEAR(test::Rms(samples) / full, cases[i].gain, 0.01);
  }
}

TEST_F(CaptureTest, StereoClipsKeepTheirSidesAndSpatialSourcesArePlaced) {
  // A stereo clip with sound on the left only.
  std::vector<float> pcm;
  const synth::Signal tone = synth::LoopTone(synth::Wave::Sine, 440.0f, 1.0f, 0.5f);
  // Interleaves the mono tone into left and right pairs: a sample v becomes v, 0. The vector ends
  // up twice as long, which matches the two channels passed to FromFloat.
  for (float v : tone.samples) pcm.insert(pcm.end(), {v, 0.0f});
  AudioSource& stereo = Source(AudioClip::FromFloat("left", pcm, 2, kRate));
  stereo.Play();
  world.Frames(10);
  const std::uint64_t stereoEnd = audio->capturedFrames();
  stereo.Stop();

  // The listener faces +z, so its right is -x.
  world.scene().CreateGameObject("ears").AddComponent<AudioListener>();
  AudioSource& right = Source(Sine440());
  right.SetSpatial(true);
  // The source at distance 3 lies between the two distances and stays audible; at 12 it is past
  // the outer one and must be silent.
  right.SetDistances(1.0f, 10.0f);
  right.transform().SetPosition({-3.0f, 0.0f, 0.0f});
  right.Play();
  world.Frames(10);
  const std::uint64_t rightEnd = audio->capturedFrames();
  right.transform().SetPosition({0.0f, 0.0f, 12.0f});  // beyond the maximum distance
  world.Frames(10);
  const std::uint64_t farEnd = audio->capturedFrames();

  const test::Wav wav = Finish();
  EXPECT_NEAR(test::Rms(wav.Channel(0, 735, stereoEnd)), 0.3536, 0.01);
  EXPECT_EQ(test::PeakAbs(wav.Channel(1, 0, stereoEnd)), 0);
  // The window is the last 4 of 10 frames (2940 / 735), well after the stereo source has faded out
  // and the gains of the new one have settled.
  const double l = test::Rms(wav.Channel(0, rightEnd - 2940, rightEnd));
  const double r = test::Rms(wav.Channel(1, rightEnd - 2940, rightEnd));
  EXPECT_GT(r, 0.05);
  EXPECT_GT(r, 3.0 * l);
  EXPECT_EQ(test::PeakAbs(wav.Channel(0, farEnd - 2940, farEnd)), 0);
  EXPECT_EQ(test::PeakAbs(wav.Channel(1, farEnd - 2940, farEnd)), 0);
}

TEST_F(CaptureTest, SwitchingToSpatialMidwayKeepsPlaying) {
  AudioSource& s = Source(Sine440());
  s.SetDistances(1.0f, 10.0f);
  s.transform().SetPosition({0.0f, 0.0f, 2.0f});  // straight ahead
  s.Play();
  world.Frames(5);
  // The source is already playing when it turns spatial, so the running voice has to change over
  // without being dropped or doubled.
  s.SetSpatial(true);
  world.Frames(5);
  const std::uint64_t end = audio->capturedFrames();
  EXPECT_EQ(audio->activeVoices(), 1);
  EXPECT_TRUE(s.isPlaying());
  const test::Wav wav = Finish();
  // Covers the last three of the five frames after the switch, so a transition in the first two
  // does not count. Straight ahead, both ears must then be equally loud.
  const double l = test::Rms(wav.Channel(0, end - 2205, end)), r = test::Rms(wav.Channel(1, end - 2205, end));
  EXPECT_GT(l, 0.05);
  EXPECT_NEAR(l, r, 0.01);
}

TEST_F(CaptureTest, WavIsPlainPcmAndFramesCarryTheFractionalSample) {
  // 1/144 s is 306.25 samples: dropping the fraction would lose 36 samples a second.
  for (int i = 0; i < 144; ++i) world.engine().Frame(1.0 / 144.0);
  EXPECT_EQ(audio->capturedFrames(), 44100u);
  const test::Wav wav = Finish();
  ASSERT_TRUE(wav.ok);
  EXPECT_EQ(wav.format, 1);
  EXPECT_EQ(wav.channels, 2);
  EXPECT_EQ(wav.sampleRate, 44100);
  EXPECT_EQ(wav.bits, 16);
  // Two channels of two bytes make a 4-byte block, so a second takes 176400 bytes and the file
  // 176444 with its 44-byte header. The RIFF size leaves out its own 8 leading bytes, giving
  // 176436.
  EXPECT_EQ(wav.blockAlign, 4);
  EXPECT_EQ(wav.byteRate, 44100 * 4);
  EXPECT_EQ(wav.frames(), 44100u);
  EXPECT_EQ(wav.fileSize, 44u + 44100u * 4u);
  EXPECT_EQ(wav.riffSize, wav.fileSize - 8u);
}

TEST_F(CaptureTest, FinishingEndsTheFileAndLaterFramesAreNotWritten) {
  Source(Sine440()).Play();
  world.Frames(6);
  const test::Wav first = Finish();
  world.Frames(6);
  audio->Shutdown();  // does not reopen or rewrite the file
  const test::Wav after = test::ReadWav(wavPath);
  EXPECT_EQ(first.frames(), 6u * 735u);
  // Compares the samples as well as the count of 4410, so a file rewritten at the same length
  // would also be caught.
  EXPECT_EQ(after.samples, first.samples);
}

TEST_F(CaptureTest, ShutdownWritesTheFile) {
  Source(Sine440()).Play();
  world.Frames(3);
  audio->Shutdown();
  const test::Wav wav = test::ReadWav(wavPath);
  ASSERT_TRUE(wav.ok);
  EXPECT_EQ(wav.frames(), 3u * 735u);
}

// Leaves room for two voices, so that a third simultaneous source has to go without.
class CaptureVoicesTest : public CaptureTest {
 protected:
  CaptureVoicesTest() : CaptureTest(2) {}
};

TEST_F(CaptureVoicesTest, VoicesAreLentWhilePlayingAndSourcesBeyondThePoolKeepTime) {
  ClipPtr clip = synth::ToClip(synth::Tone(synth::Wave::Sine, 440.0f, 0.5f, 0.3f), "short");
  AudioSource& a = Source(clip, false);
  AudioSource& b = Source(clip, false);
  AudioSource& c = Source(clip, false);
  a.Play();
  b.Play();
  c.Play();
  EXPECT_TRUE(a.hasVoice());
  EXPECT_TRUE(b.hasVoice());
  EXPECT_FALSE(c.hasVoice());
  EXPECT_TRUE(c.isPlaying());
  EXPECT_EQ(audio->activeVoices(), 2);
  EXPECT_TRUE(world.LogContains("voices are busy"));

  b.SetEnabled(false);  // disabling gives the voice back
  EXPECT_EQ(audio->activeVoices(), 1);
  // Destruction is deferred, so the voice count can drop to zero only after the frame that
  // follows.
  world.scene().Destroy(a.gameObject());
  world.Frame();  // destroyed at the end of the frame
  EXPECT_EQ(audio->activeVoices(), 0);
  EXPECT_TRUE(c.isPlaying());
  // With the frame above this makes 31, just past the 30 that a 0.5 s clip lasts. The source
  // without a voice must end on time although it was never heard.
  world.Frames(30);
  EXPECT_FALSE(c.isPlaying());

  // The freed voices serve new sounds.
  c.Play();
  EXPECT_TRUE(c.hasVoice());
}

// Plays a small scene of sounds and returns the bytes of its capture file.
std::vector<char> RecordScene() {
  test::TestWorld world{{.audio = true, .audioSettings = {AudioMode::Capture, "run.wav"}}};
  synth::Tune tune;
  tune.bpm = 140.0f;
  tune.parts.push_back({synth::Instrument::Pluck, *synth::ParseNotes("C4:0.5 E4:0.5 G4:0.5 C5:0.5"), 0.3f});
  tune.drums = {"x...", "..x.", "xxxx", 0.25f, 0.3f};
  auto& music = world.scene().CreateGameObject("music").AddComponent<AudioSource>(
      synth::ToClip(synth::RenderTune(tune), "tune"));
  music.SetLoop(true);
  music.Play();
  world.scene().CreateGameObject("ears").AddComponent<AudioListener>();
  auto& moving = world.scene().CreateGameObject("moving").AddComponent<AudioSource>(
      synth::ToClip(synth::Sweep(synth::Wave::Saw, 200.0f, 800.0f, 0.5f, 0.3f), "sweep"));
  moving.SetSpatial(true);
  moving.Play();
  for (int i = 0; i < 90; ++i) {
    // Position and pitch depend on the loop index alone, not on a clock, so both runs feed the
    // mixer the same values. The pitch climbs from 1.00 to 1.19 and starts over every 20 frames.
    moving.transform().SetPosition({std::sin(i * 0.1f) * 4.0f, 0.0f, 2.0f});
    moving.SetPitch(1.0f + 0.01f * static_cast<float>(i % 20));
    // The sweep is half a second long and the loop lasts 1.5 s, so it is restarted whenever it has
    // run out, which also exercises taking a voice again.
    if (!moving.isPlaying()) moving.Play();
    world.Frame();
  }
  music.Stop();
  world.Frames(3);
  // Shutdown closes the capture, so it has to come before the bytes are read.
  world.systems().audio()->Shutdown();
  return test::ReadBytes(world.dataDir() / "run.wav");
}

TEST(CaptureRuns, TwoRunsWriteIdenticalBytes) {
  const std::vector<char> first = RecordScene();
  const std::vector<char> second = RecordScene();
  // Two empty or header-only files would compare equal, so the size is checked first. 93 frames
  // are recorded, which puts a full capture above this 90-frame bound.
  ASSERT_GT(first.size(), 44u + 90u * 735u * 4u);
  EXPECT_TRUE(first == second);
}

TEST(CaptureSetup, AnUnwritableFileRunsSilentWithOneLine) {
  test::TestWorld world;
  // The "missing" folder is not created here, so the capture file cannot be opened. The system
  // must still construct, report itself inaudible and log exactly one line.
  AudioSystem audio(AudioSettings{AudioMode::Capture, world.dataDir() / "missing" / "x.wav"});
  EXPECT_FALSE(audio.audible());
  ASSERT_EQ(world.log().size(), 1u);
  EXPECT_NE(world.log()[0].find("runs silent"), std::string::npos);
}

}  // namespace
}  // namespace tr
