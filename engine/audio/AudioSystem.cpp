#include "engine/audio/AudioSystem.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/WavWriter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace tr {
namespace {

AudioSystem* g_current = nullptr;

ALCdevice* Dev(void* p) noexcept { return static_cast<ALCdevice*>(p); }

// Sends the process's standard error to /dev/null while it lives. Used for
// the moment a device is opened at start-up; the run log file still gets
// every line the game writes meanwhile.
class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ < 0 || null < 0 || ::dup2(null, STDERR_FILENO) < 0) {
      if (saved_ >= 0) ::close(saved_);
      saved_ = -1;
    }
    if (null >= 0) ::close(null);
  }
  ~QuietStderr() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};
ALCcontext* Ctx(void* p) noexcept { return static_cast<ALCcontext*>(p); }

}  // namespace

AudioSystem::AudioSystem(AudioSettings settings) : settings_(std::move(settings)) {
  if (g_current != nullptr) {
    Log::Write("fatal: a second AudioSystem was created while one is running");
    std::abort();
  }
  g_current = this;
  settings_.voices = std::max(settings_.voices, 0);
  switch (settings_.mode) {
    case AudioMode::Device:
      if (!OpenDevice()) Log::Warning("no sound device: playing silent");
      break;
    case AudioMode::Capture:
      OpenCapture();  // says why when it fails
      break;
    case AudioMode::Null:
      break;
  }
  if (device_ == nullptr) return;
  // Spatial sources fade to silence at their maximum distance.
  alDistanceModel(AL_LINEAR_DISTANCE_CLAMPED);
  ApplyListenerGain();
  PlaceListener();
}

AudioSystem::~AudioSystem() {
  Shutdown();
  if (Engine::Exists()) Engine::Get().RemoveSystem(*this);
  g_current = nullptr;
}

AudioSystem* AudioSystem::Current() noexcept { return g_current; }

bool AudioSystem::OpenDevice() {
  ALCdevice* device = nullptr;
  {
    // The sound libraries print their own diagnostics while they look for
    // a device (ALSA's card probing on a machine without one); the game
    // says in one line what came of it instead.
    const QuietStderr quiet;
    device = alcOpenDevice(nullptr);
  }
  if (device == nullptr) return false;
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (context == nullptr || alcMakeContextCurrent(context) == ALC_FALSE) {
    if (context != nullptr) alcDestroyContext(context);
    alcCloseDevice(device);
    return false;
  }
  device_ = device;
  context_ = context;
  return true;
}

bool AudioSystem::OpenCapture() {
  auto fail = [this](std::string_view why) {
    Log::Warning("audio: cannot capture to '{}': {}; the game runs silent", settings_.capturePath.string(), why);
    capture_.reset();
    return false;
  };
  if (settings_.capturePath.empty()) return fail("no file given");
  if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") == ALC_FALSE) return fail("no loopback renderer");
  ALCdevice* device = alcLoopbackOpenDeviceSOFT(nullptr);
  if (device == nullptr) return fail("the loopback renderer did not open");
  // Float output, quantised to 16 bits here: the library's own 16-bit path
  // dithers, which would turn digital silence into noise, and its limiter
  // would delay the mix by a millisecond.
  if (alcIsRenderFormatSupportedSOFT(device, kCaptureRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT) == ALC_FALSE) {
    alcCloseDevice(device);
    return fail("the renderer lacks 44,100 Hz stereo float output");
  }
  const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                               ALC_FREQUENCY, kCaptureRate, ALC_HRTF_SOFT, ALC_FALSE, ALC_OUTPUT_LIMITER_SOFT,
                               ALC_FALSE, 0};
  ALCcontext* context = alcCreateContext(device, attributes);
  if (context == nullptr || alcMakeContextCurrent(context) == ALC_FALSE) {
    if (context != nullptr) alcDestroyContext(context);
    alcCloseDevice(device);
    return fail("no context on the loopback renderer");
  }
  capture_ = std::make_unique<WavWriter>();
  if (!capture_->Open(settings_.capturePath, kCaptureChannels, kCaptureRate)) {
    const std::string why = capture_->error();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
    return fail(why);
  }
  device_ = device;
  context_ = context;
  return true;
}

void AudioSystem::CloseDevice() {
  if (device_ == nullptr) return;
  for (unsigned v : freeVoices_) {
    alSourceStop(v);
    alDeleteSources(1, &v);
  }
  freeVoices_.clear();
  createdVoices_ = 0;
  for (auto& [id, b] : buffers_) {
    if (b.stereo != 0) alDeleteBuffers(1, &b.stereo);
    if (b.mono != 0) alDeleteBuffers(1, &b.mono);
  }
  buffers_.clear();
  alcMakeContextCurrent(nullptr);
  if (context_ != nullptr) alcDestroyContext(Ctx(context_));
  alcCloseDevice(Dev(device_));
  context_ = nullptr;
  device_ = nullptr;
}

void AudioSystem::Shutdown() {
  while (!playing_.empty()) StopVoice(*playing_.back());
  fades_.clear();  // CloseDevice deletes every voice
  FinishCapture();
  CloseDevice();
}

