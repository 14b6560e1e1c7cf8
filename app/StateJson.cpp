// The `state` line of automation scripts. Each feature adds the fields it
// shows here; fixed keys that do not exist yet are null.
#include <nlohmann/json.hpp>

#include <cmath>

#include "app/GameApp.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "game/economy/StoreManager.h"
#include "game/game_flow/Navigation.h"
#include "game/game_flow/UI.h"
#include "game/game_flow/PopUp.h"
#include "game/state/GlobalData.h"
#include "game/match/GameController.h"
#include "game/match/PlayerController.h"
#include "game/match/PlayerView.h"
#include "game/match/ScoreManager.h"
#include "game/services/AnalyticsService.h"
#include "game/services/SoundManager.h"

namespace app {

std::string StateLine() {
  nlohmann::ordered_json j;
  j["frame"] = tr::Time::frameCount;
  // Game time in seconds, rounded to microseconds so lines stay readable.
  j["time"] = std::round(tr::Time::time * 1e6) / 1e6;
  nlohmann::ordered_json flags = nlohmann::ordered_json::object();
  for (const auto& f : GlobalData::All()) flags[std::string(f.name)] = *f.value;
  j["flags"] = std::move(flags);
  if (UI* ui = UI::Instance.get()) {
    j["page"] = ui->currentActivePage ? ui->currentActivePage->name() : std::string();
    j["pageBusy"] = ui->isLoading;
  } else {
    j["page"] = "";
    j["pageBusy"] = false;
  }
  j["loading"] = Navigation::Instance ? Navigation::Instance->IsLoading() : false;
  if (auto gc = GameController::Current()) {
    j["clock"] = gc->seconds;
    j["availableItems"] = gc->availableItems.size();
    j["takenItems"] = gc->unavailableItems.size();
  } else {
    j["clock"] = nullptr;
  }
  j["score"] = ScoreManager::score;
  j["best"] = ScoreManager::GetBestScore();
  j["coins"] = StoreManager::GetBalance(StoreManager::DEFAULT_VIRTUAL_CURENCY);
  if (auto pc = PlayerController::Current()) {
    nlohmann::ordered_json players = nlohmann::ordered_json::array();
    for (const auto& ref : pc->players) {
      const PlayerView* p = ref.get();
      if (p == nullptr) continue;
      const auto pos = p->transform().position();
      players.push_back({{"name", p->Name},
                         {"self", p->self},
                         {"purchasedAmount", p->purchasedAmount},
                         {"trollyFill", p->trollyFill},
                         {"pickedItems", p->pickedItems.size()},
                         {"emptyingCart", p->emptyingCart},
                         {"x", std::round(pos.x * 1000) / 1000},
                         {"z", std::round(pos.z * 1000) / 1000}});
    }
    j["players"] = std::move(players);
  } else {
    j["players"] = nullptr;
  }
  if (PopUp* dialog = PopUp::Instance.get()) {
    auto text = [](const tr::Ref<tr::Text>& t) { return t ? t->text : std::string(); };
    j["dialog"] = {{"open", dialog->IsOpen()},
                   {"details", text(dialog->details)},
                   {"submit", text(dialog->submitTextValue)},
                   {"cancel", text(dialog->cancelTextValue)}};
  } else {
    j["dialog"] = nullptr;
  }
  j["incentive"] = nullptr;
  if (SoundManager::Instance)
    j["sound"] = {{"on", SoundManager::isSound}, {"playing", SoundManager::Instance->PlayingSlots()}};
  else
    j["sound"] = nullptr;
  j["analytics"] = {{"social", AnalyticsService::socialSent()}, {"analytics", AnalyticsService::analyticsSent()}};
  return j.dump();
}

}  // namespace app
