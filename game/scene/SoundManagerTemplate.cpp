#include "game/scene/SoundManagerTemplate.h"

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "game/services/SoundLibrary.h"
#include "game/services/SoundManager.h"
#include "game/utilities/ObjectPool.h"

using namespace tr;

namespace {

// Emitter volumes, [0, 1]. Every clip peaks at the same level, so these
// alone set the balance: music well under the effects, frequent small
// sounds (picks, the checkout loop) under the rarer big ones, and room for
// several at once (music, a coin, the checkout and overlapping picks) to mix
// without clipping.
constexpr float kMusicVolume = 0.28f;
constexpr float kMatchMusicVolume = 0.25f;
constexpr float kPointVolume = 0.35f;
constexpr int kPreloadedPointCopies = 4;

Ref<AudioSource> AddEmitter(GameObject& parent, const std::string& name, const ClipPtr& clip, float volume,
                            bool loop = false) {
  GameObject& child = parent.scene().CreateGameObject(name, &parent.transform());
  auto& source = child.AddComponent<AudioSource>(clip);
  source.SetVolume(volume);
  source.SetLoop(loop);
  return Ref<AudioSource>(source);
}

}  // namespace

Template MakePointSoundTemplate() {
  return Template{"pointSound", [](GameObject& root) {
                    // The source first: it must be enabled before Sound plays it.
                    auto& source = root.AddComponent<AudioSource>(SoundLibrary::Shared().point);
                    source.SetVolume(kPointVolume);
                    root.AddComponent<Sound>().source = Ref<AudioSource>(source);
                  }};
}

Template MakeSoundManagerTemplate() {
  return Template{kSoundManagerName, [](GameObject& root) {
                    const SoundLibrary& lib = SoundLibrary::Shared();
                    auto& m = root.AddComponent<SoundManager>();
                    m.button = AddEmitter(root, "button", lib.button, 0.6f);
                    m.coin = AddEmitter(root, "coin", lib.coin, 0.5f);
                    m.cashOutLoop = AddEmitter(root, "cashOutLoop", lib.cashOutLoop, 0.35f, true);
                    m.cashOutEnd = AddEmitter(root, "cashOutEnd", lib.cashOutEnd, 0.55f);
                    m.menuBG = AddEmitter(root, "menuBG", lib.menuBG, kMusicVolume, true);
                    m.gameplayBG = AddEmitter(root, "gameplayBG", lib.gameplayBG, kMatchMusicVolume, true);
                    m.win = AddEmitter(root, "win", lib.win, 0.6f);
                    m.gameOver = AddEmitter(root, "gameOver", lib.gameOver, 0.55f);
                    // The slot's own emitter carries no Sound component: one
                    // would play it at start-up and switch the slot off.
                    m.point = AddEmitter(root, "point", lib.point, kPointVolume);
                    m.celebrate = AddEmitter(root, "celebrate", lib.celebrate, 0.6f);
                    m.notEnoughVC = AddEmitter(root, "notEnoughVC", lib.notEnoughVC, 0.45f);
                    m.popUp = AddEmitter(root, "popUp", lib.popUp, 0.5f);
                    m.unlock = AddEmitter(root, "unlock", lib.unlock, 0.55f);
                    m.tick = AddEmitter(root, "tick", lib.tick, 0.5f);
                    GameObject& perfects = root.scene().CreateGameObject("perfects", &root.transform());
                    for (std::size_t i = 0; i < lib.perfects.size(); ++i)
                      m.perfects.push_back(AddEmitter(perfects, "perfects" + std::to_string(i), lib.perfects[i], 0.5f));

                    m.pointTemplate = MakePointSoundTemplate();
                    GameObject& poolObject = root.scene().CreateGameObject("SoundPool", &root.transform());
                    auto& pool = poolObject.AddComponent<ObjectPool>();
                    pool.prefabs = {m.pointTemplate};
                    pool.noOfPreloadObjects = kPreloadedPointCopies;
                    m.pool = Ref<ObjectPool>(pool);
                  }};
}
