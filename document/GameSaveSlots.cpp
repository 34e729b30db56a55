/*
 * Reads a battery save slot by slot, for choosing one: which copy of each slot the game loads,
 * that slot's party as the editor reads it, and the slot loaded last, then words one slot as a
 * line of text.
 */
#include "document/GameSaveSlots.h"

#include <QStringList>

GameSaveSummary SummariseGameSave(StateBytes save)
{
    GameSaveSummary summary;
    for (int slot = 0; slot < GameSaveSlots; ++slot) {
        SlotSummary &one = summary.perSlot[std::size_t(slot)];
        one.slot = slot;
        one.taken = TakenCopy(save, slot);
        // Only a taken slot is unpacked; an empty one keeps a default, empty party.
        if (one.taken)
            one.party = PartyModel::Read(UnpackSlot(save, slot));
    }
    summary.lastLoaded = LastLoadedSlot(save);
    return summary;
}

QString DescribeSlot(const SlotSummary &slot)
{
    if (!slot.taken)
        return QStringLiteral("empty");
    QStringList parts;
    for (const PartyCharacter &character : slot.party.characters)
        if (character.present)
            parts << QStringLiteral("%1 level %2").arg(character.name).arg(character.shownLevel());
    // Gold is always listed, even when no character is present.
    parts << QStringLiteral("gold %1").arg(slot.party.gold);
    if (*slot.taken == SlotCopy::Backup)
        parts << QStringLiteral("backup copy");
    return parts.join(QStringLiteral(", "));
}
