#pragma once
// A shopper's floating name tag. It sits exactly on its target's position
// after every update of the frame (the template lifts the text above the
// shopper's head, facing the camera), and removes itself once its shopper
// is gone.
//
// Messages (how the player controller fills a fresh tag): "SetTarget" with
// a tr::Ref<tr::Transform>, "SetName" with a std::string.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"

namespace tr {
class TextMesh;
class Transform;
}  // namespace tr

class PlayerNameView : public tr::Component {
 public:
  // The shopper's node.
  tr::Ref<tr::Transform> target;
  // The text in the 3D scene; the first TextMesh under this object when
  // left empty.
  tr::Ref<tr::TextMesh> playerName;

  void SetTarget(tr::Ref<tr::Transform> shopper);
  void SetName(const std::string& name);

 protected:
  void Awake() override;
  void LateUpdate() override;

 private:
  bool followed_ = false;  // a target was set, so losing it means the shopper is gone
};
