/*
 * Builds the --slot option and its two helpers, both counting slots from 1: one parses the number
 * a user gives, the other words a number outside the save's slots.
 */
#include "SlotOption.h"

#include "state/GameSave.h"

QCommandLineOption SlotOption(const QString &does)
{
    return QCommandLineOption(QStringLiteral("slot"),
                              does + QStringLiteral(" of the game's own save (the battery file, .srm), 1 to %1.")
                                         .arg(GameSaveSlots),
                              QStringLiteral("N"));
}

std::optional<int> ParseSlotNumber(const QString &text)
{
    bool ok = false;
    // A sign is accepted, so "-1" parses as a number and is left to the caller's range check.
    const int number = text.toInt(&ok);
    return ok ? std::optional(number) : std::nullopt;
}

QString NoSuchSlot(int number)
{
    return QStringLiteral("there is no slot %1: the game's save has slots 1 to %2").arg(number).arg(GameSaveSlots);
}
