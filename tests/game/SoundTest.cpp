// The sound manager built from its template: the stored setting, the gate
// (haptics pass it), the toggle's order, the pitch-down stop frame by frame,
// the perfect sequence, the pick-sound pool, and the synthesised clips
// themselves: levels, silent ends, seamless loops, and a busy mix heard
// through the capture renderer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Haptics.h"
#include "engine/storage/Preferences.h"
#include "game/services/SoundLibrary.h"
#include "game/services/SoundManager.h"
#include "game/scene/SoundManagerTemplate.h"
#include "game/utilities/ObjectPool.h"
#include "tests/engine/audio/AudioTestUtil.h"
#include "tests/support/TestWorld.h"

using namespace tr;

namespace {

constexpr float kStep = 1.0f / 30.0f;  // pitch lost per frame of 1/60 s

class SoundTest : public ::testing::Test {
 protected:
  explicit SoundTest(EngineSystemsConfig systems = {.animation = true}) : world(std::move(systems)) {
    Haptics::Reset();
    // Pulses only register with a pad to play on.
    Haptics::SetRumble([](float, float, int) {});
    iconToken = SoundManager::onSoundIconChanged.Add([this](bool on) { icon.push_back(on); });
  }
  ~SoundTest() override {
    SoundManager::onSoundIconChanged.Remove(iconToken);
    Haptics::Reset();
  }

  SoundManager& Make() {
    GameObject& root = world.scene().Instantiate(MakeSoundManagerTemplate());
    return *root.GetComponent<SoundManager>();
  }
  // Every copy the pool lent out and that is still out.
  static int Borrowed(const SoundManager& m) {
    int n = 0;
    for (const auto& copy : m.pool->list()) n += copy->activeSelf();
    return n;
  }
  static int PlayingCopies(const SoundManager& m) {
    int n = 0;
    for (const auto& copy : m.pool->list())
      if (copy->activeSelf()) n += copy->GetComponent<AudioSource>()->isPlaying();
    return n;
  }

  test::TestWorld world;
  std::vector<bool> icon;
  Event<bool>::Token iconToken = 0;
};

TEST_F(SoundTest, StoredSettingIsReadAtCreationAndShownOnTheIcon) {
  struct Case {
    std::optional<int> stored;
    bool on;
  };
  // Only an absent value or 0 means on: a damaged value must not blare music.
  const Case cases[] = {{std::nullopt, true}, {0, true}, {1, false}, {2, false}, {-1, false}};
  SoundManager* first = nullptr;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "absent");
    if (c.stored)
      Preferences::SetInt(SoundManager::IS_SOUND, *c.stored);
    else
      Preferences::DeleteKey(SoundManager::IS_SOUND);
    icon.clear();
    SoundManager& m = Make();
    if (first == nullptr) first = &m;
    EXPECT_EQ(SoundManager::isSound, c.on);
    EXPECT_EQ(icon, std::vector<bool>{c.on});
  }
  // Later managers read the setting but leave the first one registered.
  EXPECT_EQ(SoundManager::Instance.get(), first);
}

TEST_F(SoundTest, WithSoundOffNothingPlaysButHapticsStillFire) {
  Preferences::SetInt(SoundManager::IS_SOUND, 1);
  SoundManager& m = Make();
  world.Frame();
  m.PlaySound(m.coin);
  m.PlaySound(m.gameplayBG);
  m.PoolAndPlay(m.pointTemplate);
  m.PlayPerfectSound();
  m.HapticLight();
  m.HapticMedium();
  m.HapticHeavy();
  m.HapticFail();
  m.HapticSuccess();
  world.Frame();
  EXPECT_EQ(m.PlayingSlots(), std::vector<std::string>{});
  EXPECT_EQ(Borrowed(m), 0);
  EXPECT_EQ(Haptics::pulseCount(), 5);
  ASSERT_TRUE(Haptics::lastPulse().has_value());
  EXPECT_EQ(Haptics::lastPulse()->type, HapticType::Success);

  // Requests made while off are dropped, not queued: switching on starts
  // the match music and nothing else.
  m.ToggleSound({});
  world.Frame();
  EXPECT_EQ(m.PlayingSlots(), std::vector<std::string>{"gameplayBG"});

  // And with sound on a play starts from the top at normal pitch.
  m.coin->SetPitch(0.5f);
  m.PlaySound(m.coin);
  EXPECT_TRUE(m.coin->isPlaying());
  EXPECT_FLOAT_EQ(m.coin->pitch(), 1.0f);
  EXPECT_DOUBLE_EQ(m.coin->time(), 0.0);
  // Missing emitters are ignored.
  m.PlaySound(static_cast<AudioSource*>(nullptr));
  m.StopBG(static_cast<AudioSource*>(nullptr));
}

