/*
 * Subscribes MessageLog to each of its names, so received and frames grow in step.
 */
#include "tests/engine/animation/AnimationWorld.h"

#include "engine/core/Time.h"

namespace tr::test {

void MessageLog::Awake() {
  for (const auto& name : names_)
    OnMessage(name, [this, name] {
      received.push_back(name);
      frames.push_back(Time::frameCount);
    });
}

}  // namespace tr::test
