#pragma once
// A game running in RetroArch as a state: its work RAM read whole into a state whose work RAM
// starts at its first byte, and the words that say what it is.

#include "live/RetroArchLink.h"
#include "state/StateBuffer.h"

#include <optional>

// Reads the game's work RAM into state.
LiveOutcome ReadRunningGame(RetroArchLink &link, StateBuffer &state);
// "RetroArch 1.14.0, super_nes, running game"
QString DescribeRunningGame(const RetroArchGame &game);
// Who a message about the running game is about: "RetroArch at 127.0.0.1:55355".
QString RetroArchSubject(const RetroArchAddress &address);

// What a write into a running game does to RetroArch's achievements, told before the first.
QString HardcoreModeNotice();
// The notice the first time it is asked for in this run of the program, and nothing after:
// the window tells it once a session, before its first write into a running game.
std::optional<QString> HardcoreModeNoticeOnce();
