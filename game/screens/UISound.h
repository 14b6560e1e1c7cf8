#pragma once
// Keeps the settings panel's sound icon in step with the sound setting. The
// registered instance listens to the sound manager, which announces the
// setting when it reads it and after every toggle.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/Sprite.h"

namespace tr {
class Image;
}

class UISound : public tr::Component {
 public:
  // Registered when it wakes unless a live one is.
  static inline tr::Ref<UISound> Instance;
  tr::Sprite soundOnSprite = tr::Sprite::Icon(tr::SpriteShape::SpeakerOn);
  tr::Sprite soundOffSprite = tr::Sprite::Icon(tr::SpriteShape::SpeakerOff);
  tr::Ref<tr::Image> soundImage;
  // A second sound icon; nothing changes it.
  tr::Ref<tr::Image> soundImage2;
  tr::Sprite musicOnSprite = tr::Sprite::Icon(tr::SpriteShape::SpeakerOn);
  tr::Sprite musicOffSprite = tr::Sprite::Icon(tr::SpriteShape::SpeakerOff);
  // The game has no separate music switch; nothing calls UpdateMusicIcon.
  tr::Ref<tr::Image> musicImage;

  // The registered icon shows soundOnSprite when `isSound`, else
  // soundOffSprite; nothing while none is registered.
  static void UpdateSoundIcon(bool isSound);
  static void UpdateMusicIcon(bool isMusic);
  // UpdateSoundIcon with the sound manager's current setting.
  static void ShowSoundSetting();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  tr::Event<bool>::Token listening_ = 0;
};
