#pragma once
// What a save-state file turned out to be once it was read: which emulator wrote it, the
// layers it came in (compression, RetroArch's container) and where the game console's work
// RAM lies in its bytes once those layers are undone.

#include <QString>

#include <cstdint>
#include <limits>
#include <memory>

struct RzipSource;

// The emulators whose states we edit. A save writes a state only over one of its own family.
enum class StateFamily : std::uint8_t { Zsnes, Snes9x, RetroArch, Mesen2 };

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
    // The version the header names ("V0.6", "V143", "0012", "2.1.1 SNES, format 4"); empty when
    // the content was not recognised and is read the way ZSNES lays its states out.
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
    // The RetroArch core that wrote the state: "snes9x", "bsnes-mercury Accuracy".
    QString core;

    // As a person reads it: "ZSNES V143", "snes9x 0012, gzip", "RetroArch snes9x 0011, rzip, RASTATE",
    // "RetroArch bsnes-mercury Balanced 27, rzip, RASTATE", "Mesen 2.1.1 SNES, format 4".
    QString describe() const;
};

// Whether a state of the open format may be written over a file of the target's: its
// emulator would take it in place of the one it wrote there.
bool SameKindOfState(const StateFormat &open, const StateFormat &target);

// "ZSNES", "snes9x", "RetroArch" or "Mesen 2".
QString FamilyName(StateFamily family);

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
