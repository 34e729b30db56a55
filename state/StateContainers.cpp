// Every kind of save state we edit, and the other emulators' states we recognise to refuse.

#include "state/StateContainers.h"

#include "state/Mesen2State.h"

#include <algorithm>
#include <array>

namespace {

// ZSNES: a 28-byte header (26 characters, 0x1A, a version byte that varies between builds),
// work RAM at 3091 as in every ZSNES state, and nothing that says where a state ends.

constexpr std::string_view ZsnesSignature = "ZSNES Save State File V";
constexpr std::int32_t ZsnesThumbnail = 64 * 56 * 2;
// V143 adds 220 bytes of processor and sound state and the game's 8 KiB of battery RAM.
constexpr std::int32_t ZsnesV143Extra = 220 + 8192;
// V0.6 writes the processor, work RAM and video RAM first and stops there with sound emulation
// off. V143 only adds to that, and what it adds without sound was never measured: the least
// for both.
constexpr std::int32_t ShortestZsnesState = 199699;

Recognition RecogniseZsnes(StateBytes bytes, Compression)
{
    for (const std::string_view version : {"0.6", "143"}) {
        if (Matches(bytes, 0, ZsnesSignature) && Matches(bytes, ZsnesSignature.size(), version)
            && Matches(bytes, 26, "\x1A")) {
            const QString named = QLatin1Char('V') + QLatin1String(version.data(), version.size());
            if (bytes.size() < static_cast<std::size_t>(ShortestZsnesState)) {
                const std::int32_t whole = CompleteStateSize + (version == "143" ? ZsnesV143Extra : 0);
                return Recognition::Damaged(QStringLiteral("it holds %1 bytes, and a whole %2 state at least %3 "
                                                           "(%4 with sound emulation on, %5 with the thumbnail)")
                                                .arg(bytes.size())
                                                .arg(named)
                                                .arg(ShortestZsnesState)
                                                .arg(whole)
                                                .arg(whole + ZsnesThumbnail));
            }
            return Recognition::Found({WramFileOffset}, named);
        }
    }
    return {};
}

// The lengths of whole states of the game: sound emulation on, with or without the thumbnail
// at the end.
bool IsWholeZsnesState(const StateBuffer &state)
{
    const std::int32_t length = state.length();
    if (state.format.version == QLatin1String("V0.6"))
        return length == CompleteStateSize || length == CompleteStateSize + ZsnesThumbnail;
    if (state.format.version == QLatin1String("V143"))
        return length == CompleteStateSize + ZsnesV143Extra
               || length == CompleteStateSize + ZsnesV143Extra + ZsnesThumbnail;
    return length == CompleteStateSize;
}

// snes9x: the stream as it stands (gzip undone).

Recognition RecogniseSnes9x(StateBytes bytes, Compression)
{
    return FindSnes9xWorkRam(bytes);
}

bool IsWholeSnes9xState(const StateBuffer &state)
{
    return IsWholeSnes9xStream(state.bytes);
}

// RetroArch with a snes9x core: its stream in RetroArch's layers.

constexpr std::string_view RastateSignature = "RASTATE";
constexpr std::size_t RastateHeaderLength = 8;
constexpr std::size_t RastateBlockHeaderLength = 8;

Recognition RecogniseCoreState(StateBytes core)
{
    Recognition inner = FindSnes9xWorkRam(core);
    if (inner.verdict != Recognition::Verdict::NotThis) {
        inner.variant = QStringLiteral("snes9x");
        return inner;
    }
    const QString other = OtherEmulatorsState(core);
    return Recognition::Unsupported(other.isEmpty() ? QStringLiteral("a RetroArch save state of another core") : other);
}

Recognition RecogniseRetroArch(StateBytes bytes, Compression compression)
{
    const RetroArchCoreState core = FindRetroArchCoreState(bytes);
    if (!core.rastate && compression != Compression::Rzip)
        return {};
    if (core.problem.verdict != Recognition::Verdict::NotThis)
        return core.problem;
    Recognition inner = RecogniseCoreState(bytes.subspan(core.offset, core.length));
    inner.wram.offset += static_cast<std::int32_t>(core.offset);
    inner.rastate = core.rastate;
    return inner;
}

bool IsWholeRetroArchState(const StateBuffer &state)
{
    const RetroArchCoreState core = FindRetroArchCoreState(state.bytes);
    return (!core.rastate || core.ended)
           && IsWholeSnes9xStream(StateBytes(state.bytes).subspan(core.offset, core.length));
}

// Mesen 2's and Mednafen's states decode only when every length in them holds, ares's only at
// the lengths ares writes: once decoded, they are whole.
bool IsWholeOnceDecoded(const StateBuffer &)
{
    return true;
}

// Compression layers.

std::vector<std::uint8_t> RedoGzip(StateBytes bytes, const StateFormat &format)
{
    return Gzip(bytes, format.compressionLevel);
}

std::vector<std::uint8_t> RedoRzip(StateBytes bytes, const StateFormat &format)
{
    return Rzip(bytes, format.rzipChunkSize, format.compressionLevel, format.rzipSource.get());
}

constexpr std::array Layers{
    CompressionLayer{Compression::Gzip, IsGzip, Gunzip, RedoGzip},
    CompressionLayer{Compression::Rzip, IsRzip, Unrzip, RedoRzip},
    CompressionLayer{Compression::Mesen2, IsCompressedMesen2State, DecompressMesen2State, CompressMesen2State},
};

constexpr std::array Containers{
    StateContainer{StateFamily::Zsnes, Compression::None, RecogniseZsnes, IsWholeZsnesState},
    StateContainer{StateFamily::Snes9x, Compression::Gzip, RecogniseSnes9x, IsWholeSnes9xState},
    // Before bsnes-mercury's, which takes any other "BST1" for a bsnes state.
    StateContainer{StateFamily::Ares, Compression::None, RecogniseAres, IsWholeOnceDecoded},
    // Before the snes9x cores, which take any other core's state for one they can't read.
    StateContainer{StateFamily::RetroArch, Compression::Rzip, RecogniseBsnesMercury, IsWholeBsnesMercuryState},
    StateContainer{StateFamily::RetroArch, Compression::Rzip, RecogniseRetroArch, IsWholeRetroArchState},
    StateContainer{StateFamily::Mesen2, Compression::Mesen2, RecogniseMesen2State, IsWholeOnceDecoded},
    StateContainer{StateFamily::Mednafen, Compression::Gzip, RecogniseMednafen, IsWholeOnceDecoded},
};

struct OtherState {
    std::string_view start;
    const char *what;
};

constexpr std::array OtherStates{
    OtherState{"BST1", "a bsnes save state"},
    OtherState{std::string_view("\x00\x00\x22\x5A", 4), "a standalone bsnes save state (.bst)"},
    OtherState{"PK\x03\x04", "a ZIP archive"},
    // Mesen 2's container names Mesen-S; this is "MSS" met inside another emulator's file.
    OtherState{"MSS", "a Mesen save state"},
    OtherState{"MDFNSVST", "a Mednafen save state"},
};

}  // namespace

