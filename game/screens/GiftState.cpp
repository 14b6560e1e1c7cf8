/*
 * Adds a "gift" object to a JSON line from whichever gift panel has an instance, asking the free
 * gift first.
 */
#include "game/screens/GiftState.h"

#include <nlohmann/json.hpp>

#include "game/screens/UICharacterGift.h"
#include "game/screens/UIFreeGift.h"

void WriteGiftState(nlohmann::ordered_json& line) {
  nlohmann::ordered_json gift;
  const char* panel = nullptr;
  GiftPhase phase = GiftPhase::Closed;
  if (const UIFreeGift* free = UIFreeGift::Instance.get()) {
    panel = "free";
    phase = free->phase();
  } else if (const UICharacterGift* character = UICharacterGift::Instance.get()) {
    panel = "character";
    phase = character->phase();
  }
  // Null is chosen explicitly, because a JSON string cannot be built from a null char pointer.
  gift["panel"] = panel != nullptr ? nlohmann::ordered_json(panel) : nlohmann::ordered_json(nullptr);
  gift["phase"] = panel != nullptr ? nlohmann::ordered_json(GiftPhaseName(phase)) : nlohmann::ordered_json(nullptr);
  line["gift"] = std::move(gift);
}
