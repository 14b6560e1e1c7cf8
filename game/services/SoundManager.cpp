#include "game/services/SoundManager.h"

#include <algorithm>
#include <utility>

#include "engine/animation/Tween.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Haptics.h"
#include "engine/storage/Preferences.h"
#include "game/utilities/InstanceRegistry.h"
#include "game/utilities/ObjectPool.h"

using namespace tr;

void SoundManager::Awake() {
  // A second manager stays unregistered but still reads the setting.
  RegisterInstance(Instance, *this);
  CheckSound();
}

void SoundManager::CheckSound() {
  // Anything but 0 counts as off, so a damaged value never blares music.
  isSound = Preferences::GetInt(IS_SOUND, 0) == 0;
  onSoundIconChanged.Invoke(isSound);
}

void SoundManager::ToggleSound(std::function<void(bool)> isSoundOn) {
  if (isSound) {
    isSound = false;
    Preferences::SetInt(IS_SOUND, 1);
    if (isSoundOn) isSoundOn(false);
    // At once, not slid down: switching off must silence the music now.
    if (gameplayBG) gameplayBG->Stop();
    if (menuBG) menuBG->Stop();
  } else {
    isSound = true;
    Preferences::SetInt(IS_SOUND, 0);
    if (isSoundOn) isSoundOn(true);
  }
  // Plays only when sound is now on: switching on always starts the match
  // music, on the menu too.
  PlaySound(gameplayBG);
  onSoundIconChanged.Invoke(isSound);
}

void SoundManager::PlaySound(AudioSource* audio) {
  if (!isSound || audio == nullptr) return;
  // A pitch-down still running on this emitter would drag the fresh start
  // down and stop it; the new play wins.
  for (const Stopping& s : stopping_)
    if (s.source == audio) StopRoutine(s.routine);
  ForgetFinishedStops();
  audio->SetPitch(1.0f);
  audio->Play();
}

void SoundManager::PoolAndPlay(const Template& soundObj) {
  if (!isSound || !pool || !soundObj.valid()) return;
  // The copy's Sound component plays it as it wakes.
  pool->Pool(soundObj).SetActive(true);
}

void SoundManager::PlayPerfectSound() {
  if (perfects.empty()) return;
  index = std::clamp(index, 0, static_cast<int>(perfects.size()) - 1);
  PlaySound(perfects[static_cast<std::size_t>(index)]);
  index = std::min(index + 1, static_cast<int>(perfects.size()) - 1);
}

void SoundManager::ResetSequence() { index = 0; }

void SoundManager::ChangePitch(AudioSource* source, float pitch, float duration) {
  if (source == nullptr) return;
  const Ref<AudioSource> ref(source);
  Tween::To([ref] { return ref ? ref->pitch() : 1.0f; },
            [ref](float v) {
              if (ref) ref->SetPitch(v);
            },
            pitch, duration)
      .SetLink(*source);
}

void SoundManager::StopBG(AudioSource* s) {
  if (s == nullptr) return;
  ForgetFinishedStops();
  const RoutineId id = StartRoutine(PitchDown(Ref<AudioSource>(s)));
  // A routine that already ended in its first step has nothing to cancel.
  if (gameObject().scene().routines().IsRunning(id)) stopping_.push_back({Ref<AudioSource>(s), id});
}

Routine SoundManager::PitchDown(Ref<AudioSource> s) {
  // Pitch 1 to 0 over half a second of game time, one step per frame from
  // the frame of the call; the stop comes on the frame after pitch 0. The
  // volume is left alone. (The source clamps 0 to its lowest pitch.)
  double progress = 0.0;
  while (true) {
    progress += 2.0 * static_cast<double>(Time::deltaTime);
    if (!s) co_return;
    s->SetPitch(static_cast<float>(1.0 - std::min(progress, 1.0)));
    co_await NextFrame{};
    if (progress >= 1.0) {
      if (s) s->Stop();
      co_return;
    }
  }
}

void SoundManager::ForgetFinishedStops() {
  const RoutineScheduler& routines = gameObject().scene().routines();
  std::erase_if(stopping_, [&](const Stopping& s) { return !routines.IsRunning(s.routine); });
}

bool SoundManager::IsStopping(const AudioSource* s) const {
  if (s == nullptr) return false;
  const RoutineScheduler& routines = gameObject().scene().routines();
  return std::any_of(stopping_.begin(), stopping_.end(), [&](const Stopping& entry) {
    return entry.source.get() == s && routines.IsRunning(entry.routine);
  });
}

std::vector<std::string> SoundManager::PlayingSlots() const {
  auto playing = [](const Ref<AudioSource>& s) { return s && s->isPlaying(); };
  bool pointCopies = false;
  if (pool)
    for (const Ref<GameObject>& copy : pool->list())
      if (copy && copy->activeSelf() && copy->name() == pointTemplate.name)
        if (auto* src = copy->GetComponent<AudioSource>(); src != nullptr && src->isPlaying()) pointCopies = true;

  const std::pair<const char*, bool> slots[] = {
      {"button", playing(button)},
      {"coin", playing(coin)},
      {"cashOutLoop", playing(cashOutLoop)},
      {"cashOutEnd", playing(cashOutEnd)},
      {"menuBG", playing(menuBG)},
      {"gameplayBG", playing(gameplayBG)},
      {"win", playing(win)},
      {"gameOver", playing(gameOver)},
      {"point", playing(point) || pointCopies},
      {"celebrate", playing(celebrate)},
      {"notEnoughVC", playing(notEnoughVC)},
      {"popUp", playing(popUp)},
      {"unlock", playing(unlock)},
      {"tick", playing(tick)},
      {"perfects", std::any_of(perfects.begin(), perfects.end(), playing)},
  };
  std::vector<std::string> out;
  for (const auto& [name, on] : slots)
    if (on) out.emplace_back(name);
  return out;
}

// Haptics pass only the pulse type; they ignore the sound setting.
void SoundManager::HapticLight() { Haptics::Pulse(HapticType::Light); }
void SoundManager::HapticMedium() { Haptics::Pulse(HapticType::Medium); }
void SoundManager::HapticHeavy() { Haptics::Pulse(HapticType::Heavy); }
void SoundManager::HapticFail() { Haptics::Pulse(HapticType::Failure); }
void SoundManager::HapticSuccess() { Haptics::Pulse(HapticType::Success); }

void Sound::OnEnable() {
  if (SoundManager::Instance) SoundManager::Instance->PlaySound(source);
}

void Sound::Update() {
  // Back to the pool: an inactive copy is a free one.
  if (!source || !source->isPlaying()) gameObject().SetActive(false);
}
