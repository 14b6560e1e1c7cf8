/*
 * Takes a snapshot of the game flow as JSON, reading the live UI objects and the stored
 * preferences without changing them. Each writer adds its own keys to the caller's object and does
 * not depend on the others, but ordered_json keeps insertion order, so the order of calls is the
 * order of the output.
 */
#include "game/game_flow/FlowState.h"

#include <nlohmann/json.hpp>

#include <string>

#include "engine/storage/Preferences.h"
#include "engine/ui/Text.h"
#include "game/economy/IncentiveService.h"
#include "game/game_flow/Navigation.h"
#include "game/game_flow/IncentivePopUp.h"
#include "game/game_flow/PopUp.h"
#include "game/game_flow/RateService.h"
#include "game/game_flow/UI.h"

void WritePageState(nlohmann::ordered_json& line) {
  if (UI* ui = UI::Instance.get()) {
    line["page"] = ui->currentActivePage ? ui->currentActivePage->name() : std::string();
    line["pageBusy"] = ui->isLoading;
  } else {
    line["page"] = "";
    line["pageBusy"] = false;
  }
  // Outside the branch above, because a scene load can be running while there is no UI.
  line["loading"] = Navigation::Instance ? Navigation::Instance->IsLoading() : false;
}

void WriteDialogState(nlohmann::ordered_json& line) {
  PopUp* dialog = PopUp::Instance.get();
  if (dialog == nullptr) {
    // Null means that there is no dialog at all; a closed one still gives an object.
    line["dialog"] = nullptr;
    return;
  }
  // A label that is not connected reads as empty text, so the keys are the same for every dialog.
  auto text = [](const tr::Ref<tr::Text>& t) { return t ? t->text : std::string(); };
  line["dialog"] = {{"open", dialog->IsOpen()},
                    {"details", text(dialog->details)},
                    {"submit", text(dialog->submitTextValue)},
                    {"cancel", text(dialog->cancelTextValue)}};
}

void WriteIncentiveState(nlohmann::ordered_json& line) {
  const IncentivePopUp* popUp = IncentivePopUp::Instance.get();
  if (popUp == nullptr) {
    line["incentive"] = nullptr;
    return;
  }
  line["incentive"] = {{"open", popUp->IsOpen()},
                       {"details", popUp->details ? popUp->details->text : std::string()},
                       {"coinPanel", popUp->IsCoinPanelOpen()},
                       {"watchAd", popUp->IsWatchAdVisible()}};
}

void WritePrefsState(nlohmann::ordered_json& line) {
  using tr::Preferences;
  // Each inner pair starts with a string, which is what makes the JSON library build an object
  // here and not an array of arrays.
  line["prefs"] = {{IncentiveService::DAILY_OFFER_TIME, Preferences::GetString(IncentiveService::DAILY_OFFER_TIME)},
                   {IncentiveService::FIRST_TIME_OFFER, Preferences::GetInt(IncentiveService::FIRST_TIME_OFFER)},
                   {RateService::DAILY_RATE_TIME, Preferences::GetString(RateService::DAILY_RATE_TIME)},
                   {RateService::ALREADY_RATED, Preferences::GetInt(RateService::ALREADY_RATED)}};
}
