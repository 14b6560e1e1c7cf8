// Sources keep time from the frame clock: how long they report playing, how
// pitch, looping, pausing and disabling change that, and that the answer is
// the same without an audio system, in null mode and while capturing.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include <memory>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "tests/support/TestWorld.h"

namespace tr {
namespace {

enum class Rig { NoSystem, Null, Capture };
const char* Name(Rig s) {
  switch (s) {
    case Rig::NoSystem: return "no audio system";
    case Rig::Null: return "null mode";
    case Rig::Capture: return "capture mode";
  }
  return "?";
}

ClipPtr Silent(double seconds, int rate = 44100) {
  std::vector<std::int16_t> pcm(static_cast<std::size_t>(seconds * rate + 0.5), 0);
  return AudioClip::FromPcm16("test", pcm, 1, rate);
}

EngineSystemsConfig Systems(Rig setup) {
  if (setup == Rig::NoSystem) return {};
  return {.audio = true, .audioSettings = {setup == Rig::Null ? AudioMode::Null : AudioMode::Capture, "out.wav"}};
}

// A test world with the audio set up one of three ways.
struct AudioWorld {
  explicit AudioWorld(Rig setup) : world(Systems(setup)) {}
  AudioSource& Source(ClipPtr clip) { return world.scene().CreateGameObject("s").AddComponent<AudioSource>(clip); }
  // Frames run until the source stops reporting isPlaying (capped).
  int FramesPlaying(const AudioSource& s, int cap = 2000) {
    int n = 0;
    while (s.isPlaying() && n < cap) {
      world.Frame();
      ++n;
    }
    return n;
  }

  test::TestWorld world;
  AudioSystem* audio = world.systems().audio();
};

constexpr Rig kRigs[] = {Rig::NoSystem, Rig::Null, Rig::Capture};

TEST(AudioSourceTime, PlaysForItsLengthAtItsPitchInEveryMode) {
  struct Case {
    double seconds;
    float pitch;
    int rate;
    int frames;  // at 60 frames per second
  };
  const Case cases[] = {
      {1.0, 1.0f, 44100, 60}, {1.0, 2.0f, 44100, 30}, {1.0, 0.5f, 44100, 120},
      {0.25, 1.5f, 44100, 10}, {0.5, 1.0f, 22050, 30},  // the clip's own rate sets its length
  };
  for (Rig setup : kRigs)
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << Name(setup) << ", " << c.seconds << " s at pitch " << c.pitch);
      AudioWorld w(setup);
      AudioSource& s = w.Source(Silent(c.seconds, c.rate));
      s.SetPitch(c.pitch);
      s.Play();
      EXPECT_TRUE(s.isPlaying());
      EXPECT_EQ(w.FramesPlaying(s), c.frames);
      EXPECT_EQ(s.time(), 0.0);
      if (w.audio) {
        EXPECT_EQ(w.audio->activeVoices(), 0);
      }
    }
}

TEST(AudioSourceTime, LoopingPlaysUntilStoppedAndTimeWraps) {
  for (Rig setup : kRigs) {
    SCOPED_TRACE(Name(setup));
    AudioWorld w(setup);
    AudioSource& s = w.Source(Silent(0.5));
    s.SetLoop(true);
    s.Play();
    w.world.Frames(75);  // 1.25 s: two and a half passes
    EXPECT_TRUE(s.isPlaying());
    EXPECT_NEAR(s.time(), 0.25, 1e-6);
    w.world.Seconds(20.0);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_GE(s.time(), 0.0);
    EXPECT_LT(s.time(), 0.5);
    s.Stop();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.time(), 0.0);
    w.world.Frame();
    EXPECT_FALSE(s.isPlaying());
  }
}

