#pragma once
// The four page templates of the page manager, laid out for the 1080 x 1920
// reference canvas (and any wider window, which only adds room at the
// sides): "MenuPage", "GamePlayPage", "GameOverPage" and "PurchasePage".
// Each page's root stretches over the page canvas and carries the page's
// controller and a UIButton; every button object is named after the action
// it calls, so scripts can `click` it.
//
// The match display leaves the bottom middle free for the scene's joystick
// and the top middle for the scene's time-warning banner.
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/scene/FlowTemplates.h"

class UI;

inline constexpr const char* MENU_PAGE = "MenuPage";
inline constexpr const char* GAME_PLAY_PAGE = "GamePlayPage";
inline constexpr const char* GAME_OVER_PAGE = "GameOverPage";
inline constexpr const char* PURCHASE_PAGE = "PurchasePage";

// The menu: title, coin balance, name field, Play, the row of round
// buttons (shop, leaderboard, achievements, share), the settings button and
// the settings panel (sound, rate, like, more) that slides in for the main
// buttons, and the exit animation ("exit", ending with "OnExit") with the
// home section's "Home" and "HideHomeSection".
[[nodiscard]] tr::Template MakeMenuPage();
// The match display: clock, coin balance, the live top-three board, the
// full-trolley message, the end-match button and the how-to-play hint.
[[nodiscard]] tr::Template MakeGamePlayPage();
// The game-over page: score and best score, the ranking list, the win
// effect, Replay, Home and the shop, and the hidden offer boxes.
[[nodiscard]] tr::Template MakeGameOverPage();
// A stand-in for the character shop: its title, the coin balance and Back.
[[nodiscard]] tr::Template MakePurchasePage();
// All four, for FlowTemplates::BuildPageCanvas / BuildFlow.
[[nodiscard]] PageTemplates MakePageTemplates();

// Puts the menu page on the page canvas of `ui` as the scene's starting
// page: stretched over the canvas, below the loading panel, and the
// current page unless one is already on screen. Returns the page.
tr::GameObject& BuildMenuPage(UI& ui);
