/*
 * Pairs each flag's name with a pointer to its static variable, so the state dump and ResetAll
 * work from one table.
 */
#include "game/state/GlobalData.h"

// A new flag needs a row here and a larger array size, or both users miss it.
std::array<GlobalData::Flag, 11> GlobalData::All() {
  return {{{"isInGamePlay", &isInGamePlay},
           {"isGameOver", &isGameOver},
           {"isToMove", &isToMove},
           {"isReviveTaken", &isReviveTaken},
           {"isInPause", &isInPause},
           {"isToShowGameOverUI", &isToShowGameOverUI},
           {"isInPurchasePage", &isInPurchasePage},
           {"isToSwitch", &isToSwitch},
           {"isScoredFirst", &isScoredFirst},
           {"isTimeOut", &isTimeOut},
           {"isToFallBall", &isToFallBall}}};
}

void GlobalData::ResetAll() {
  for (auto& f : All()) *f.value = false;
}
