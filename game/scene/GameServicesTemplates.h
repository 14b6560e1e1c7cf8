#pragma once
// Builders of the game-services pieces of the store: the service on the
// object that survives loads, its two pages ("LeaderboardPage",
// "AchievementsPage", each with a "Back" button and a scrolling list) and
// the connections from its news to the page manager and the dialog.
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

struct StoreSceneParts;

inline constexpr const char* LEADERBOARD_PAGE = "LeaderboardPage";
// Above the pages and the dialog, below the curtain.
inline constexpr int TOAST_CANVAS_ORDER = 25;
inline constexpr const char* ACHIEVEMENTS_PAGE = "AchievementsPage";

[[nodiscard]] tr::Template MakeLeaderboardPage();
[[nodiscard]] tr::Template MakeAchievementsPage();

// Once per run on `parts.services`: the local profile (unless a platform
// is installed already, as tests do) and SocialService with the ids of the
// build settings; the desktop push service (the same way) and
// PushNotification with the push application id. Every load: the two pages on the page manager, and the
// service's screens, network-failure and permission dialogs and share
// message connected for the scene's lifetime, and a "NativeActivity" bridge
// (the desktop bridge installed once, unless one is).
void BuildGameServices(const StoreSceneParts& parts);