void AudioSystem::SetMasterVolume(float volume) {
  masterVolume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
  ApplyListenerGain();
}

void AudioSystem::SetMuted(bool muted) {
  muted_ = muted;
  ApplyListenerGain();
}

void AudioSystem::ApplyListenerGain() {
  if (device_ != nullptr) alListenerf(AL_GAIN, muted_ ? 0.0f : masterVolume_);
}

void AudioSystem::PlaceListener() {
  glm::vec3 position(0.0f), forward(0.0f, 0.0f, 1.0f), up(0.0f, 1.0f, 0.0f);
  if (Ref<AudioListener> listener = AudioListener::main()) {
    const Transform& t = listener->transform();
    position = t.position();
    forward = t.forward();
    up = t.up();
  }
  // Our axes and the library's are both right-handed with +y up, so world
  // vectors pass straight through: facing +z, the listener's right is -x.
  const ALfloat orientation[6] = {forward.x, forward.y, forward.z, up.x, up.y, up.z};
  alListener3f(AL_POSITION, position.x, position.y, position.z);
  alListenerfv(AL_ORIENTATION, orientation);
}

void AudioSystem::EndFrame() {
  if (device_ == nullptr) return;
  PlaceListener();
  for (AudioSource* s : playing_)
    if (s->spatial_) {
      const glm::vec3 p = s->transform().position();
      alSource3f(s->voice_, AL_POSITION, p.x, p.y, p.z);
    }
  if (capture_) RenderCapture(Time::unscaledDeltaTime);
  AdvanceFades();
  // Voices of sounds that have ended go back to the pool. The device has
  // already played them out; this keeps the bookkeeping authoritative.
  for (std::size_t i = playing_.size(); i-- > 0;)
    if (playing_[i]->Finished()) playing_[i]->Stop();
}

void AudioSystem::FadeOut(unsigned voice, bool pause) {
  alSourcef(voice, AL_GAIN, 0.0f);
  for (Fade& f : fades_)
    if (f.voice == voice) {
      f.pause = f.pause && pause;
      return;
    }
  // Two frames: the capture renderer ramps within the next frame's mix; a
  // real device mixes on its own clock, within a frame or so.
  fades_.push_back(Fade{voice, 2, pause});
}

