/*
 * Builds the user-facing texts for loading, saving and writing into a running game.
 * TooShortForAnyState and NoGameSaveToWriteOver first decide whether their problem applies and
 * return nothing when it doesn't; the rest return their text outright. Callers pass the line break
 * to use where a message spans lines.
 */
#include "document/DocumentMessages.h"

#include "game/FieldAccess.h"

namespace DocumentMessages {

std::optional<QString> TooShortForAnyState(const StateBuffer &state)
{
    // Every emulator's plain state holds the whole of the console's 128 KiB of work RAM, ZSNES's
    // after its header.
    constexpr std::int32_t SmallestState = WramFileOffset + 0x20000;
    // No message for a state with a recognised format version or a character in slot 0, or one at
    // least the smallest size. An unversioned 1000-byte state with no character gets "… (1000
    // bytes)".
    if (!state.format.version.isEmpty() || IsCharacterPresent(state, 0) || state.length() >= SmallestState)
        return std::nullopt;
    return QStringLiteral("too short for a save state of any emulator Quernwick reads (%1 bytes)")
        .arg(state.length());
}

QString LoadFailed()
{
    return QStringLiteral("Couldn't load the file!  The file might be in use.  Try again later.");
}

QString Unusable(const QString &lineBreak)
{
    // The line break given twice leaves a blank line before "Can't Continue."
    return QStringLiteral("This SaveState either isn't from Secret of Mana or it was taken outside of actual "
                          "game-play.  If it is from Secret of Mana, then probably it's too early in the quest.  "
                          "Play until the Boy's information is visible. (just after the "
                          "Boy-pulls-the-sword-from-the-stone scene)")
           + lineBreak + lineBreak + QStringLiteral("Can't Continue.");
}

QString FileGone()
{
    return QStringLiteral("Couldn't Save: The file no longer exists.");
}

QString WriteFailed(const QString &detail, const QString &lineBreak)
{
    // An empty detail adds nothing, not even a trailing line break.
    return QStringLiteral("Couldn't Save the file.  It might be in use.  Try again later.")
           + (detail.isEmpty() ? QString() : lineBreak + detail);
}

QString ChangedBack(const QString &putBack)
{
    // putBack is read as a clause following "but".
    return QStringLiteral("Written into the running game, but %1.  The game works that out itself: that edit stays "
                          "unsaved; the others are in the game.").arg(putBack);
}

QString CantBeRead()
{
    return QStringLiteral("It can't be read.");
}

std::optional<QString> NoGameSaveToWriteOver(const GameSaveFile &file)
{
    // Nothing to report when the file has no problem or its bytes are a blank battery; an
    // Unreadable problem gets the short text, any other kind its own message.
    if (!file.problem || IsBlankBattery(file.bytes))
        return std::nullopt;
    return file.problem->kind == StateProblem::Kind::Unreadable ? CantBeRead() : file.problem->message;
}

QString NotTheSameKind(const QString &fileName, const QString &openKind, const QString &what,
                       const QString &lineBreak)
{
    // Both arguments are filled in one pass, so a "%" in the file name isn't taken as a
    // placeholder.
    return QStringLiteral("Couldn't Save As: %1 is not a save state of the same emulator and kind as the open one "
                          "(%2).  Save As writes only into such a state.")
               .arg(fileName, openKind)
           + (what.isEmpty() ? QString() : lineBreak + what);
}

}  // namespace DocumentMessages
