#pragma once
// The carousel's companion for a vertical grid of entries in a scroll view:
// it sets the view up (stretched over its parent, a content node that grows
// with its rows, vertical dragging only, a darkened background) and jumps
// the content to an entry. No screen of the game uses it at run time; a
// grid page (a longer roster, say) would.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace tr {
class RectTransform;
}

class VerticalScrollGridLayoutGroup : public tr::Component {
 public:
  // The content's layout rectangle, and its object.
  tr::Ref<tr::RectTransform> scrollPanel;
  tr::Ref<tr::GameObject> putItemsUnderThisObject;

  // Scene set-up: stretches itself over its parent at local position zero;
  // without a content node makes "PutItemsUnderThisObject" (anchors (0, 0)
  // to (1, 1), zero offsets, pivot (0.5, 1), scale one, position zero) with
  // a content-size fitter on the minimum height and a grid whose children
  // align upper centre; turns horizontal dragging off, hands the content to
  // the scroll view (added when missing) and colours the background (added
  // when missing) black at alpha 0.3.
  void CreateAllPanels();
  // Sets the content's local position to (content x, -item's local y, 0) at
  // once. Nothing without a content node.
  void MoveTo(const tr::GameObject& item);
};
