#pragma once
// A game running in RetroArch as a state: the ranges of its work RAM the party lies in, read into
// a state whose work RAM starts at its first byte, and the words that say what it is.

#include "live/RetroArchLink.h"
#include "state/StateBuffer.h"

#include <optional>

// A whole work RAM as a state whose work RAM starts at its first byte, and back.
StateBuffer WorkRamState(const QByteArray &workRam);
QByteArray WorkRamBytes(const StateBuffer &state);
// The ranges of work RAM (offset, length) the party lies in.
QList<std::pair<int, int>> PartyRangesOfWorkRam();
// Reads the party's ranges of the game's work RAM into state, a whole work RAM whose other
// bytes are zero.
LiveOutcome ReadRunningGame(RetroArchLink &link, StateBuffer &state);
// Opens the link and reads the party's ranges as ReadRunningGame does, in the same frame.
LiveOutcome OpenRunningGame(RetroArchLink &link, StateBuffer &state);
// "RetroArch 1.14.0, super_nes, running game"
QString DescribeRunningGame(const RetroArchGame &game);
// Who a message about the running game is about: "RetroArch at 127.0.0.1:55355".
QString RetroArchSubject(const RetroArchAddress &address);

// What a write into a running game does to RetroArch's achievements, told before the first.
QString HardcoreModeNotice();
// The notice the first time it is asked for in this run of the program, and nothing after:
// the window tells it once a session, before its first write into a running game.
std::optional<QString> HardcoreModeNoticeOnce();
