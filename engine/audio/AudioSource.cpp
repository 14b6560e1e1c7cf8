/*
 * Runs a playback clock on unscaled time and passes changes to a device voice when there is one.
 * The position is base_ plus the time since anchor_ multiplied by pitch_, so elapsed time must be
 * folded into base_ before the rate changes. The clock is updated without asking the audio system,
 * which is why playback state works the same without a device.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Time.h"

namespace tr {
namespace {
// Frame times are sums of floats: a clip that ends exactly on a frame
// boundary must not play one frame longer because of the last bit.
constexpr double kEndTolerance = 1e-6;
}  // namespace

AudioSource::~AudioSource() { ReleaseVoice(); }

void AudioSource::SetClip(ClipPtr clip) {
  if (clip == clip_) return;
  Stop();
  clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
  // std::clamp would let NaN through, so it is turned into silence first.
  volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
  if (voice_ != 0)
    if (AudioSystem* sys = AudioSystem::Current()) sys->ApplyVoiceParams(*this);
}

void AudioSource::SetPitch(float pitch) {
  const float clamped = std::isnan(pitch) ? 1.0f : std::clamp(pitch, kMinPitch, kMaxPitch);
  if (clamped == pitch_) return;
  // Both calls must see the old pitch. After 2 s at pitch 1, base_ becomes 2, and one second at
  // pitch 2 gives 4; without the rebase it would give 6.
  Settle();
  Rebase();
  pitch_ = clamped;
  if (voice_ != 0)
    if (AudioSystem* sys = AudioSystem::Current()) sys->ApplyVoiceParams(*this);
}

void AudioSource::SetLoop(bool loop) {
  if (loop == loop_) return;
  Settle();
  // A 3 s clip looped to position 7 wraps to 1 below and plays 2 s more; unwrapped, it would count
  // as finished at once.
  Rebase();
  // Leaving a loop continues from the current pass to the clip's end.
  if (!loop && clip_ && state_ != State::Stopped) base_ = std::fmod(base_, clip_->length());
  loop_ = loop;
  if (voice_ != 0)
    if (AudioSystem* sys = AudioSystem::Current()) sys->ApplyVoiceParams(*this);
}

void AudioSource::SetSpatial(bool spatial) {
  if (spatial == spatial_) return;
  spatial_ = spatial;
  // Spatial voices play another device copy of the clip: continue on a new
  // voice from the same point.
  if (voice_ != 0)
    if (AudioSystem* sys = AudioSystem::Current()) sys->StartVoice(*this);
}

void AudioSource::SetDistances(float minDistance, float maxDistance) {
  minDistance_ = std::max(minDistance, 0.0f);
  // A maximum below the minimum is raised to it: (5, 2) becomes 5 and 5.
  maxDistance_ = std::max(maxDistance, minDistance_);
  if (voice_ != 0)
    if (AudioSystem* sys = AudioSystem::Current()) sys->ApplyVoiceParams(*this);
}

void AudioSource::Play() {
  if (!clip_ || !isActiveAndEnabled()) return;
  state_ = State::Playing;
  base_ = 0.0;
  anchor_ = Time::unscaledTime;
  if (AudioSystem* sys = AudioSystem::Current()) sys->StartVoice(*this);
}

void AudioSource::Stop() {
  state_ = State::Stopped;
  base_ = 0.0;
  ReleaseVoice();
}

void AudioSource::Pause() {
  if (!isPlaying()) return;
  // Must run before the state changes, since Position() ignores elapsed time unless playing.
  Rebase();
  state_ = State::Paused;
  if (voice_ != 0)
    if (AudioSystem* sys = AudioSystem::Current()) sys->PauseVoice(*this, true);
}

void AudioSource::UnPause() {
  if (state_ != State::Paused) return;
  state_ = State::Playing;
  // A fresh anchor keeps the paused time out of the position.
  anchor_ = Time::unscaledTime;
  if (voice_ != 0)
    if (AudioSystem* sys = AudioSystem::Current()) sys->PauseVoice(*this, false);
}

double AudioSource::Position() const {
  if (state_ != State::Playing) return base_;
  return base_ + (Time::unscaledTime - anchor_) * static_cast<double>(pitch_);
}

void AudioSource::Rebase() {
  base_ = Position();
  anchor_ = Time::unscaledTime;
}

void AudioSource::Settle() {
  if (state_ == State::Playing && Finished()) Stop();
}

// state_ can still say Playing past the clip's end, so queries test this too.
bool AudioSource::Finished() const {
  return !loop_ && clip_ && Position() >= clip_->length() - kEndTolerance;
}

bool AudioSource::isPlaying() const { return state_ == State::Playing && clip_ && !Finished(); }

double AudioSource::time() const {
  if (state_ == State::Stopped || !clip_ || (state_ == State::Playing && Finished())) return 0.0;
  const double pos = Position();
  return loop_ ? std::fmod(pos, clip_->length()) : pos;
}

void AudioSource::ReleaseVoice() {
  if (voice_ == 0) return;
  if (AudioSystem* sys = AudioSystem::Current()) sys->StopVoice(*this);
  // Cleared even when no audio system is left to stop the voice.
  voice_ = 0;
}

void AudioSource::OnEnable() {
  if (playOnAwake_) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

}  // namespace tr
