#pragma once
// The services' part of the `state` line.
#include <nlohmann/json_fwd.hpp>

// "sound": the sound setting and the playing slots' names; null before the
// sound manager exists.
void WriteSoundState(nlohmann::ordered_json& line);
// "analytics": the social and analytics events sent so far, oldest first.
void WriteAnalyticsState(nlohmann::ordered_json& line);
// "ads": the video service's state ("not initialised", "loading",
// "waiting", "ready", "showing") and whether a video is available; null
// before the service exists.
void WriteAdsState(nlohmann::ordered_json& line);
