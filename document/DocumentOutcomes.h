#pragma once
// How the document's operations went: a load, a save.

#include <QString>

#include <cstdint>

// How a load went.
struct LoadOutcome {
    enum class Result : std::uint8_t {
        Loaded,
        Unreadable,   // missing, locked, or changed while it was read; a running game that does not
                      // answer (message says why)
        Damaged,      // a known container whose layers do not hold together (message says how)
        Unsupported,  // another emulator's state, a file that holds no saved game of the game, an
                      // empty slot of its save (message says which)
        Unusable,     // no game in actual play: the Boy is not in the party
        Busy,         // asked while another operation of the document was running
    };
    Result result = Result::Loaded;
    QString message;
};

// How a save went. Whatever the result but Saved, neither the file nor the backup folder
// was touched.
struct SaveOutcome {
    enum class Result : std::uint8_t {
        Saved,
        Declined,     // a question was answered No
        Vanished,     // Save: the document's file no longer exists
        OtherKind,    // Save As: the chosen file is no save state the open one can be written over
                      // (detail: what it is, when it is a save state at all)
        WriteFailed,  // detail: why, in the system's words (may be empty); for a running game,
                      // in RetroArch's
        ChangedBack,  // a running game put values back as they were: detail names them
        Busy,
    };
    Result result = Result::Saved;
    QString detail;
};
