#pragma once
// The one place through which the game plays music and sound effects and
// fires haptic pulses. Holds the player's sound on/off setting ("isSound"
// in the preferences: 0 or absent = on, 1 = off). Every play request passes
// the gate: with sound off nothing plays; haptics are not gated.
#include <functional>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"

class ObjectPool;

class SoundManager : public tr::Component {
 public:
  static inline tr::Ref<SoundManager> Instance;
  static inline bool isSound = true;
  static constexpr const char* IS_SOUND = "isSound";

  // Emitter slots (AudioSources on child objects of the manager).
  tr::Ref<tr::AudioSource> button, coin, cashOutLoop, cashOutEnd, menuBG, gameplayBG, win, gameOver, point,
      celebrate, notEnoughVC, popUp, unlock;
  std::vector<tr::Ref<tr::AudioSource>> perfects;
  int index = 0;
  tr::Ref<ObjectPool> pool;
  // The template of the pooled one-shot copies of `point` (a Sound object).
  tr::Template pointTemplate;

  void CheckSound();
  void ToggleSound(std::function<void(bool)> isSoundOn);
  void PlaySound(tr::AudioSource* audio);
  void PlaySound(const tr::Ref<tr::AudioSource>& audio) { PlaySound(audio.get()); }
  void PoolAndPlay(const tr::Template& soundObj);
  void PlayPerfectSound();
  void ResetSequence();
  void ChangePitch(tr::AudioSource* source, float pitch, float duration);
  void StopBG(tr::AudioSource* s);
  void StopBG(const tr::Ref<tr::AudioSource>& s) { StopBG(s.get()); }
  void HapticLight();
  void HapticMedium();
  void HapticHeavy();
  void HapticFail();
  void HapticSuccess();

 protected:
  void Awake() override;
};

// On each pooled one-shot sound object: plays its source when switched on,
// and switches its object off once the source has stopped.
class Sound : public tr::Component {
 public:
  tr::Ref<tr::AudioSource> source;

 protected:
  void OnEnable() override;
  void Update() override;
};
