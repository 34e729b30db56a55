#pragma once
// What a save-state file turned out to be once it was read: which emulator wrote it, the
// layers it came in (compression, RetroArch's container) and where the game console's work
// RAM lies in its bytes once those layers are undone.

#include <QString>

#include <cstdint>
#include <limits>
#include <memory>

struct RzipSource;

// The emulators whose states we edit, and a slot of the game's own battery save (state/GameSave.h).
// A save writes a state only over one of its own family.
enum class StateFamily : std::uint8_t { Zsnes, Snes9x, RetroArch, Mesen2, Ares, Mednafen, GameSave };

// The outermost layer of a file, undone on reading and put back on writing. Mesen2: the state
// data zlib-compressed behind Mesen 2's header.
enum class Compression : std::uint8_t { None, Gzip, Rzip, Mesen2 };

// Where work-RAM address 0 lies in a state's bytes, and how many bytes of work RAM follow.
// Work RAM without a known end runs to the end of the bytes, as in a plain ZSNES state.
struct WorkRamWindow {
    static constexpr std::int32_t ToTheEnd = std::numeric_limits<std::int32_t>::max();
    std::int32_t offset = 0;
    std::int32_t length = ToTheEnd;
};

struct StateFormat {
    StateFamily family = StateFamily::Zsnes;
    // The version the header names ("V0.6", "V143", "0012", "2.1.1", "1.29", "v126" for ares's
    // serializer "125"); empty when the content was not recognised and is read the way ZSNES lays
    // its states out.
    QString version;
    Compression compression = Compression::None;
    // The zlib level the compression is put back with: what the file's own header suggests.
    int compressionLevel = 6;
    // rzip's chunk size, kept so that a save writes the same chunks.
    std::uint32_t rzipChunkSize = 0;
    // The rzip file as it was read: a save keeps the bytes of every chunk whose content did
    // not change, as RetroArch reads any chunk alike.
    std::shared_ptr<const RzipSource> rzipSource;
    // Inside RetroArch's RASTATE container, with the core's state in its MEM block.
    bool rastate = false;
    // Which of the emulator's ways to lay out a state it is, where there are several: the
    // snes9x stream's signature ("#!s9xsnp", "#!snes9x"), RetroArch's core ("snes9x",
    // "bsnes-mercury Accuracy"), Mesen 2's format ("format 4"), ares's cartridge RAM ("8 KiB
    // cartridge RAM"), Mednafen's module ("snes", "snes_faust"); the game save's slot ("slot 2").
    QString variant;

    // As a person reads it: "ZSNES V143", "snes9x 0012, gzip", "RetroArch snes9x 0011, rzip, RASTATE",
    // "RetroArch bsnes-mercury Balanced 27, rzip, RASTATE", "Mesen 2.1.1 SNES, format 4",
    // "ares v126, 8 KiB cartridge RAM", "Mednafen 1.29 snes_faust, gzip", "Secret of Mana save, slot 2",
    // "Secret of Mana save, rzip" (the whole file of RetroArch's compressed battery save).
    QString describe() const;
};

// "ZSNES", "snes9x", "RetroArch", "Mesen 2", "ares", "Mednafen" or "Secret of Mana save".
QString FamilyName(StateFamily family);

// Whether a state read as `open` may be written where a state read as `target` lies: the
// program that wrote the target, which will load what replaces it, must read the open one.
// So the same emulator and the same layout within it (RetroArch's core and its stream or
// serializer version, ZSNES's version, Mesen 2's format, ares's cartridge RAM, Mednafen's
// module), and where the emulator reads older versions of its own but refuses newer ones
// (snes9x's snapshot version, Mesen 2's own version), none newer than the target's.
bool SameKindOfState(const StateFormat &open, const StateFormat &target);

// Why a file cannot be edited, in words for the user.
struct StateProblem {
    enum class Kind : std::uint8_t {
        Unreadable,   // missing, locked, or changed while it was read
        Damaged,      // a known container whose layers do not hold together
        Unsupported,  // another emulator's state, or another core's
    };
    Kind kind = Kind::Unreadable;
    QString message;
};