void AudioSystem::AdvanceFades() {
  for (std::size_t i = fades_.size(); i-- > 0;) {
    Fade& f = fades_[i];
    if (--f.framesLeft > 0) continue;
    if (f.pause) {
      alSourcePause(f.voice);
    } else {
      alSourceStop(f.voice);
      alSourcei(f.voice, AL_BUFFER, 0);
      freeVoices_.push_back(f.voice);
    }
    fades_.erase(fades_.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void AudioSystem::RenderCapture(double seconds) {
  const double owed = sampleCarry_ + seconds * kCaptureRate;
  const double whole = std::floor(owed);
  sampleCarry_ = owed - whole;
  const auto frames = static_cast<std::size_t>(whole);
  if (frames == 0) return;
  const std::size_t count = frames * kCaptureChannels;
  mixScratch_.resize(count);
  pcmScratch_.resize(count);
  alcRenderSamplesSOFT(Dev(device_), mixScratch_.data(), static_cast<ALCsizei>(frames));
  std::transform(mixScratch_.begin(), mixScratch_.end(), pcmScratch_.begin(), AudioClip::ToPcm16);
  if (capture_->Append(pcmScratch_)) {
    capturedFrames_ += frames;
  } else {
    Log::Line("audio: capture to '{}' stopped: {}", settings_.capturePath.string(), capture_->error());
    FinishCapture();
  }
}

bool AudioSystem::FinishCapture() {
  if (!capture_) return captureComplete_;
  captureComplete_ = capture_->Close();
  if (!captureComplete_)
    Log::Line("audio: capture file '{}' could not be completed: {}", settings_.capturePath.string(),
              capture_->error());
  capture_.reset();
  return captureComplete_;
}

void AudioSystem::PurgeExpiredBuffers() {
  for (auto it = buffers_.begin(); it != buffers_.end();) {
    if (it->second.clip.expired()) {
      if (it->second.stereo != 0) alDeleteBuffers(1, &it->second.stereo);
      if (it->second.mono != 0) alDeleteBuffers(1, &it->second.mono);
      it = buffers_.erase(it);
    } else {
      ++it;
    }
  }
}

unsigned AudioSystem::BufferFor(const ClipPtr& clip, bool spatial) {
  auto it = buffers_.find(clip->id());
  if (it == buffers_.end()) {
    // Clips come and go with scenes: drop the device copies of dead ones
    // whenever a new one arrives.
    PurgeExpiredBuffers();
    it = buffers_.emplace(clip->id(), ClipBuffers{clip}).first;
  }
  unsigned& slot = spatial ? it->second.mono : it->second.stereo;
  if (slot != 0) return slot;

  // Spatial sources need one channel to place; the others get two, so a
  // mono clip reaches both ears at its own level rather than panned centre.
  const std::span<const std::int16_t> in = clip->samples();
  const std::size_t frames = clip->frames();
  std::vector<std::int16_t> converted;
  std::span<const std::int16_t> data = in;
  if (spatial && clip->channels() == 2) {
    converted.resize(frames);
    for (std::size_t f = 0; f < frames; ++f) converted[f] = static_cast<std::int16_t>((in[2 * f] + in[2 * f + 1]) / 2);
    data = converted;
  } else if (!spatial && clip->channels() == 1) {
    converted.resize(frames * 2);
    for (std::size_t f = 0; f < frames; ++f) converted[2 * f] = converted[2 * f + 1] = in[f];
    data = converted;
  }
  alGetError();
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  if (alGetError() != AL_NO_ERROR) return 0;
  alBufferData(buffer, spatial ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, data.data(),
               static_cast<ALsizei>(data.size_bytes()), clip->sampleRate());
  if (alGetError() != AL_NO_ERROR) {
    Log::Line("audio: clip '{}' could not be loaded to the device", clip->name());
    alDeleteBuffers(1, &buffer);
    return 0;
  }
  slot = buffer;
  return slot;
}

void AudioSystem::StartVoice(AudioSource& source) {
  if (device_ == nullptr) return;
  const unsigned buffer = BufferFor(source.clip_, source.spatial_);
  if (buffer == 0) {
    StopVoice(source);
    return;
  }
  // Restarting fades the old voice out and starts the sound on a fresh one.
  if (source.voice_ != 0) StopVoice(source);
  const unsigned voice = AcquireVoice();
  if (voice == 0) {
    if (!voicesExhaustedLogged_)
      Log::Line("audio: all {} voices are busy; further sounds play silently", createdVoices_);
    voicesExhaustedLogged_ = true;
    return;
  }
  source.voice_ = voice;
  playing_.push_back(&source);
  alSourcei(source.voice_, AL_BUFFER, static_cast<ALint>(buffer));
  ApplyVoiceParams(source);
  if (const double at = source.time(); at > 0.0) alSourcef(source.voice_, AL_SEC_OFFSET, static_cast<float>(at));
  alSourcePlay(source.voice_);
}

unsigned AudioSystem::AcquireVoice() {
  if (!freeVoices_.empty()) {
    const unsigned voice = freeVoices_.back();
    freeVoices_.pop_back();
    return voice;
  }
  if (createdVoices_ < settings_.voices) {
    alGetError();
    ALuint id = 0;
    alGenSources(1, &id);
    if (alGetError() == AL_NO_ERROR) {
      ++createdVoices_;
      return id;
    }
  }
  // A new sound matters more than the last moments of a fading one.
  for (auto it = fades_.begin(); it != fades_.end(); ++it)
    if (!it->pause) {
      const unsigned voice = it->voice;
      fades_.erase(it);
      alSourceStop(voice);
      return voice;
    }
  return 0;
}

void AudioSystem::StopVoice(AudioSource& source) {
  const unsigned voice = source.voice_;
  if (voice == 0) return;
  source.voice_ = 0;
  std::erase(playing_, &source);
  if (device_ != nullptr) FadeOut(voice, false);
}

void AudioSystem::PauseVoice(AudioSource& source, bool paused) {
  const unsigned v = source.voice_;
  if (device_ == nullptr || v == 0) return;
  if (paused) {
    FadeOut(v, true);
    return;
  }
  // Resuming before the fade finished keeps the voice running.
  std::erase_if(fades_, [v](const Fade& f) { return f.voice == v; });
  ALint state = AL_STOPPED;
  alGetSourcei(v, AL_SOURCE_STATE, &state);
  if (state == AL_PAUSED) alSourcePlay(v);
  ApplyVoiceParams(source);  // ramps the gain back up
}

void AudioSystem::ApplyVoiceParams(AudioSource& source) {
  const unsigned v = source.voice_;
  if (device_ == nullptr || v == 0) return;
  alSourcef(v, AL_GAIN, source.state_ == AudioSource::State::Paused ? 0.0f : source.volume_);
  alSourcef(v, AL_PITCH, source.pitch_);
  alSourcei(v, AL_LOOPING, source.loop_ ? AL_TRUE : AL_FALSE);
  if (source.spatial_) {
    const glm::vec3 p = source.transform().position();
    alSourcei(v, AL_SOURCE_RELATIVE, AL_FALSE);
    alSource3f(v, AL_POSITION, p.x, p.y, p.z);
    alSourcef(v, AL_ROLLOFF_FACTOR, 1.0f);
    alSourcef(v, AL_REFERENCE_DISTANCE, source.minDistance_);
    alSourcef(v, AL_MAX_DISTANCE, source.maxDistance_);
    alSourcei(v, AL_DIRECT_CHANNELS_SOFT, AL_FALSE);
  } else {
    alSourcei(v, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(v, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(v, AL_ROLLOFF_FACTOR, 0.0f);
    alSourcei(v, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
  }
}

}  // namespace tr
