#pragma once
// What each slot of the game's battery save holds, for choosing one: who is in the party with
// their levels and the gold, or nothing, and which slot the game loaded last.

#include "game/PartyModel.h"
#include "state/GameSave.h"

#include <QString>

#include <array>
#include <optional>

struct SlotSummary {
    int slot = 0;  // 0 to 3
    // The copy the game loads; none for an empty slot.
    std::optional<SlotCopy> taken;
    // What the slot holds, as the editor reads it; empty for an empty slot.
    PartyModel party;
};

struct GameSaveSummary {
    std::array<SlotSummary, GameSaveSlots> perSlot;  // slot 1 first
    std::optional<int> lastLoaded;  // 0 to 3
};

// Every slot of a save's bytes, which must be GameSaveSize long.
GameSaveSummary SummariseGameSave(StateBytes save);
// "RANDI level 21, PRIMM level 20, gold 123456", with ", backup copy" when the primary is
// damaged and the game loads the backup; "empty" for an empty slot.
QString DescribeSlot(const SlotSummary &slot);