TEST_F(SoundTest, ToggleCallsBackAfterTheChangeAndSwitchingOffStopsBothTracksAtOnce) {
  SoundManager& m = Make();
  world.Frame();
  m.PlaySound(m.menuBG);
  world.Frames(10);
  icon.clear();

  // The menu's callback plays the click: heard when switching on, silent
  // when switching off, because the state has changed before it runs.
  struct Seen {
    bool given, isSound;
    int stored;
    bool clickHeard;
  };
  std::vector<Seen> seen;
  auto callback = [&](bool on) {
    m.PlaySound(m.button);
    seen.push_back({on, SoundManager::isSound, Preferences::GetInt(SoundManager::IS_SOUND, -5), m.button->isPlaying()});
  };

  m.ToggleSound(callback);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_FALSE(seen[0].given);
  EXPECT_FALSE(seen[0].isSound);
  EXPECT_EQ(seen[0].stored, 1);
  EXPECT_FALSE(seen[0].clickHeard);
  // Stopped in the same call, not slid down.
  EXPECT_FALSE(m.menuBG->isPlaying());
  EXPECT_FALSE(m.gameplayBG->isPlaying());
  EXPECT_FLOAT_EQ(m.menuBG->pitch(), 1.0f);
  EXPECT_EQ(icon, std::vector<bool>{false});

  world.Frames(5);
  m.ToggleSound(callback);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_TRUE(seen[1].given);
  EXPECT_TRUE(seen[1].isSound);
  EXPECT_EQ(seen[1].stored, 0);
  EXPECT_TRUE(seen[1].clickHeard);
  // The match music comes on, also on the menu; the menu music stays off.
  EXPECT_TRUE(m.gameplayBG->isPlaying());
  EXPECT_FALSE(m.menuBG->isPlaying());
  EXPECT_EQ(icon, (std::vector<bool>{false, true}));
}

TEST_F(SoundTest, PitchDownSlidesToZeroOverHalfASecondAndStopsOnTheNextFrame) {
  SoundManager& m = Make();
  world.Frame();
  AudioSource& music = *m.gameplayBG;
  const float volume = music.volume();
  m.PlaySound(music);
  world.Frame();

  // The first step is taken in the frame of the call.
  m.StopBG(music);
  EXPECT_NEAR(music.pitch(), 1.0f - kStep, 1e-4f);
  for (int frame = 2; frame <= 29; ++frame) {
    world.Frame();
    ASSERT_NEAR(music.pitch(), std::max(1.0f - kStep * static_cast<float>(frame), AudioSource::kMinPitch), 1e-4f)
        << "frame " << frame;
  }
  world.Frame();  // 30 steps: pitch 0 (the source's lowest), still sounding
  EXPECT_FLOAT_EQ(music.pitch(), AudioSource::kMinPitch);
  EXPECT_TRUE(music.isPlaying());
  world.Frame();
  EXPECT_FALSE(music.isPlaying());
  EXPECT_FLOAT_EQ(music.volume(), volume);
  EXPECT_FLOAT_EQ(music.pitch(), AudioSource::kMinPitch);  // until the next play

  m.PlaySound(music);
  EXPECT_FLOAT_EQ(music.pitch(), 1.0f);
  world.Seconds(1.0);
  EXPECT_TRUE(music.isPlaying());
}

