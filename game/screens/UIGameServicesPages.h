#pragma once
// The game's own leaderboard and achievements screens. Each is a page of
// the page manager: it answers "OnUIDisabling" at once and, as it starts,
// fills its list from SocialService (the board's top rows with the
// player's row marked; every achievement, locked or unlocked with its
// date). The list scrolls when it is longer than its view. Both pages
// leave by the back action.
#include <cstddef>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace tr {
class RectTransform;
class Text;
}  // namespace tr

class UILeaderboard : public tr::Component {
 public:
  static constexpr std::size_t MAX_ROWS = 50;
  static constexpr float ROW_HEIGHT = 120.0f;

  // Scene data: the rows' parent (top-anchored, the scroll's content) and
  // the text shown while the board is empty.
  tr::Ref<tr::RectTransform> rows;
  tr::Ref<tr::Text> emptyText;
  // The player's rank line under the title.
  tr::Ref<tr::Text> ownRank;

  // Builds the rows again from the service.
  void Refresh();

 protected:
  void Awake() override;
  void Start() override { Refresh(); }
};

class UIAchievements : public tr::Component {
 public:
  static constexpr float ROW_HEIGHT = 150.0f;

  tr::Ref<tr::RectTransform> rows;
  // "n OF 7 UNLOCKED".
  tr::Ref<tr::Text> summary;

  void Refresh();

 protected:
  void Awake() override;
  void Start() override { Refresh(); }
};
