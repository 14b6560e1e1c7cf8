/*
 * Swaps the icon sprites to match the settings. The component that wins the registration
 * subscribes to the sound manager, and its handler goes through the static update, which does
 * nothing without a registered instance or its image.
 */
#include "game/screens/UISound.h"

#include "engine/ui/Image.h"
#include "game/services/SoundManager.h"
#include "game/utilities/InstanceRegistry.h"

void UISound::Awake() {
  if (RegisterInstance(Instance, *this))
    listening_ = SoundManager::onSoundIconChanged.Add([](bool isSound) { UpdateSoundIcon(isSound); });
}

void UISound::OnDestroy() {
  // Zero means this component never subscribed, because it did not get the registration.
  if (listening_ != 0) SoundManager::onSoundIconChanged.Remove(listening_);
  listening_ = 0;
}

void UISound::UpdateSoundIcon(bool isSound) {
  UISound* icon = Instance.get();
  if (icon == nullptr || !icon->soundImage) return;
  icon->soundImage->sprite = isSound ? icon->soundOnSprite : icon->soundOffSprite;
}

void UISound::UpdateMusicIcon(bool isMusic) {
  UISound* icon = Instance.get();
  if (icon == nullptr || !icon->musicImage) return;
  icon->musicImage->sprite = isMusic ? icon->musicOnSprite : icon->musicOffSprite;
}

void UISound::ShowSoundSetting() { UpdateSoundIcon(SoundManager::isSound); }
