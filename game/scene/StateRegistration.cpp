/*
 * Hands the writer function of each subsystem to the shared StateSections::Game() under a short
 * key, so that the `state` line can be put together from them without the subsystems knowing each
 * other.
 */
#include "game/scene/StateRegistration.h"

#include <nlohmann/json.hpp>

#include "game/economy/EconomyState.h"
#include "game/game_flow/FlowState.h"
#include "game/match/MatchState.h"
#include "game/screens/GiftState.h"
#include "game/screens/ScreensState.h"
#include "game/screens/ShopState.h"
#include "game/services/ServicesState.h"
#include "game/services/SocialState.h"
#include "game/services/StorageState.h"
#include "game/state/FlagsState.h"
#include "game/state/StateSections.h"

void RegisterStateSections() {
  // Scripts and tools read the line by key and by position: the order here
  // is part of its format.
  StateSections& s = StateSections::Game();
  s.Add("flags", WriteFlagsState);
  s.Add("page", WritePageState);
  s.Add("clock", WriteClockState);
  s.Add("score", WriteScoreState);
  s.Add("coins", WriteCoinsState);
  s.Add("shop", WriteShopState);
  s.Add("players", WritePlayersState);
  s.Add("dialog", WriteDialogState);
  s.Add("incentive", WriteIncentiveState);
  s.Add("offers", WriteOffersState);
  s.Add("gift", WriteGiftState);
  s.Add("sound", WriteSoundState);
  s.Add("analytics", WriteAnalyticsState);
  s.Add("services", WriteServicesState);
  s.Add("ads", WriteAdsState);
  s.Add("revive", WriteReviveState);
  s.Add("storage", WriteStorageState);
  // A new section goes after this one, so the eighteen before it keep their positions. Put in
  // front of "page", for instance, it would move "page" from second to third place and shift
  // everything behind it.
  s.Add("prefs", WritePrefsState);
}
