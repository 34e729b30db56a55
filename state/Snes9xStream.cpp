// The snes9x state stream: a signature line, then named blocks one after another. Work RAM is
// the block named RAM; the blocks before it change their lengths from version to version, so
// it is found by walking the block headers.

#include "state/StateContainers.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <optional>

namespace {

constexpr std::size_t SignatureLength = 14;  // "#!s9xsnp:0012\n"
constexpr std::size_t BlockHeaderLength = 11;  // "RAM:131072:"
constexpr std::size_t NameLength = 3;
constexpr std::size_t WorkRamLength = 131072;

bool IsDigit(std::uint8_t byte)
{
    return byte >= '0' && byte <= '9';
}

QString Text(StateBytes bytes, std::size_t at, std::size_t length)
{
    return QString::fromLatin1(reinterpret_cast<const char *>(bytes.data() + at), static_cast<qsizetype>(length));
}

bool HasSignature(StateBytes stream)
{
    // Current versions sign "#!s9xsnp:" and their snapshot version, older cores "#!snes9x:0001".
    return (Matches(stream, 0, "#!s9xsnp:") || Matches(stream, 0, "#!snes9x:")) && stream.size() >= SignatureLength
           && std::all_of(stream.begin() + 9, stream.begin() + 13, IsDigit) && stream[13] == '\n';
}

// The payload length a block header gives: six digits, or for a block too large for them
// "------" with the length big-endian in the middle four (long form).
std::optional<std::size_t> BlockLength(StateBytes header, bool longForm)
{
    if (header[NameLength] != ':' || header[10] != ':')
        return std::nullopt;
    if (longForm && header[4] == '-' && header[5] == '-')
        return qFromBigEndian<quint32>(header.data() + 6);
    if (!std::all_of(header.begin() + 4, header.begin() + 10, IsDigit))
        return std::nullopt;
    std::size_t length = 0;
    for (std::size_t k = 4; k < 10; ++k)
        length = length * 10 + (header[k] - '0');
    return length;
}

// Blocks snes9x always writes together: once the first is in a stream, the others follow it
// at once in this order. The run after RAM is in every state of that signature.
struct BlockRun {
    std::string_view signature;  // the start of the signatures it holds for
    std::string_view first;
    std::string_view following;  // their three-letter names, one after another
};

constexpr std::array BlockRuns{
    BlockRun{"#!s9xsnp:", "RAM", "SRAFILSNDCTLTIM"},
    BlockRun{"#!snes9x:", "RAM", "SRAFIL"},
    BlockRun{"#!snes9x:", "APU", "AREARASOU"},
    BlockRun{"#!", "SA1", "SAR"},
    BlockRun{"#!", "MOV", "MID"},
};

}  // namespace

Recognition FindSnes9xWorkRam(StateBytes stream)
{
    if (!HasSignature(stream))
        return {};

    std::size_t at = SignatureLength;
    while (stream.size() - at >= BlockHeaderLength) {
        const QString name = BlockName(stream.subspan(at, NameLength));
        // A block too large for six digits has another form; none comes before RAM.
        const std::optional<std::size_t> length = BlockLength(stream.subspan(at, BlockHeaderLength), false);
        if (!length)
            return Recognition::Damaged(QStringLiteral("block %1 has a length Quernwick can't follow").arg(name));
        at += BlockHeaderLength;
        if (name == QLatin1String("RAM")) {
            if (*length != WorkRamLength) {
                return Recognition::Damaged(
                    QStringLiteral("its RAM block holds %1 bytes instead of %2").arg(*length).arg(WorkRamLength));
            }
            if (stream.size() - at < *length)
                return Recognition::Damaged(QStringLiteral("its RAM block is cut short"));
            return Recognition::Found({static_cast<std::int32_t>(at), static_cast<std::int32_t>(WorkRamLength)},
                                      Text(stream, 9, 4), Text(stream, 0, 8));
        }
        if (stream.size() - at < *length)
            return Recognition::Damaged(QStringLiteral("block %1 runs past the end of the file").arg(name));
        at += *length;
    }
    return Recognition::Damaged(QStringLiteral("it has no RAM block"));
}

bool IsWholeSnes9xStream(StateBytes stream)
{
    if (!HasSignature(stream))
        return false;
    std::vector<std::string_view> names;
    for (std::size_t at = SignatureLength; at < stream.size();) {
        if (stream.size() - at < BlockHeaderLength)
            return false;
        const std::optional<std::size_t> length = BlockLength(stream.subspan(at, BlockHeaderLength), true);
        if (!length || stream.size() - at - BlockHeaderLength < *length)
            return false;
        names.emplace_back(reinterpret_cast<const char *>(stream.data() + at), NameLength);
        at += BlockHeaderLength + *length;
    }
    return std::all_of(BlockRuns.begin(), BlockRuns.end(), [&](const BlockRun &run) {
        if (!Matches(stream, 0, run.signature))
            return true;
        const auto first = std::find(names.begin(), names.end(), run.first);
        if (first == names.end())
            return true;
        const std::size_t count = run.following.size() / NameLength;
        if (static_cast<std::size_t>(names.end() - first) <= count)
            return false;
        for (std::size_t k = 0; k < count; ++k) {
            if (first[static_cast<std::ptrdiff_t>(k + 1)] != run.following.substr(k * NameLength, NameLength))
                return false;
        }
        return true;
    });
}
