#pragma once
// Keeps an icon beside a right-aligned number: whenever the number's
// character count changes, the icon moves so that it stays one character
// width clear of the number's left end. The number's right edge is expected
// at the parent's pivot (x = 0), where the icon's position is measured from.
// The number's box is taken as fixed: the count is looked at again when the
// text changes.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace tr {
class RectTransform;
class Text;
class Transform;
}  // namespace tr

class UIScore : public tr::Component {
 public:
  tr::Ref<tr::Transform> icon;
  tr::Ref<tr::Text> text;
  // Width of one character of `text`, in the icon's local units.
  float textSize = 40.0f;
  // Extra room between the icon and the number, same units.
  float xOffset = 0.0f;
  // Optional: a backdrop sharing the icon's parent, pivot at its right
  // edge, whose width is kept at the distance from that parent's pivot to
  // the icon's centre plus `backgroundPadding`, so it grows with the number.
  tr::Ref<tr::RectTransform> background;
  float backgroundPadding = 0.0f;

 protected:
  // After the frame's updates, so a number written in Update is followed
  // in the same frame.
  void LateUpdate() override;

 private:
  float x = 0.0f;
  int length = -1;  // character count last seen; -1 before the first look
  std::string seenText_;  // the text that count was taken from
};
