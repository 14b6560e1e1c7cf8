/*
 * Enabling takes over as main; disabling clears only its own claim.
 */
#include "engine/audio/AudioListener.h"

namespace tr {

void AudioListener::OnEnable() { main_ = this; }

void AudioListener::OnDisable() {
  if (main_ == this) main_.Reset();
}

}  // namespace tr
