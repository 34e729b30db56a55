#pragma once
// The kinds of save state we edit, each described once: the compression its emulator wraps it
// in, how it is recognised once that is undone, where its work RAM lies, and when a file of it
// is whole. A new kind is one more entry in the table of StateContainers.cpp.

#include "state/StateFormat.h"
#include "state/ZSTproc.h"
#include "state/ZlibLayers.h"

#include <span>

// What a container made of the bytes it was shown.
struct Recognition {
    enum class Verdict : std::uint8_t { NotThis, Found, Damaged, Unsupported };
    Verdict verdict = Verdict::NotThis;
    // Found: where work RAM lies, the version the header names, and whether RetroArch's
    // container held the state.
    WorkRamWindow wram;
    QString version;
    bool rastate = false;
    // Damaged: what is wrong ("its RAM block is cut short"). Unsupported: what it is
    // ("a bsnes save state").
    QString detail;
    // Found: which of its emulator's layouts it is (StateFormat::variant).
    QString variant;

    static Recognition Found(WorkRamWindow wram, const QString &version, const QString &variant = {})
    {
        return {Verdict::Found, wram, version, false, {}, variant};
    }
    static Recognition Damaged(const QString &detail) { return {Verdict::Damaged, {}, {}, false, detail, {}}; }
    static Recognition Unsupported(const QString &what) { return {Verdict::Unsupported, {}, {}, false, what, {}}; }
};

struct CompressionLayer {
    Compression compression;
    bool (*recognise)(StateBytes file);
    Decompressed (*undo)(StateBytes file);
    std::vector<std::uint8_t> (*redo)(StateBytes bytes, const StateFormat &format);
};

struct StateContainer {
    StateFamily family;
    // The compression its emulator writes; a plain file of it loads too.
    Compression compression;
    Recognition (*recognise)(StateBytes bytes, Compression compression);
    // Whether the state is whole, as its emulator leaves the file once it is done writing.
    bool (*isWhole)(const StateBuffer &state);
};

std::span<const CompressionLayer> CompressionLayers();
// In the order they are tried.
std::span<const StateContainer> StateContainers();
// What the bytes are when they are another emulator's state we know of; empty otherwise.
QString OtherEmulatorsState(StateBytes bytes);

// A block's name as a message can show it: its text when every byte is printable, else its bytes
// in hexadecimal (a damaged file's name may be any bytes).
QString BlockName(StateBytes name);

// Where work RAM lies in a snes9x stream (a snes9x state, or a RetroArch snes9x core's).
Recognition FindSnes9xWorkRam(StateBytes stream);
// Whether the stream holds every block snes9x writes, each complete, up to its end.
bool IsWholeSnes9xStream(StateBytes stream);

// The core's state inside RetroArch's layers: the MEM block of a RASTATE container, or the
// bytes as they stand when they are no such container.
struct RetroArchCoreState {
    std::size_t offset = 0;
    std::size_t length = 0;
    bool rastate = false;
    // A RASTATE container ends with its END block once RetroArch is done writing it.
    bool ended = false;
    // Damaged or Unsupported when the container can't be read; NotThis otherwise.
    Recognition problem;
};
RetroArchCoreState FindRetroArchCoreState(StateBytes bytes);

// A bsnes-mercury core's state in RetroArch's layers (BsnesMercuryState.cpp).
Recognition RecogniseBsnesMercury(StateBytes bytes, Compression compression);
bool IsWholeBsnesMercuryState(const StateBuffer &state);

// An ares v126 state of a cartridge layout that was measured (AresState.cpp).
Recognition RecogniseAres(StateBytes bytes, Compression compression);
// A Mednafen 1.29 state of either SNES module, gzip undone (MednafenState.cpp).
Recognition RecogniseMednafen(StateBytes bytes, Compression compression);
