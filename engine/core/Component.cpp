/*
 * Turns a component's state flags into paired OnEnable and OnDisable calls, and passes its
 * routines to the scene's scheduler. SetEnabled records the wish, and RefreshLive compares the
 * combined conditions with live_ and acts only on a change.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace tr {

Component::~Component() = default;

Transform& Component::transform() const noexcept { return gameObject_->transform(); }
const std::string& Component::name() const noexcept { return gameObject_->name(); }

void Component::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  if (!gameObject_->scene().building()) RefreshLive();
}

void Component::RefreshLive() {
  const bool should = enabled_ && awoken_ && !removed_ && gameObject_->activeInHierarchy();
  if (should == live_) return;
  // Set before the hook runs, so a SetEnabled(false) inside OnEnable sees the component as live
  // and calls OnDisable at once.
  live_ = should;
  if (should) {
    if (!started_ && !startQueued_) gameObject_->scene().QueueStart(*this);
    OnEnable();
  } else {
    OnDisable();
  }
}

RoutineId Component::StartRoutine(Routine routine) {
  // Counted before the first step runs, since that step may call StopAllRoutines, which does
  // nothing at a count of zero.
  ++routineCount_;
  return gameObject_->scene().routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) { gameObject_->scene().routines().Stop(id); }

void Component::StopAllRoutines() {
  if (routineCount_ > 0) gameObject_->scene().routines().StopAllOf(*this);
}

void Component::OnMessage(std::string name, std::function<void()> handler) {
  // typeid(void) marks a handler without argument, so the pointer is ignored.
  AddMessageHandler(std::move(name), typeid(void), [handler = std::move(handler)](const void*) { handler(); });
}

void Component::AddMessageHandler(std::string name, std::type_index argType, std::function<void(const void*)> call) {
  messages_.push_back(
      {std::move(name), argType, std::make_shared<const std::function<void(const void*)>>(std::move(call))});
}

}  // namespace tr
