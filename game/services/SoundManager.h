#pragma once
// The one place through which the game plays music and sound effects and
// fires haptic pulses. Holds the player's sound on/off setting ("isSound"
// in the preferences: 0 or absent = on, 1 = off). Every play request passes
// the gate: with sound off nothing plays; haptics are not gated.
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"

class ObjectPool;

class SoundManager : public tr::Component {
 public:
  static inline tr::Ref<SoundManager> Instance;
  static inline bool isSound = true;
  static constexpr const char* IS_SOUND = "isSound";
  // Raised with the sound state whenever the settings panel's sound icon
  // should show it: after CheckSound and after every toggle. The menu
  // subscribes its icon here.
  static inline tr::Event<bool> onSoundIconChanged;

  // Emitter slots (AudioSources on child objects of the manager).
  tr::Ref<tr::AudioSource> button, coin, cashOutLoop, cashOutEnd, menuBG, gameplayBG, win, gameOver, point,
      celebrate, notEnoughVC, popUp, unlock, tick;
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

  // True while a pitch-down stop is running on `s` (the track still plays
  // but is on its way out).
  [[nodiscard]] bool IsStopping(const tr::AudioSource* s) const;
  // The names of the slots playing now, in slot order ("perfects" once for
  // any entry of the sequence; "point" also for its pooled copies).
  [[nodiscard]] std::vector<std::string> PlayingSlots() const;

 protected:
  void Awake() override;

 private:
  struct Stopping {
    tr::Ref<tr::AudioSource> source;
    tr::RoutineId routine = 0;
  };
  tr::Routine PitchDown(tr::Ref<tr::AudioSource> s);
  void ForgetFinishedStops();

  std::vector<Stopping> stopping_;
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
