// Clips from PCM: lengths, float conversion, refused input, and the WAV
// writer's limits.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/WavWriter.h"
#include "tests/engine/audio/AudioTestUtil.h"
#include "tests/support/TestWorld.h"

namespace tr {
namespace {

// Builds clips from small sample arrays and checks what they report, then writes a WAV file and
// reads it back both as raw bytes and through a parser. Refused input yields an empty pointer or
// false, not an exception. Tests that need log lines or a folder on disk create a TestWorld first.
TEST(AudioClip, LengthComesFromFramesAndRate) {
  struct Case {
    std::size_t samples;
    int channels;
    int rate;
    double seconds;
  };
  // The sample count covers all channels: 44100 samples in stereo are 22050 frames, which last 0.5
  // s at 44100 Hz.
  for (const Case& c : {Case{44100, 1, 44100, 1.0}, Case{44100, 2, 44100, 0.5}, Case{11025, 1, 22050, 0.5},
                        Case{96000, 2, 48000, 1.0}}) {
    const std::vector<std::int16_t> pcm(c.samples, 0);
    const ClipPtr clip = AudioClip::FromPcm16("c", pcm, c.channels, c.rate);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->frames(), c.samples / c.channels);
    EXPECT_DOUBLE_EQ(clip->length(), c.seconds);
  }
}

TEST(AudioClip, FloatSamplesAreClampedAndRounded) {
  const std::vector<float> in = {0.0f, 1.0f, -1.0f, 2.0f, -7.0f, 0.5f, std::numeric_limits<float>::quiet_NaN(),
                                 1.0f / 65534.0f};
  const ClipPtr clip = AudioClip::FromFloat("f", in, 2, 8000);
  ASSERT_TRUE(clip);
  // The scale is 32767 both ways, so -1 gives -32767 and never -32768. 0.5 becomes 16383.5 and
  // rounds up to 16384, NaN becomes silence, and 1/65534 is half a step and rounds to 1.
  const std::vector<std::int16_t> expected = {0, 32767, -32767, 32767, -32767, 16384, 0, 1};
  EXPECT_EQ(std::vector<std::int16_t>(clip->samples().begin(), clip->samples().end()), expected);
}

TEST(AudioClip, MalformedInputIsRefusedWithALine) {
  test::TestWorld world;
  const std::vector<std::int16_t> three(3, 0);
  // Three samples make one whole frame of three channels, so it is the channel count that is
  // refused.
  EXPECT_FALSE(AudioClip::FromPcm16("a", three, 3, 44100));
  EXPECT_FALSE(AudioClip::FromPcm16("b", three, 2, 44100));  // a partial frame
  EXPECT_FALSE(AudioClip::FromPcm16("c", three, 1, 0));
  EXPECT_FALSE(AudioClip::FromPcm16("d", {}, 1, 44100));
  // Exactly one line for each refusal.
  EXPECT_EQ(world.log().size(), 4u);
  EXPECT_TRUE(world.LogContains("'b' refused"));
}

TEST(AudioClip, IdsAreUnique) {
  const std::vector<std::int16_t> pcm(4, 0);
  // Same name and same samples, so the id depends on neither.
  EXPECT_NE(AudioClip::FromPcm16("x", pcm, 1, 8000)->id(), AudioClip::FromPcm16("x", pcm, 1, 8000)->id());
}

TEST(WavWriter, WritesLittleEndianPcmAndReportsAFolderThatIsMissing) {
  test::TestWorld world;
  WavWriter w;
  ASSERT_TRUE(w.Open(world.dataDir() / "w.wav", 1, 8000));
  const std::vector<std::int16_t> samples = {1, -2, 32767, -32768};
  ASSERT_TRUE(w.Append(samples));
  EXPECT_EQ(w.frames(), 4u);
  ASSERT_TRUE(w.Close());
  const std::vector<char> bytes = test::ReadBytes(world.dataDir() / "w.wav");
  // A 44-byte header and four samples of two bytes each.
  ASSERT_EQ(bytes.size(), 52u);
  const std::vector<unsigned char> data(bytes.begin() + 44, bytes.end());
  EXPECT_EQ(data, (std::vector<unsigned char>{0x01, 0x00, 0xfe, 0xff, 0xff, 0x7f, 0x00, 0x80}));
  const test::Wav wav = test::ReadWav(world.dataDir() / "w.wav");
  EXPECT_EQ(wav.samples, samples);
  // 8000 frames per second of one 2-byte sample.
  EXPECT_EQ(wav.byteRate, 16000);

  WavWriter bad;
  // Open does not create missing folders. It fails, keeps an error text, and later appends fail as
  // well.
  EXPECT_FALSE(bad.Open(world.dataDir() / "no" / "such" / "dir.wav", 2, 44100));
  EXPECT_FALSE(bad.error().empty());
  EXPECT_FALSE(bad.Append(samples));
}

}  // namespace
}  // namespace tr