TEST_F(SoundTest, PitchDownRunsOnStoppedMusicAndWithSoundOffAndYieldsToANewPlay) {
  SoundManager& m = Make();
  world.Frame();
  // Already stopped, and sound off: the slide still runs.
  m.ToggleSound({});
  m.StopBG(m.menuBG);
  world.Seconds(0.6);
  EXPECT_FLOAT_EQ(m.menuBG->pitch(), AudioSource::kMinPitch);
  EXPECT_FALSE(m.IsStopping(m.menuBG.get()));
  m.ToggleSound({});
  m.PlaySound(m.menuBG);
  EXPECT_FLOAT_EQ(m.menuBG->pitch(), 1.0f);

  // Playing a track again halfway through its slide keeps it playing at
  // normal pitch instead of letting the old slide drag it down and stop it.
  m.StopBG(m.menuBG);
  world.Seconds(0.25);
  EXPECT_TRUE(m.IsStopping(m.menuBG.get()));
  m.PlaySound(m.menuBG);
  EXPECT_FALSE(m.IsStopping(m.menuBG.get()));
  world.Seconds(1.0);
  EXPECT_TRUE(m.menuBG->isPlaying());
  EXPECT_FLOAT_EQ(m.menuBG->pitch(), 1.0f);

  // Two slides on one track: the first to finish stops it.
  m.StopBG(m.menuBG);
  world.Seconds(0.2);
  m.StopBG(m.menuBG);
  world.Seconds(0.35);
  EXPECT_FALSE(m.menuBG->isPlaying());
}

TEST_F(SoundTest, ChangePitchTweensLinearlyFromTheCurrentPitch) {
  SoundManager& m = Make();
  world.Frame();
  m.PlaySound(m.celebrate);
  m.ChangePitch(m.celebrate.get(), 1.5f, 0.5f);
  world.Frames(15);
  EXPECT_NEAR(m.celebrate->pitch(), 1.25f, 0.02f);
  world.Frames(20);
  EXPECT_FLOAT_EQ(m.celebrate->pitch(), 1.5f);
  m.ChangePitch(nullptr, 1.0f, 0.1f);  // ignored
}

TEST_F(SoundTest, PerfectSequencePlaysInOrderRepeatsTheLastAndStartsOverOnReset) {
  SoundManager& m = Make();
  world.Frame();
  ASSERT_GE(m.perfects.size(), 5u);
  auto playOne = [&] {
    for (auto& p : m.perfects) p->Stop();
    m.PlayPerfectSound();
    int playing = -1, count = 0;
    for (std::size_t i = 0; i < m.perfects.size(); ++i)
      if (m.perfects[i]->isPlaying()) {
        playing = static_cast<int>(i);
        ++count;
      }
    EXPECT_EQ(count, 1);
    return playing;
  };
  const int last = static_cast<int>(m.perfects.size()) - 1;
  for (int i = 0; i <= last; ++i) EXPECT_EQ(playOne(), i);
  EXPECT_EQ(playOne(), last);
  EXPECT_EQ(playOne(), last);
  EXPECT_EQ(m.index, last);
  m.ResetSequence();
  EXPECT_EQ(playOne(), 0);
  EXPECT_EQ(playOne(), 1);

  // An empty list (a scene without the sequence) plays nothing and holds.
  m.perfects.clear();
  m.PlayPerfectSound();
}

TEST_F(SoundTest, PickSoundPoolGrowsOnlyWhenEveryCopyPlaysAndCopiesReturnWhenTheirClipEnds) {
  SoundManager& m = Make();
  world.Frame();
  const int preloaded = m.pool->count();
  ASSERT_GT(preloaded, 1);
  // The slot's own emitter stays usable: it is not one of the pooled copies.
  EXPECT_TRUE(m.point->gameObject().activeInHierarchy());

  // Fewer picks than free copies: no growth, one playing copy each.
  for (int i = 0; i < preloaded - 1; ++i) m.PoolAndPlay(m.pointTemplate);
  EXPECT_EQ(m.pool->count(), preloaded);
  EXPECT_EQ(PlayingCopies(m), preloaded - 1);
  // Three more within the clip's length: one free copy, then two new ones.
  world.Frame();
  for (int i = 0; i < 3; ++i) m.PoolAndPlay(m.pointTemplate);
  EXPECT_EQ(m.pool->count(), preloaded + 2);
  EXPECT_EQ(PlayingCopies(m), preloaded + 2);
  EXPECT_EQ(m.PlayingSlots(), std::vector<std::string>{"point"});

  // Each copy switches itself off on the first frame after its clip ended.
  const double clip = SoundLibrary::Shared().point->length();
  world.Seconds(clip - 2 * test::TestWorld::kDt);
  EXPECT_EQ(Borrowed(m), preloaded + 2);
  world.Frames(4);
  EXPECT_EQ(Borrowed(m), 0);

  // Free again: the next burst reuses them.
  for (int i = 0; i < preloaded + 2; ++i) m.PoolAndPlay(m.pointTemplate);
  EXPECT_EQ(m.pool->count(), preloaded + 2);
  EXPECT_EQ(PlayingCopies(m), preloaded + 2);
}

