#pragma once
// The words the document's outcomes are told in, the same in the window and on the command line.
// Where a message has more than one line, the caller says what joins them: the window's boxes
// keep the lines, a command line puts them on one.

#include "state/GameSave.h"
#include "state/StateBuffer.h"

#include <QString>

#include <optional>

namespace DocumentMessages {

// A file that could not be read whole.
QString LoadFailed();
// Content no emulator's format claims, read as a ZSNES state, without the game in play: why it is
// no state of any emulator, when it is too short for one; none when it may be a state taken too
// early in the game (its header lost), or holds the game.
std::optional<QString> TooShortForAnyState(const StateBuffer &state);
// A state without the game in actual play (the Boy is not yet in the party).
QString Unusable(const QString &lineBreak);
// Save: the document's file is gone.
QString FileGone();
// The write itself failed; detail says why in the system's words, when it could be had.
QString WriteFailed(const QString &detail, const QString &lineBreak);
// A running game put back values written to it; put back names them with the game's values
// ("the game put back gold: 777").
QString ChangedBack(const QString &putBack);
// A file a save would go over that can't be read.
QString CantBeRead();
// Why a save of the game can't go over the file read as one; none when the file is a save of the
// game or a battery never written.
std::optional<QString> NoGameSaveToWriteOver(const GameSaveFile &file);
// Save As: the chosen file is no state of the open one's emulator and kind; what says what it is.
QString NotTheSameKind(const QString &fileName, const QString &openKind, const QString &what,
                       const QString &lineBreak);

}  // namespace DocumentMessages