std::span<const CompressionLayer> CompressionLayers()
{
    return Layers;
}

std::span<const StateContainer> StateContainers()
{
    return Containers;
}

QString BlockName(StateBytes name)
{
    const auto printable = [](std::uint8_t byte) { return byte >= 0x20 && byte <= 0x7E; };
    const QByteArray bytes(reinterpret_cast<const char *>(name.data()), static_cast<qsizetype>(name.size()));
    if (std::all_of(name.begin(), name.end(), printable))
        return QString::fromLatin1(bytes).trimmed();
    return QStringLiteral("0x") + QString::fromLatin1(bytes.toHex()).toUpper();
}

QString OtherEmulatorsState(StateBytes bytes)
{
    for (const OtherState &other : OtherStates) {
        if (Matches(bytes, 0, other.start))
            return QString::fromLatin1(other.what);
    }
    return {};
}

// Blocks: a 4-character id, a 32-bit length, the payload, zero padding to a multiple of 8.
RetroArchCoreState FindRetroArchCoreState(StateBytes bytes)
{
    RetroArchCoreState core;
    if (!Matches(bytes, 0, RastateSignature)) {
        core.length = bytes.size();
        return core;
    }
    core.rastate = true;
    if (!Matches(bytes, RastateSignature.size(), "\x01")) {
        core.problem = Recognition::Unsupported(QStringLiteral("a RetroArch save state of a newer kind"));
        return core;
    }
    bool found = false;
    std::size_t at = RastateHeaderLength;
    while (bytes.size() - at >= RastateBlockHeaderLength) {
        const std::string_view id(reinterpret_cast<const char *>(bytes.data() + at), 4);
        const std::size_t length = LittleEndian(bytes, at + 4, 4);
        at += RastateBlockHeaderLength;
        if (length > bytes.size() - at) {
            // Past a whole MEM block the state is still read; it only is not whole.
            if (!found)
                core.problem = Recognition::Damaged(QStringLiteral("its %1 block runs past the end of the file")
                                                        .arg(BlockName(bytes.subspan(at - RastateBlockHeaderLength, 4))));
            return core;
        }
        if (id == "MEM " && !found) {
            found = true;
            core.offset = at;
            core.length = length;
        }
        if (id == "END ") {
            core.ended = at + length == bytes.size();
            break;
        }
        at += (length + 7) / 8 * 8;
        at = std::min(at, bytes.size());
    }
    if (!found)
        core.problem = Recognition::Damaged(QStringLiteral("it has no MEM block"));
    return core;
}