TEST_F(SoundTest, APooledCopyWithoutASourceReturnsAtOnce) {
  SoundManager& m = Make();
  const Template silent{"silent", [](GameObject& root) { root.AddComponent<Sound>(); }};
  m.PoolAndPlay(silent);
  EXPECT_EQ(Borrowed(m), 1);
  world.Frame();
  EXPECT_EQ(Borrowed(m), 0);
}

// ---- The clips ----------------------------------------------------------------

std::vector<float> Samples(const ClipPtr& clip) {
  std::vector<float> out;
  for (std::int16_t v : clip->samples()) out.push_back(static_cast<float>(v) / 32767.0f);
  return out;
}

// RMS of the loudest window of `seconds`: how loud a sound is while it
// sounds, whatever silence follows it.
double LoudestRms(const std::vector<float>& s, double seconds, int rate) {
  const auto w = std::min(s.size(), static_cast<std::size_t>(seconds * rate));
  double sum = 0.0, best = 0.0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    sum += static_cast<double>(s[i]) * s[i];
    if (i >= w) sum -= static_cast<double>(s[i - w]) * s[i - w];
    if (i + 1 >= w) best = std::max(best, sum);
  }
  return std::sqrt(std::max(best, 0.0) / static_cast<double>(w));
}

TEST(SoundLibraryTest, ClipsStayBelowFullScaleEndInSilenceAndLoopWithoutASeam) {
  const SoundLibrary& lib = SoundLibrary::Shared();
  for (const NamedClip& c : lib.All()) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.clip);
    const std::vector<float> s = Samples(c.clip);
    ASSERT_GT(s.size(), 100u);
    float peak = 0.0f;
    double mean = 0.0;
    for (float v : s) {
      peak = std::max(peak, std::fabs(v));
      mean += v;
    }
    mean /= static_cast<double>(s.size());
    EXPECT_LE(peak, SoundLibrary::kPeak + 1e-3f);
    EXPECT_GT(peak, SoundLibrary::kPeak - 0.02f);  // all at one level: the emitters balance them
    EXPECT_LT(std::fabs(mean), 0.01);              // no DC offset to thump on start and stop
    if (!c.loop) {
      EXPECT_LT(std::fabs(s.front()), 2e-3f);
      EXPECT_LT(std::fabs(s.back()), 2e-3f);
      continue;
    }
    // The step across the seam is like any other step of the loop.
    std::vector<float> steps;
    for (std::size_t i = 1; i < s.size(); ++i) steps.push_back(std::fabs(s[i] - s[i - 1]));
    const auto p99 = steps.begin() + static_cast<std::ptrdiff_t>(steps.size() * 99 / 100);
    std::nth_element(steps.begin(), p99, steps.end());
    const float typical = *p99;
    EXPECT_LE(std::fabs(s.front() - s.back()), typical) << "99th percentile step " << typical;
  }
}