TEST(AudioSourceTime, PlayRestartsFromTheStart) {
  AudioWorld w(Rig::Null);
  AudioSource& s = w.Source(Silent(1.0));
  s.Play();
  w.world.Frames(45);
  EXPECT_NEAR(s.time(), 0.75, 1e-6);
  s.Play();
  EXPECT_EQ(s.time(), 0.0);
  EXPECT_EQ(w.FramesPlaying(s), 60);
}

TEST(AudioSourceTime, PitchChangeMidwayAppliesToTheRemainder) {
  AudioWorld w(Rig::Null);
  AudioSource& s = w.Source(Silent(1.0));
  s.Play();
  w.world.Frames(15);  // 0.25 s of the clip at pitch 1
  s.SetPitch(2.0f);    // the other 0.75 s of the clip take 0.375 s
  EXPECT_NEAR(s.time(), 0.25, 1e-6);
  EXPECT_EQ(w.FramesPlaying(s), 23);  // 0.375 s is 22.5 frames
}

TEST(AudioSourceTime, LeavingALoopFinishesTheCurrentPass) {
  AudioWorld w(Rig::Null);
  AudioSource& s = w.Source(Silent(1.0));
  s.SetLoop(true);
  s.Play();
  w.world.Frames(150);  // 2.5 s: half way through the third pass
  s.SetLoop(false);
  EXPECT_NEAR(s.time(), 0.5, 1e-6);
  EXPECT_EQ(w.FramesPlaying(s), 30);
  // A finished sound does not come back when looping is switched on again.
  s.SetLoop(true);
  EXPECT_FALSE(s.isPlaying());
}

TEST(AudioSourceTime, PauseHoldsThePosition) {
  AudioWorld w(Rig::Null);
  AudioSource& s = w.Source(Silent(1.0));
  s.Play();
  w.world.Frames(30);
  s.Pause();
  EXPECT_TRUE(s.isPaused());
  EXPECT_FALSE(s.isPlaying());
  w.world.Frames(100);
  EXPECT_NEAR(s.time(), 0.5, 1e-6);
  s.UnPause();
  EXPECT_TRUE(s.isPlaying());
  EXPECT_EQ(w.FramesPlaying(s), 30);
  // Pausing a stopped source does nothing.
  s.Pause();
  EXPECT_FALSE(s.isPaused());
}

TEST(AudioSourceTime, GameTimeScaleDoesNotSlowSounds) {
  AudioWorld w(Rig::Null);
  AudioSource& s = w.Source(Silent(1.0));
  Time::timeScale = 0.0f;
  s.Play();
  EXPECT_EQ(w.FramesPlaying(s), 60);
}

TEST(AudioSourceLifecycle, DisablingOrDeactivatingStops) {
  AudioWorld w(Rig::Null);
  AudioSource& a = w.Source(Silent(1.0));
  a.SetLoop(true);
  a.Play();
  w.world.Frame();
  a.SetEnabled(false);
  EXPECT_FALSE(a.isPlaying());
  a.SetEnabled(true);  // re-enabling does not resume
  EXPECT_FALSE(a.isPlaying());

  AudioSource& b = w.Source(Silent(1.0));
  b.Play();
  b.gameObject().SetActive(false);
  EXPECT_FALSE(b.isPlaying());
  b.Play();  // refused while inactive
  EXPECT_FALSE(b.isPlaying());
}

TEST(AudioSourceLifecycle, PlayOnAwakeIsOffByDefaultAndPlaysOnEnableWhenSet) {
  AudioWorld w(Rig::Null);
  AudioSource& quiet = w.Source(Silent(1.0));
  EXPECT_FALSE(quiet.playOnAwake());
  EXPECT_FALSE(quiet.isPlaying());

  Scene& scene = w.world.scene();
  scene.BeginBuild();
  AudioSource& eager = scene.CreateGameObject("e").AddComponent<AudioSource>(Silent(1.0));
  eager.SetPlayOnAwake(true);
  scene.EndBuild();
  EXPECT_TRUE(eager.isPlaying());
  eager.gameObject().SetActive(false);
  eager.gameObject().SetActive(true);
  EXPECT_TRUE(eager.isPlaying());
  EXPECT_EQ(eager.time(), 0.0);
}

