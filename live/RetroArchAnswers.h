#pragma once
// What RetroArch's answers to its network commands say, read strictly: an answer echoes its
// command's name (and address), and holds exactly what was asked or RetroArch's -1; whatever
// else comes back is no answer. Also the words that show an answer or an address to the user.

#include <QByteArray>
#include <QString>

#include <optional>

// What RetroArch said it runs, when last asked.
struct RetroArchGame {
    QString version;      // RetroArch's, "1.14.0"
    QString system;       // "super_nes"
    QString contentName;  // the game's file name without its extension
    QString crc32;        // the content's CRC-32 in hex, as RetroArch gives it
    bool playing = false; // PLAYING, not PAUSED
};

// What GET_STATUS said: no game, or the game and whether it plays (without RetroArch's version).
struct StatusAnswer {
    bool contentless = false;
    RetroArchGame game;
};

// "GET_STATUS PLAYING super_nes,NAME,crc32=HEX" (the name may hold commas and spaces), the same
// PAUSED, or "GET_STATUS CONTENTLESS"; none for anything else.
std::optional<StatusAnswer> ReadStatusAnswer(const QByteArray &answer);

// How the game GET_STATUS names now differs from the one found before, in words ("\"game\" with
// CRC32 12345678 (GET_STATUS), not b248ebbe as before"); empty when it is the same game. Each
// of the three counts: a patched or other revision keeps the content name and changes the CRC32.
QString OtherGame(const RetroArchGame &before, const RetroArchGame &now);

// What follows the echoed name and address in an answer, without its line end.
QByteArray AnswerBody(const QByteArray &answer, const QByteArray &echo);
// RetroArch's refusal of a read or write: "-1", perhaps with its reason after a space.
bool IsRefusal(const QByteArray &body);
// Exactly count bytes as RetroArch writes them: "0A 1B ... FF".
bool IsHexBytes(const QByteArray &body, int count);

// An answer as a user may see it: one line of printable characters, not too long.
QString ShownAnswer(const QByteArray &answer);
// The command a datagram carries: its first word ("GET_STATUS", "READ_CORE_RAM").
QString CommandName(const QByteArray &datagram);
// Where a work-RAM offset lies on the SNES bus, as 7E:0C40.
QString BusAddress(int offset);
