// Mednafen 1.29's SNES states (.mc0 ... .mc9, and .mca for the automatic one), gzip undone:
// "MDFNSVST", the save time, Mednafen's version, the data's length, a preview picture of the
// size the header gives, then sections (a 32-byte name and a length) of variables (a name after
// its length byte, a length, the data). Mednafen finds both by name, so both are walked, every
// length checked against the end of what holds it. Work RAM is the variable WRAM of the section
// SNES in the snes_faust module's states; the snes module keeps bsnes's own state in DATA's
// OmniCat, with work RAM 524 bytes into it.

#include "state/StateContainers.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <vector>

namespace {

constexpr std::string_view Signature = "MDFNSVST";
constexpr std::size_t VersionAt = 16;
constexpr std::size_t LengthAt = 20;
constexpr std::size_t PreviewWidthAt = 24;
constexpr std::size_t PreviewHeightAt = 28;
constexpr std::size_t HeaderLength = 32;
constexpr std::uint64_t Version129 = 0x00102900;
// Set in the length on a big-endian machine, whose states nobody here has seen.
constexpr std::uint64_t BigEndianFlag = 0x80000000u;
constexpr std::uint64_t PreviewBytesPerPixel = 3;
constexpr std::size_t SectionNameLength = 32;
constexpr std::size_t SectionHeaderLength = SectionNameLength + 4;
constexpr std::size_t VariableSizeLength = 4;
constexpr std::size_t WorkRamLength = 131072;
// The section names a refusal shows at most.
constexpr qsizetype SectionsNamed = 8;

// The snes module's OmniCat: "BST1", serializer version 4, the ROM's CRC-32 and a 512-byte
// description, then the console with work RAM first.
constexpr std::string_view BsnesSignature = "BST1";
constexpr std::uint64_t BsnesVersion = 4;
constexpr std::size_t BsnesWorkRamAt = 524;

struct Module {
    std::string_view section;
    std::string_view variable;
    std::string_view name;
};

constexpr std::array Modules{
    Module{"SNES", "WRAM", "snes_faust"},
    Module{"DATA", "OmniCat", "snes"},
};

// The variable a module keeps work RAM in, where it lies.
struct WorkRamVariable {
    const Module *module;
    std::size_t at;
    std::size_t length;
};

bool Is(StateBytes name, std::string_view text)
{
    return name.size() == text.size() && Matches(name, 0, text);
}

QString Named(std::string_view text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// A section's or variable's name as a message shows it; one without a name by its number.
QString NameOf(StateBytes name, qsizetype number)
{
    return name.empty() ? QStringLiteral("%1 (no name)").arg(number) : BlockName(name);
}

QString SectionList(QStringList sections)
{
    if (sections.isEmpty())
        return QStringLiteral("none");
    if (sections.size() > SectionsNamed) {
        sections.resize(SectionsNamed);
        sections << QStringLiteral("...");
    }
    return sections.join(QStringLiteral(", "));
}

Recognition FromWorkRamVariable(const WorkRamVariable &found, StateBytes bytes)
{
    const QString module = Named(found.module->name);
    const QString state = QStringLiteral("a Mednafen 1.29 %1 save state").arg(module);
    std::size_t at = found.at;
    if (found.module->name == "snes_faust") {
        if (found.length != WorkRamLength)
            return Recognition::Unsupported(
                QStringLiteral("%1 whose WRAM holds %2 bytes instead of %3")
                    .arg(state)
                    .arg(found.length)
                    .arg(WorkRamLength));
    } else {
        const StateBytes bsnes = bytes.subspan(found.at, found.length);
        if (!Matches(bsnes, 0, BsnesSignature) || bsnes.size() < BsnesSignature.size() + 4)
            return Recognition::Unsupported(QStringLiteral("%1 whose OmniCat holds no bsnes state").arg(state));
        const std::uint64_t version = LittleEndian(bsnes, BsnesSignature.size(), 4);
        if (version != BsnesVersion)
            return Recognition::Unsupported(
                QStringLiteral("%1 of bsnes serializer version %2, not %3").arg(state).arg(version).arg(BsnesVersion));
        if (bsnes.size() < BsnesWorkRamAt + WorkRamLength)
            return Recognition::Unsupported(
                QStringLiteral("%1 whose OmniCat holds %2 bytes, too few for work RAM").arg(state).arg(bsnes.size()));
        at += BsnesWorkRamAt;
    }
    return Recognition::Found({static_cast<std::int32_t>(at), static_cast<std::int32_t>(WorkRamLength)},
                              QStringLiteral("1.29"), module);
}

}  // namespace

Recognition RecogniseMednafen(StateBytes bytes, Compression)
{
    if (!Matches(bytes, 0, Signature))
        return {};
    if (bytes.size() < HeaderLength)
        return Recognition::Damaged(QStringLiteral("its header is cut short"));
    const std::uint64_t version = LittleEndian(bytes, VersionAt, 4);
    if (version != Version129)
        return Recognition::Unsupported(
            QStringLiteral("a save state of another Mednafen version (0x%1, not 1.29's 0x%2)")
                .arg(version, 8, 16, QLatin1Char('0'))
                .arg(Version129, 8, 16, QLatin1Char('0')));
    const std::uint64_t length = LittleEndian(bytes, LengthAt, 4);
    if ((length & BigEndianFlag) != 0)
        return Recognition::Unsupported(QStringLiteral("a Mednafen 1.29 save state written on a big-endian machine"));
    if (length != bytes.size())
        return Recognition::Damaged(QStringLiteral("its header gives its length as %1 bytes, not the %2 it has")
                                        .arg(length)
                                        .arg(bytes.size()));
    const std::uint64_t width = LittleEndian(bytes, PreviewWidthAt, 4);
    const std::uint64_t height = LittleEndian(bytes, PreviewHeightAt, 4);
    const std::uint64_t room = bytes.size() - HeaderLength;
    if (width != 0 && height > room / PreviewBytesPerPixel / width)
        return Recognition::Damaged(
            QStringLiteral("its %1x%2 preview runs past the end of its data").arg(width).arg(height));

    std::vector<WorkRamVariable> found;
    QStringList sections;
    std::size_t at = HeaderLength + static_cast<std::size_t>(width * height * PreviewBytesPerPixel);
    while (at < bytes.size()) {
        if (bytes.size() - at < SectionHeaderLength)
            return Recognition::Damaged(
                QStringLiteral("the header of its section %1 is cut short").arg(sections.size() + 1));
        const StateBytes nameField = bytes.subspan(at, SectionNameLength);
        const StateBytes name(nameField.begin(), std::find(nameField.begin(), nameField.end(), 0));
        const QString section = NameOf(name, sections.size() + 1);
        const std::size_t sectionLength = LittleEndian(bytes, at + SectionNameLength, 4);
        at += SectionHeaderLength;
        if (sectionLength > bytes.size() - at)
            return Recognition::Damaged(QStringLiteral("its section %1 runs past the end of its data").arg(section));
        const std::size_t end = at + sectionLength;
        for (qsizetype number = 1; at < end; ++number) {
            const std::size_t nameLength = bytes[at];
            if (end - at - 1 < nameLength + VariableSizeLength)
                return Recognition::Damaged(
                    QStringLiteral("a variable's name in its section %1 runs past the end of the section")
                        .arg(section));
            const StateBytes variable = bytes.subspan(at + 1, nameLength);
            const std::size_t size = LittleEndian(bytes, at + 1 + nameLength, 4);
            at += 1 + nameLength + VariableSizeLength;
            if (size > end - at)
                return Recognition::Damaged(
                    QStringLiteral("its variable %1 of section %2 runs past the end of the section")
                        .arg(NameOf(variable, number), section));
            for (const Module &module : Modules) {
                if (Is(name, module.section) && Is(variable, module.variable))
                    found.push_back({&module, at, size});
            }
            at += size;
        }
        sections << section;
    }

    if (found.empty())
        return Recognition::Unsupported(
            QStringLiteral("a Mednafen 1.29 save state of another console or module (its sections: %1)")
                .arg(SectionList(sections)));
    // No module writes two; which one Mednafen would load is not known.
    if (found.size() > 1)
        return Recognition::Damaged(QStringLiteral("it holds work RAM %1 times").arg(found.size()));
    return FromWorkRamVariable(found.front(), bytes);
}
