/*
 * Each function adds one key to the caller's JSON line from a service's current state. Sound and
 * ads test their Instance first and write null without one, so the key is there either way;
 * analytics reads static functions and needs no such test.
 */
#include "game/services/ServicesState.h"

#include <nlohmann/json.hpp>

#include "game/services/AdService.h"
#include "game/services/AnalyticsService.h"
#include "game/services/SoundManager.h"

void WriteSoundState(nlohmann::ordered_json& line) {
  if (SoundManager::Instance)
    line["sound"] = {{"on", SoundManager::isSound}, {"playing", SoundManager::Instance->PlayingSlots()}};
  else
    line["sound"] = nullptr;
}

void WriteAnalyticsState(nlohmann::ordered_json& line) {
  line["analytics"] = {{"social", AnalyticsService::socialSent()}, {"analytics", AnalyticsService::analyticsSent()}};
}

void WriteAdsState(nlohmann::ordered_json& line) {
  if (AdService::Instance)
    line["ads"] = {{"state", AdService::StateName()}, {"available", AdService::IsVideoAvailable()}};
  else
    line["ads"] = nullptr;
}