// For runs nobody hears the music loops are silence of the music's own
// length (so they loop and end as always); every other clip is the same.
TEST(SoundLibraryTest, SilentMusicIsAsLongAsTheMusicAndTheRestIsUnchanged) {
  const std::vector<NamedClip> heard = SoundLibrary::Shared().All();
  const std::vector<NamedClip> silent = SoundLibrary::Make(SoundLibrary::Music::Silent).All();
  ASSERT_EQ(silent.size(), heard.size());
  for (std::size_t i = 0; i < heard.size(); ++i) {
    SCOPED_TRACE(heard[i].name);
    ASSERT_EQ(silent[i].name, heard[i].name);
    EXPECT_EQ(silent[i].loop, heard[i].loop);
    EXPECT_EQ(silent[i].clip->frames(), heard[i].clip->frames());
    EXPECT_EQ(silent[i].clip->sampleRate(), heard[i].clip->sampleRate());
    const auto a = silent[i].clip->samples(), b = heard[i].clip->samples();
    if (heard[i].name == "menuBG" || heard[i].name == "gameplayBG")
      EXPECT_TRUE(std::all_of(a.begin(), a.end(), [](std::int16_t v) { return v == 0; }));
    else
      EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin(), b.end()));
  }
}

TEST(SoundLibraryTest, PerfectsRiseInPitch) {
  const SoundLibrary& lib = SoundLibrary::Shared();
  ASSERT_GE(lib.perfects.size(), 5u);
  double previous = 0.0;
  for (const ClipPtr& clip : lib.perfects) {
    const double hz = test::ZeroCrossingHz<std::int16_t>(clip->samples(), clip->sampleRate());
    EXPECT_GT(hz, previous * 1.05) << clip->name();
    previous = hz;
  }
}

TEST_F(SoundTest, MusicSitsUnderEveryEffect) {
  SoundManager& m = Make();
  auto loudness = [](const AudioSource& s, double window) {
    return LoudestRms(Samples(s.clip()), window, s.clip()->sampleRate()) * s.volume();
  };
  // Music over a bar, effects over a tenth of a second.
  const double music = std::max(loudness(*m.menuBG, 2.0), loudness(*m.gameplayBG, 2.0));
  std::vector<const AudioSource*> effects = {
      m.button.get(), m.coin.get(),      m.cashOutLoop.get(), m.cashOutEnd.get(), m.win.get(),   m.gameOver.get(),
      m.point.get(),  m.celebrate.get(), m.notEnoughVC.get(), m.popUp.get(),      m.unlock.get()};
  for (const auto& p : m.perfects) effects.push_back(p.get());
  for (const AudioSource* e : effects) {
    SCOPED_TRACE(e->gameObject().name());
    EXPECT_GT(loudness(*e, 0.1), music * 1.4);  // at least 3 dB above the music
  }
}

// The mix written to a file, in step with game time.
class SoundCaptureTest : public SoundTest {
 protected:
  SoundCaptureTest() : SoundTest({.animation = true, .audio = true, .audioSettings = {AudioMode::Capture, "busy.wav"}}) {}
};

TEST_F(SoundCaptureTest, TheBusiestMomentsOfAMatchMixWithoutClipping) {
  const auto wavPath = world.dataDir() / "busy.wav";
  SoundManager& m = Make();
  world.Frame();
  m.PlaySound(m.gameplayBG);
  world.Seconds(0.5);
  // A run of picks faster than any shopper passes products (overlapping
  // copies) with a coin among them, the checkout loop, then its bell with
  // another coin.
  for (int i = 0; i < 8; ++i) {
    m.PoolAndPlay(m.pointTemplate);
    if (i == 4) m.PlaySound(m.coin);
    world.Frames(3);
  }
  m.PlaySound(m.cashOutLoop);
  m.PoolAndPlay(m.pointTemplate);
  world.Seconds(1.0);
  m.cashOutLoop->Stop();
  m.PlaySound(m.cashOutEnd);
  m.PlaySound(m.coin);
  world.Seconds(0.5);
  // Game over: the music slides away under the jingle and the win flourish.
  m.StopBG(m.gameplayBG);
  m.PlaySound(m.gameOver);
  m.PlaySound(m.win);
  world.Seconds(2.5);
  ASSERT_TRUE(world.systems().audio()->FinishCapture());

  const test::Wav wav = test::ReadWav(wavPath);
  ASSERT_TRUE(wav.ok);
  const int peak = test::PeakAbs(wav.samples);
  EXPECT_GT(peak, 8000);   // heard at all
  EXPECT_LT(peak, 32000);  // and with headroom left
}

}  // namespace
