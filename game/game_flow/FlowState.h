#pragma once
// The game flow's part of the `state` line.
#include <nlohmann/json_fwd.hpp>

// "page" (the active page's name, empty without one or without the UI),
// "pageBusy" (a page change is running) and "loading" (a scene load is
// running).
void WritePageState(nlohmann::ordered_json& line);
// "dialog": whether it is open and its texts; null without the dialog.
void WriteDialogState(nlohmann::ordered_json& line);
// "incentive": whether the pop-up is open, its message, whether its coin
// panel is the box on screen and its watch-video button shows; null
// without the pop-up.
void WriteIncentiveState(nlohmann::ordered_json& line);
// "prefs": the stored clocks and flags of the timed offers and the rating
// prompt (DAILY_OFFER_TIME, FIRST_TIME_OFFER, DAILY_RATE_TIME,
// ALREADY_RATED) as stored: the stamps as text, "" when absent.
void WritePrefsState(nlohmann::ordered_json& line);
