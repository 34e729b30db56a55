// ares v126's SNES states (.bs1 ... .bs9), plain: "BST1", a byte 1 (synchronised), the
// serializer version as text zero-padded to 16 bytes ("125" in v126), a description, the random
// generator, the cartridge's RAM, the CPU, then work RAM. Nothing names work RAM or the
// cartridge, and ares hangs on a state of another layout rather than refusing it, so only the
// lengths measured on the real program are read, and a save writes the file at its length.

#include "state/StateContainers.h"

#include <QStringList>

#include <algorithm>
#include <array>

namespace {

constexpr std::string_view Signature = "BST1\x01";
constexpr std::size_t VersionAt = 5;
constexpr std::size_t VersionLength = 16;
constexpr std::string_view V126Serializer = "125";
constexpr std::int32_t WorkRamLength = 131072;

// Work RAM follows the cartridge's RAM, so its place and the file's length move with it.
constexpr std::size_t LengthWithoutCartridgeRam = 265948;
constexpr std::int32_t WorkRamAtWithoutCartridgeRam = 651;

struct Layout {
    std::int32_t cartridgeRam;
    const char *name;
};

// Cartridges without a coprocessor, as measured.
constexpr std::array Layouts{
    Layout{0, "no cartridge RAM"},
    Layout{8192, "8 KiB cartridge RAM"},
    Layout{131072, "128 KiB cartridge RAM"},
};

bool IsPrintable(std::uint8_t byte)
{
    return byte >= 0x20 && byte <= 0x7E;
}

QString MeasuredLengths()
{
    QStringList lengths;
    for (const Layout &layout : Layouts)
        lengths << QString::number(LengthWithoutCartridgeRam + static_cast<std::size_t>(layout.cartridgeRam));
    const QString last = lengths.takeLast();
    return lengths.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

}  // namespace

Recognition RecogniseAres(StateBytes bytes, Compression)
{
    // bsnes and bsnes-mercury follow the signature with a 32-bit version, never with the byte 1
    // and a version's text.
    if (!Matches(bytes, 0, Signature) || bytes.size() <= VersionAt || !IsPrintable(bytes[VersionAt]))
        return {};
    const StateBytes field = bytes.subspan(VersionAt, std::min(VersionLength, bytes.size() - VersionAt));
    const auto end = std::find(field.begin(), field.end(), 0);
    const StateBytes text(field.begin(), end);
    const bool padded = std::all_of(end, field.end(), [](std::uint8_t byte) { return byte == 0; });
    if (!padded || !Matches(text, 0, V126Serializer) || text.size() != V126Serializer.size())
        return Recognition::Unsupported(
            QStringLiteral("an ares save state of serializer version %1, not v126's %2")
                .arg(BlockName(text), QLatin1String(V126Serializer.data(), V126Serializer.size())));

    const auto layout = std::find_if(Layouts.begin(), Layouts.end(), [&bytes](const Layout &known) {
        return bytes.size() == LengthWithoutCartridgeRam + static_cast<std::size_t>(known.cartridgeRam);
    });
    if (layout == Layouts.end())
        return Recognition::Unsupported(
            QStringLiteral("an ares v126 save state of a cartridge layout nobody has measured (%1 bytes, not %2)")
                .arg(bytes.size())
                .arg(MeasuredLengths()));
    return Recognition::Found({WorkRamAtWithoutCartridgeRam + layout->cartridgeRam, WorkRamLength},
                              QStringLiteral("v126"), QString::fromLatin1(layout->name));
}
