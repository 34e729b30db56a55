// The snes9x state stream: a signature line, then named blocks one after another. Work RAM is
// the block named RAM; the blocks before it change their lengths from version to version, so
// it is found by walking the block headers.

#include "state/StateContainers.h"

#include <algorithm>

namespace {

constexpr std::size_t SignatureLength = 14;  // "#!s9xsnp:0012\n"
constexpr std::size_t BlockHeaderLength = 11;  // "RAM:131072:"
constexpr std::size_t WorkRamLength = 131072;

bool IsDigit(std::uint8_t byte)
{
    return byte >= '0' && byte <= '9';
}

QString Text(StateBytes bytes, std::size_t at, std::size_t length)
{
    return QString::fromLatin1(reinterpret_cast<const char *>(bytes.data() + at), static_cast<qsizetype>(length));
}

}  // namespace

Recognition FindSnes9xWorkRam(StateBytes stream)
{
    // Current versions sign "#!s9xsnp:" and their snapshot version, older cores "#!snes9x:0001".
    if (!(Matches(stream, 0, "#!s9xsnp:") || Matches(stream, 0, "#!snes9x:")) || stream.size() < SignatureLength
        || !std::all_of(stream.begin() + 9, stream.begin() + 13, IsDigit) || stream[13] != '\n')
        return {};

    std::size_t at = SignatureLength;
    while (stream.size() - at >= BlockHeaderLength) {
        const QString name = Text(stream, at, 3);
        const StateBytes header = stream.subspan(at, BlockHeaderLength);
        // A block too large for six digits has another form; none comes before RAM.
        if (header[3] != ':' || header[10] != ':' || !std::all_of(header.begin() + 4, header.begin() + 10, IsDigit))
            return Recognition::Damaged(QStringLiteral("block %1 has a length Quernwick can't follow").arg(name));
        std::size_t length = 0;
        for (std::size_t k = 4; k < 10; ++k)
            length = length * 10 + (header[k] - '0');
        at += BlockHeaderLength;
        if (name == QLatin1String("RAM")) {
            if (length != WorkRamLength)
                return Recognition::Damaged(QStringLiteral("its RAM block holds %1 bytes instead of %2").arg(length).arg(WorkRamLength));
            if (stream.size() - at < length)
                return Recognition::Damaged(QStringLiteral("its RAM block is cut short"));
            return Recognition::Found({static_cast<std::int32_t>(at), static_cast<std::int32_t>(WorkRamLength)},
                                      Text(stream, 9, 4));
        }
        if (stream.size() - at < length)
            return Recognition::Damaged(QStringLiteral("block %1 runs past the end of the file").arg(name));
        at += length;
    }
    return Recognition::Damaged(QStringLiteral("it has no RAM block"));
}
