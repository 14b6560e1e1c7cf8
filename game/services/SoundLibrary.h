#pragma once
// The game's sounds, synthesised at start-up: one clip per sound slot of the
// sound manager, the rising perfect sequence and the two music loops.
//
// Every clip is mono at 44,100 Hz and deterministic (the same samples on
// every run). One-shots start and end at zero, so they never click; the
// three loops (cashOutLoop, menuBG, gameplayBG) are exactly periodic: notes
// that ring past the end of a loop carry on at its start, so the seam is
// neither heard nor clicks. Each clip peaks a little below full scale; how
// loud it is next to the others is set by its emitter's volume.
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

struct NamedClip {
  std::string name;  // the slot's name; perfect entries are "perfects0", "perfects1", ...
  tr::ClipPtr clip;
  bool loop = false;
};

struct SoundLibrary {
  // Peak level of every clip, as a fraction of full scale.
  static constexpr float kPeak = 0.89f;  // about -1 dBFS

  tr::ClipPtr button, coin, cashOutLoop, cashOutEnd, menuBG, gameplayBG, win, gameOver, point, celebrate, notEnoughVC,
      popUp, unlock, tick;
  // Rising in pitch, one step per entry.
  std::vector<tr::ClipPtr> perfects;

  // Every clip in slot order, perfects last.
  [[nodiscard]] std::vector<NamedClip> All() const;

  // Silent: the two music loops (menuBG, gameplayBG) are silence exactly as
  // long as the music, for runs that nobody hears (no sound device and no
  // capture): they start, loop and end as always, and the start spares
  // their making, most of the work. Every other clip is made as usual.
  enum class Music { Heard, Silent };

  // Synthesises every clip.
  [[nodiscard]] static SoundLibrary Make(Music music = Music::Heard);
  // The set every sound manager shares, made on first use (or taken from
  // StartMaking's thread, waiting for it if need be). Main thread only.
  [[nodiscard]] static const SoundLibrary& Shared();
  // Starts synthesising the set on a thread of its own, so start-up goes
  // on meanwhile (once per process; later calls do nothing). Main thread
  // only, before the first Shared().
  static void StartMaking(Music music = Music::Heard);
};
