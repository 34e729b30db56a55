// Every kind of save state we edit, and the other emulators' states we recognise to refuse.

#include "state/StateContainers.h"

#include "state/Mesen2State.h"

#include <algorithm>
#include <array>

namespace {

// ZSNES: a 28-byte header (26 characters, 0x1A, a version byte that varies between builds),
// work RAM at 3091 as in every ZSNES state, and nothing that says where a state ends.

constexpr std::string_view ZsnesSignature = "ZSNES Save State File V";

Recognition RecogniseZsnes(StateBytes bytes, Compression)
{
    for (const std::string_view version : {"0.6", "143"}) {
        if (Matches(bytes, 0, ZsnesSignature) && Matches(bytes, ZsnesSignature.size(), version)
            && Matches(bytes, 26, "\x1A")) {
            const QString named = QLatin1Char('V') + QLatin1String(version.data(), version.size());
            return Recognition::Found({WramFileOffset}, named);
        }
    }
    return {};
}

// The lengths of whole states of the game: sound emulation on, with or without the thumbnail
// at the end. V143 adds 220 bytes of processor and sound state and the 8 KiB battery RAM.
bool IsWholeZsnesState(const StateBuffer &state)
{
    constexpr std::int32_t Thumbnail = 64 * 56 * 2;
    constexpr std::int32_t V143Extra = 220 + 8192;
    const std::int32_t length = state.length();
    if (state.format.version == QLatin1String("V0.6"))
        return length == CompleteStateSize || length == CompleteStateSize + Thumbnail;
    if (state.format.version == QLatin1String("V143"))
        return length == CompleteStateSize + V143Extra || length == CompleteStateSize + V143Extra + Thumbnail;
    return length == CompleteStateSize;
}

// snes9x: the stream as it stands (gzip undone).

Recognition RecogniseSnes9x(StateBytes bytes, Compression)
{
    return FindSnes9xWorkRam(bytes);
}

// RetroArch: a snes9x core's stream inside the MEM block of the RASTATE container (1.9 and
// later), or on its own (older versions). Blocks: a 4-character id, a 32-bit length, the
// payload, zero padding to a multiple of 8.

constexpr std::string_view RastateSignature = "RASTATE";
constexpr std::size_t RastateHeaderLength = 8;
constexpr std::size_t RastateBlockHeaderLength = 8;

Recognition RecogniseCoreState(StateBytes core)
{
    const Recognition inner = FindSnes9xWorkRam(core);
    if (inner.verdict != Recognition::Verdict::NotThis)
        return inner;
    const QString other = OtherEmulatorsState(core);
    return Recognition::Unsupported(other.isEmpty() ? QStringLiteral("a RetroArch save state of another core") : other);
}

Recognition RecogniseRetroArch(StateBytes bytes, Compression compression)
{
    if (!Matches(bytes, 0, RastateSignature))
        return compression == Compression::Rzip ? RecogniseCoreState(bytes) : Recognition{};
    if (!Matches(bytes, RastateSignature.size(), "\x01"))
        return Recognition::Unsupported(QStringLiteral("a RetroArch save state of a newer kind"));

    std::size_t at = RastateHeaderLength;
    while (bytes.size() - at >= RastateBlockHeaderLength) {
        const std::string_view id(reinterpret_cast<const char *>(bytes.data() + at), 4);
        const std::size_t length = LittleEndian(bytes, at + 4, 4);
        at += RastateBlockHeaderLength;
        if (length > bytes.size() - at)
            return Recognition::Damaged(QStringLiteral("its %1 block runs past the end of the file")
                               .arg(QLatin1String(id.data(), 4).trimmed()));
        if (id == "MEM ") {
            Recognition inner = RecogniseCoreState(bytes.subspan(at, length));
            inner.wram.offset += static_cast<std::int32_t>(at);
            inner.rastate = true;
            return inner;
        }
        if (id == "END ")
            break;
        at += (length + 7) / 8 * 8;
        at = std::min(at, bytes.size());
    }
    return Recognition::Damaged(QStringLiteral("it has no MEM block"));
}

bool AlwaysWhole(const StateBuffer &)
{
    // A stream decodes only when its RAM block is complete; a Mesen 2 state only when its data
    // decompresses to its stated size and every entry ends inside it.
    return true;
}

// Compression layers.

std::vector<std::uint8_t> RedoGzip(StateBytes bytes, const StateFormat &format)
{
    return Gzip(bytes, format.compressionLevel);
}

std::vector<std::uint8_t> RedoRzip(StateBytes bytes, const StateFormat &format)
{
    return Rzip(bytes, format.rzipChunkSize, format.compressionLevel);
}

constexpr std::array Layers{
    CompressionLayer{Compression::Gzip, IsGzip, Gunzip, RedoGzip},
    CompressionLayer{Compression::Rzip, IsRzip, Unrzip, RedoRzip},
    CompressionLayer{Compression::Mesen2, IsCompressedMesen2State, DecompressMesen2State, CompressMesen2State},
};

constexpr std::array Containers{
    StateContainer{StateFamily::Zsnes, Compression::None, RecogniseZsnes, IsWholeZsnesState},
    StateContainer{StateFamily::Snes9x, Compression::Gzip, RecogniseSnes9x, AlwaysWhole},
    StateContainer{StateFamily::RetroArch, Compression::Rzip, RecogniseRetroArch, AlwaysWhole},
    StateContainer{StateFamily::Mesen2, Compression::Mesen2, RecogniseMesen2State, AlwaysWhole},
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

QString OtherEmulatorsState(StateBytes bytes)
{
    for (const OtherState &other : OtherStates) {
        if (Matches(bytes, 0, other.start))
            return QString::fromLatin1(other.what);
    }
    return {};
}
