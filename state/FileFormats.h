#pragma once
// Every kind of file Quernwick opens, described once for everything that names them: the open
// dialog, the refusal of a file that is none of them, the programs' help and, made at build time
// from this table, the desktop entry, the MIME types, the package's description and its
// metainfo. A new kind is one row in FileFormats.cpp (how its bytes are read is
// StateContainers.cpp's).

#include "state/StateFormat.h"

#include <QString>
#include <QStringList>

#include <array>
#include <span>
#include <string_view>

struct FileFormat {
    StateFamily family = StateFamily::Zsnes;
    // As a person reads it, in the open dialog and the package's texts: "snes9x save states".
    std::string_view name = {};
    // Who writes it and which of their versions and kinds are read, as a sentence names them:
    // "Mednafen" and "1.29 (snes and snes_faust)", or no versions where every one is read.
    std::string_view emulator = {};
    std::string_view versions = {};
    // The names its files have, as the open dialog lists them, joined by ';'.
    std::string_view patterns = {};

    // The desktop's type for it; none where the files can't be told from other programs' (the
    // game's own save has the name every game's battery file has).
    std::string_view mimeType = {};
    std::string_view mimeComment = {};
    // The names no other program's files take, claimed by name alone, joined by ';'.
    std::string_view globs = {};
    // The first bytes that tell it, any of them, and how far they outrank a file's name.
    std::array<std::string_view, 2> magic = {};
    int magicPriority = 0;
};

// In the order the open dialog lists them.
std::span<const FileFormat> FileFormats();

// Whether it is an emulator's save state (else the game's own save).
bool IsSaveState(const FileFormat &format);
// "ares v126", "RetroArch (snes9x and bsnes-mercury cores)".
QString EmulatorAndVersions(const FileFormat &format);
// The dialog's patterns as a list: "*.mc0", ..., "*.mca".
QStringList Patterns(const FileFormat &format);

// Every save state's emulator with its versions, as a sentence lists them: "ZSNES, snes9x, ...
// and Mednafen 1.29 (snes and snes_faust)".
QString SaveStateEmulators();
// The game's own saves with their names and who writes them: "Secret of Mana saves (*.srm, *.ram)
// of every emulator and flash cartridge".
QString GameSavesInWords();
// Everything Quernwick opens, for a program's help: "the save states of ZSNES, ... and Secret of
// Mana saves (*.srm, *.ram)".
QString OpenedFilesInWords();

// "a, b and c".
QString ListInWords(const QStringList &items);
