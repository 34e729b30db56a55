/*
 * Reads the ranges of RetroArch's work RAM that the party lies in, and wraps the bytes as a
 * StateBuffer whose work RAM window starts at byte 0. Reading and opening replace the caller's
 * state only when the link reports Done, so a failed call leaves the previous state in place. The
 * rest are the texts that name the running game and its link, and the hardcore-mode notice that is
 * told once per run.
 */
#include "live/RunningGame.h"

#include "game/FieldAccess.h"

#include <atomic>

StateBuffer WorkRamState(const QByteArray &workRam)
{
    StateBuffer state;
    // The bytes are copied as given; the window below claims WorkRamSize bytes from offset 0
    // whatever their count.
    state.bytes.assign(workRam.begin(), workRam.end());
    state.wram = {0, WorkRamSize};
    return state;
}

QByteArray WorkRamBytes(const StateBuffer &state)
{
    return QByteArray(reinterpret_cast<const char *>(state.bytes.data()), state.length());
}

QList<std::pair<int, int>> PartyRangesOfWorkRam()
{
    QList<std::pair<int, int>> ranges;
    for (const WorkRamRange &range : PartyWorkRamRanges())
        ranges.append({range.offset, range.length});
    return ranges;
}

LiveOutcome ReadRunningGame(RetroArchLink &link, StateBuffer &state)
{
    QByteArray ram;
    LiveOutcome read = link.readWorkRam(PartyRangesOfWorkRam(), ram);
    // A failed read leaves state as it was, so the caller can keep showing the last good party.
    if (read.ok())
        state = WorkRamState(ram);
    return read;
}

LiveOutcome OpenRunningGame(RetroArchLink &link, StateBuffer &state)
{
    QByteArray ram;
    LiveOutcome opened = link.open(PartyRangesOfWorkRam(), &ram);
    if (opened.ok())
        state = WorkRamState(ram);
    return opened;
}

QString DescribeRunningGame(const RetroArchGame &game)
{
    return QStringLiteral("RetroArch %1, %2, running game").arg(game.version, game.system);
}

QString RetroArchSubject(const RetroArchAddress &address)
{
    return QStringLiteral("RetroArch at ") + address.toString();
}

QString HardcoreModeNotice()
{
    // Every RetroArch from 1.14 on turns it off at a write, and writes.
    return QStringLiteral("A write into the running game turns RetroArch's achievements hardcore mode off, if it is on.");
}

std::optional<QString> HardcoreModeNoticeOnce()
{
    static std::atomic<bool> told = false;
    // exchange sets the flag and returns its old value in one step, so only one caller ever sees
    // false, even across threads.
    if (told.exchange(true))
        return std::nullopt;
    return HardcoreModeNotice();
}
