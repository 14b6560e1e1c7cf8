#pragma once
// AudioSystem: the sound device, the pool of device voices that playing
// sources borrow, the device copies of clips, the listener and the master
// volume. One exists at a time; sources find it through Current(). Register
// it with Engine::AddSystem so it takes part in the frame (its EndFrame
// places the listener and spatial sources, and in capture mode mixes the
// frame into the capture file). Without it, sources keep time and stay silent.
//
// Modes:
//   Device   the default output device. When there is none the game runs
//            silent, says so in one log line, and carries on.
//   Null     no device at all: silent (headless runs).
//   Capture  no speakers: the mix is rendered in step with game time, each
//            frame exactly that frame's unscaled delta time at 44,100 Hz
//            (stereo, carrying the fractional sample), and written as a
//            16-bit PCM WAV file, byte-identical from run to run.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"

namespace tr {

class AudioSource;
class WavWriter;

enum class AudioMode { Device, Null, Capture };

struct AudioSettings {
  AudioMode mode = AudioMode::Device;
  // Capture: the WAV file to write (its folder must exist).
  std::filesystem::path capturePath;
  // Most sounds heard at once; further sources play on, silently.
  int voices = 32;
};

class AudioSystem final : public EngineSystem {
 public:
  static constexpr int kCaptureRate = 44100;
  static constexpr int kCaptureChannels = 2;

  // Opens the device for the mode. A second live AudioSystem is a
  // programming error (aborts).
  explicit AudioSystem(AudioSettings settings = {});
  // Shutdown(), and leaves the engine if it was registered there.
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // The live system, or nullptr.
  [[nodiscard]] static AudioSystem* Current() noexcept;

  [[nodiscard]] AudioMode mode() const noexcept { return settings_.mode; }
  // A device is mixing (a real one, or the capture renderer).
  [[nodiscard]] bool audible() const noexcept { return device_ != nullptr; }

  // Scales everything heard, [0, 1].
  void SetMasterVolume(float volume);
  [[nodiscard]] float masterVolume() const noexcept { return masterVolume_; }
  // Silences the output without touching the master volume or the sources
  // (the application mutes while its window is minimised).
  void SetMuted(bool muted);
  [[nodiscard]] bool muted() const noexcept { return muted_; }

  // Capture: sample frames (one sample per channel each) written so far.
  [[nodiscard]] std::uint64_t capturedFrames() const noexcept { return capturedFrames_; }
  // Capture: completes the WAV file now; later frames are not captured.
  // True when the file is complete (also when it already was).
  bool FinishCapture();

  // Voices lent to sources right now (not counting voices still fading out
  // after a stop).
  [[nodiscard]] int activeVoices() const noexcept { return static_cast<int>(playing_.size()); }

  // Stops every voice, frees the device copies of clips, finishes a capture
  // and closes the device. Sources keep time, silently. Idempotent.
  void Shutdown();

  void EndFrame() override;

 private:
  friend class AudioSource;
  // A voice ramping to silence before it stops or pauses: cutting a sound
  // mid-wave clicks, so the gain goes to 0 over the next mix first.
  struct Fade {
    unsigned voice = 0;
    int framesLeft = 0;  // EndFrames until the voice stops or pauses
    bool pause = false;  // paused and kept by its source, else stopped and freed
  };
  struct ClipBuffers {
    std::weak_ptr<const AudioClip> clip;
    unsigned stereo = 0;  // both ears, for sources that are not spatial
    unsigned mono = 0;    // for spatial sources
  };

  bool OpenDevice();
  bool OpenCapture();
  void CloseDevice();
  void ApplyListenerGain();
  void PlaceListener();
  void RenderCapture(double seconds);
  unsigned BufferFor(const ClipPtr& clip, bool spatial);
  void PurgeExpiredBuffers();

  // Called by AudioSource. StartVoice (re)starts the source's sound on a
  // fresh voice from source.time(); StopVoice takes the voice back.
  void StartVoice(AudioSource& source);
  void StopVoice(AudioSource& source);
  void PauseVoice(AudioSource& source, bool paused);
  void ApplyVoiceParams(AudioSource& source);

  unsigned AcquireVoice();
  void FadeOut(unsigned voice, bool pause);
  void AdvanceFades();

  AudioSettings settings_;
  void* device_ = nullptr;   // ALCdevice
  void* context_ = nullptr;  // ALCcontext
  float masterVolume_ = 1.0f;
  bool muted_ = false;
  bool voicesExhaustedLogged_ = false;
  bool captureComplete_ = false;

  std::vector<unsigned> freeVoices_;
  int createdVoices_ = 0;
  std::vector<AudioSource*> playing_;  // holders of voices
  std::vector<Fade> fades_;
  std::unordered_map<std::uint64_t, ClipBuffers> buffers_;

  std::unique_ptr<WavWriter> capture_;
  std::vector<float> mixScratch_;
  std::vector<std::int16_t> pcmScratch_;
  double sampleCarry_ = 0.0;  // fraction of a sample frame owed to the next frame
  std::uint64_t capturedFrames_ = 0;
};

}  // namespace tr
