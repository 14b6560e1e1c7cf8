#pragma once
// AudioSource: plays one clip on its game object, with volume, pitch and
// looping. Whether it is playing and how far it has got are kept by the
// source itself from the frame time (unscaled: a paused game still plays its
// sounds), the same with or without a sound device, so game logic that waits
// for a sound runs identically in every audio mode. With a device the audio
// system lends the source one of its voices while it plays.
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace tr {

class AudioSystem;

class AudioSource : public Component {
 public:
  // Pitch is clamped to this range.
  static constexpr float kMinPitch = 0.01f;
  static constexpr float kMaxPitch = 16.0f;

  AudioSource() = default;
  explicit AudioSource(ClipPtr clip) : clip_(std::move(clip)) {}
  ~AudioSource() override;

  // Replacing the clip stops the source.
  void SetClip(ClipPtr clip);
  [[nodiscard]] const ClipPtr& clip() const noexcept { return clip_; }
  // Loudness factor, clamped to [0, 1].
  void SetVolume(float volume);
  [[nodiscard]] float volume() const noexcept { return volume_; }
  // Playback rate: 2 plays an octave higher in half the time. Clamped to
  // [kMinPitch, kMaxPitch].
  void SetPitch(float pitch);
  [[nodiscard]] float pitch() const noexcept { return pitch_; }
  void SetLoop(bool loop);
  [[nodiscard]] bool loop() const noexcept { return loop_; }
  // Plays from the start each time the component becomes enabled on an
  // active object. Off by default; set it before the object wakes (while the
  // scene is being built).
  void SetPlayOnAwake(bool value) noexcept { playOnAwake_ = value; }
  [[nodiscard]] bool playOnAwake() const noexcept { return playOnAwake_; }
  // A spatial source sits at its object's position and is panned and
  // attenuated relative to the listener: full volume within minDistance,
  // fading linearly to silence at maxDistance (metres). Other sources (the
  // default) play straight to both ears, stereo clips left and right.
  void SetSpatial(bool spatial);
  [[nodiscard]] bool spatial() const noexcept { return spatial_; }
  void SetDistances(float minDistance, float maxDistance);
  [[nodiscard]] float minDistance() const noexcept { return minDistance_; }
  [[nodiscard]] float maxDistance() const noexcept { return maxDistance_; }

  // Plays the clip from its start (restarting if it was playing). Does
  // nothing without a clip or while the component is not active and enabled.
  void Play();
  void Stop();
  // Pause keeps the position; UnPause continues from it. Only a playing
  // source pauses.
  void Pause();
  void UnPause();

  // True from Play until Stop, or until the clip's end (its length divided
  // by the pitch) for a source that does not loop. False while paused.
  [[nodiscard]] bool isPlaying() const;
  [[nodiscard]] bool isPaused() const noexcept { return state_ == State::Paused; }
  // Seconds into the clip (at the clip's own rate); 0 when not playing.
  [[nodiscard]] double time() const;
  // Holding a device voice (only while audible playback is possible).
  [[nodiscard]] bool hasVoice() const noexcept { return voice_ != 0; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class AudioSystem;
  enum class State { Stopped, Playing, Paused };

  // Clip seconds played, not wrapped for loops.
  [[nodiscard]] double Position() const;
  // Moves the time played so far into base_, so pitch or loop can change.
  void Rebase();
  [[nodiscard]] bool Finished() const;
  // A sound that has reached its end counts as stopped before its loop or
  // pitch changes, so it cannot come back to life.
  void Settle();
  void ReleaseVoice();

  ClipPtr clip_;
  float volume_ = 1.0f;
  float pitch_ = 1.0f;
  float minDistance_ = 1.0f;
  float maxDistance_ = 50.0f;
  bool loop_ = false;
  bool playOnAwake_ = false;
  bool spatial_ = false;
  State state_ = State::Stopped;
  double base_ = 0.0;    // clip seconds played before anchor_
  double anchor_ = 0.0;  // Time::unscaledTime when base_ was taken
  unsigned voice_ = 0;   // the device voice lent by the audio system, 0 for none
};

}  // namespace tr
