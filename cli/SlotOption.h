#pragma once
// --slot N: a slot of the game's battery save (.srm) in place of a save state, for both tools.

#include <QCommandLineOption>
#include <QString>

#include <optional>

// The option; what names what the tool does with the slot ("Reads slot N").
QCommandLineOption SlotOption(const QString &does);
// The slot as given, counted from 1; nothing when the text is no whole number (a usage error).
std::optional<int> ParseSlotNumber(const QString &text);
// Why a slot number outside 1 to 4 is refused, on the command line.
QString NoSuchSlot(int number);
