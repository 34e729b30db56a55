#pragma once
// Save-state files of every emulator we read, built around a game state the way each
// emulator lays its files out: real header texts and block lengths, gzip and rzip made with
// zlib. Every byte that is not the game's work RAM is random (or zero, for small fuzzing
// seeds), so that a byte the program must not touch is noticed when it changes.

#include "state/StateFormat.h"
#include "state/ZSTproc.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

#include <vector>

namespace StateFiles {

inline constexpr qsizetype WorkRamLength = 131072;

// The work RAM of a state in ZSNES layout, as StateBuilder makes them.
QByteArray WorkRam(const StateBuffer &game);

// ZSNES 0.60 to 1.42 ("V0.6") or 1.50 and 1.51 ("V143"), whole, with or without the thumbnail.
QByteArray Zsnes(const StateBuffer &game, bool v143, bool thumbnail);
// A snes9x stream: the signature ("#!s9xsnp:0011", "#!s9xsnp:0012" or "#!snes9x:0001"), then
// the blocks in the order snes9x writes them, with that version's lengths before RAM.
QByteArray Snes9xStream(const QByteArray &workRam, const QByteArray &signature, bool zeroFilled = false);
// A RetroArch bsnes-mercury core's state for the game's cartridge, as the real cores lay it
// out: "BST1", serializer version 27, a ROM hash, the profile's name ("Accuracy", "Balanced"
// or "Performance") at 584, work RAM at 19107, and that profile's length.
QByteArray BsnesMercuryState(const QByteArray &workRam, const QByteArray &profile, bool zeroFilled = false);
// RetroArch's container around a core's state: RPLY, MEM, ACHV and END blocks, each padded.
QByteArray Rastate(const QByteArray &coreState, bool zeroFilled = false);
QByteArray Gzip(const QByteArray &bytes);
QByteArray Rzip(const QByteArray &bytes, quint32 chunkSize = 131072, int level = 6);
// A Mesen 2 SNES state: the header of that emulator version (major << 16 | minor << 8 | patch)
// and format (3 with its 40-character hash), the screen picture, the ROM's name, then the
// entries of the real core's state in their order with work RAM among them (of any length
// here), zlib-compressed at Mesen's level 1 or plain.
QByteArray Mesen2(const QByteArray &workRam, quint32 emulatorVersion, quint32 format, bool compressed,
                  bool zeroFilled = false);

// An ares v126 state of a cartridge without a coprocessor and with that much RAM (the layouts
// measured have 0, 8192 or 131072 bytes): "BST1", synchronised, serializer "125", then the parts
// in ares's order with the lengths measured on the real program, work RAM at 651 plus the
// cartridge's RAM.
QByteArray Ares(const QByteArray &workRam, qsizetype cartridgeRam, bool zeroFilled = false);
// A Mednafen 1.29 state, plain: the header with a 256 x 224 preview or none (the automatic
// state's), the input section, then the module's sections as the real program writes them,
// with fewer variables: for "snes_faust" work RAM (of any length here) is SNES/WRAM, for "snes"
// it lies 524 bytes into DATA/OmniCat, bsnes's own state.
QByteArray Mednafen(const QByteArray &workRam, const QByteArray &module, bool preview, bool zeroFilled = false);

// Undoing the two compressions with zlib alone, as the emulators do; empty when it fails.
QByteArray Gunzip(const QByteArray &file);
QByteArray Unrzip(const QByteArray &file);
// The file's content with its compression undone (the file itself when it has none); for a
// Mesen 2 state, the file up to its flag byte followed by the data, which must decompress to
// its stated size from compressed data that ends the file.
QByteArray Decompressed(const QByteArray &file);
// Where a Mesen 2 state's data starts, past its flag byte, in the file or in Decompressed(file).
qsizetype Mesen2DataOffset(const QByteArray &file);
// The keys of a Mesen 2 state's entries in their order, read from Decompressed(file).
QByteArrayList Mesen2Keys(const QByteArray &decompressed);
// The offset of work RAM in Decompressed(file) for a file built here.
qsizetype WorkRamOffset(const QByteArray &decompressed);

// One kind of file per row of the tests' tables.
struct Kind {
    QString name;           // "snes9x 0012, gzip"
    StateFamily family;
    QString description;    // what the program says the format is
    QByteArray (*make)(const StateBuffer &game, bool zeroFilled);
};
// Every kind a player is likely to have: ZSNES 1.42 and 1.51 (each with and without the
// thumbnail), snes9x plain and gzip in three versions, RetroArch's snes9x and bsnes-mercury
// cores with and without rzip and RASTATE, Mesen 2 compressed in formats 3 and 4 and plain,
// ares with and without cartridge RAM, Mednafen's two modules as slots and automatic states.
const std::vector<Kind> &Kinds();
const Kind &KindNamed(const QString &name);

}  // namespace StateFiles