TEST(AudioSourceLifecycle, NoClipNeverPlaysAndAChangedClipStops) {
  AudioWorld w(Rig::Null);
  AudioSource& s = w.Source(nullptr);
  s.Play();
  EXPECT_FALSE(s.isPlaying());
  s.SetClip(Silent(1.0));
  s.Play();
  EXPECT_TRUE(s.isPlaying());
  s.SetClip(Silent(2.0));
  EXPECT_FALSE(s.isPlaying());
}

TEST(AudioSourceParams, ValuesAreClampedToTheirRanges) {
  AudioWorld w(Rig::Null);
  AudioSource& s = w.Source(Silent(1.0));
  s.SetVolume(1.5f);
  EXPECT_EQ(s.volume(), 1.0f);
  s.SetVolume(-1.0f);
  EXPECT_EQ(s.volume(), 0.0f);
  s.SetPitch(0.0f);
  EXPECT_EQ(s.pitch(), AudioSource::kMinPitch);
  s.SetPitch(100.0f);
  EXPECT_EQ(s.pitch(), AudioSource::kMaxPitch);
  s.SetDistances(5.0f, 2.0f);
  EXPECT_EQ(s.minDistance(), 5.0f);
  EXPECT_EQ(s.maxDistance(), 5.0f);
  w.audio->SetMasterVolume(3.0f);
  EXPECT_EQ(w.audio->masterVolume(), 1.0f);
}

// What the process writes to its standard error (fd 2, where the sound
// libraries print) while `run` runs.
std::string StandardErrorOf(const std::filesystem::path& file, const std::function<void()>& run) {
  std::fflush(stderr);
  const int saved = ::dup(STDERR_FILENO);
  const int out = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  EXPECT_GE(out, 0);
  ::dup2(out, STDERR_FILENO);
  ::close(out);
  run();
  std::fflush(stderr);
  ::dup2(saved, STDERR_FILENO);
  ::close(saved);
  std::ifstream in(file);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(AudioDevice, WithoutASoundCardTheGameSaysOnceThatItRunsSilent) {
  // Machine-independent: either a device opened quietly, or there is none
  // and exactly one line says so; sources keep time either way. The sound
  // libraries' own probing (ALSA's card errors) never reaches the terminal.
  test::TestWorld world;
  int silentLines = 0;
  {
    std::unique_ptr<AudioSystem> audio;
    const std::string printed = StandardErrorOf(world.dataDir() / "stderr.txt", [&audio] {
      audio = std::make_unique<AudioSystem>(AudioSettings{AudioMode::Device});
    });
    EXPECT_EQ(printed.find("ALSA lib"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("AL lib"), std::string::npos) << printed;
    world.engine().AddSystem(*audio);
    AudioSource& s = world.scene().CreateGameObject("s").AddComponent<AudioSource>(Silent(0.5));
    s.Play();
    world.Frames(29);
    EXPECT_TRUE(s.isPlaying());
    world.Frame();
    EXPECT_FALSE(s.isPlaying());
    for (const std::string& line : world.log())
      if (line.find("silent") != std::string::npos) {
        ++silentLines;
        EXPECT_NE(line.find("no sound device: playing silent"), std::string::npos) << line;
      }
    EXPECT_EQ(silentLines, audio->audible() ? 0 : 1);
  }
  EXPECT_LE(silentLines, 1);
  // The system left the engine when it went; frames still run.
  world.Frame();
}

TEST(AudioDevice, NullModeOpensNothingAndSaysNothing) {
  test::TestWorld world;
  AudioSystem audio(AudioSettings{AudioMode::Null});
  EXPECT_FALSE(audio.audible());
  EXPECT_TRUE(world.log().empty());
  audio.SetMuted(true);
  EXPECT_TRUE(audio.muted());
}

}  // namespace
}  // namespace tr
