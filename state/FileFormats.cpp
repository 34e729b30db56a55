/*
 * Holds the table of every file kind, in the order the open dialog lists them, and builds the
 * sentences that name them. FileFormats hands the table out whole, and IsSaveState splits it by
 * family alone into emulators' save states and the game's own save. SaveStateEmulators and
 * GameSavesInWords each walk the table once, turn rows into phrases through EmulatorAndVersions
 * and Patterns, and join them with ListInWords. OpenedFilesInWords then puts the two lists into
 * one sentence.
 */
#include "state/FileFormats.h"

namespace {

// Designated initializers must name fields in FileFormat's order, and a field left out keeps its
// default, so the GameSave row has no MIME type, globs or magic and a magicPriority of 0.
constexpr std::array Formats{
    FileFormat{.family = StateFamily::Zsnes, .name = "ZSNES save states", .emulator = "ZSNES", .patterns = "*.ZS?",
               .mimeType = "application/x-zsnes-savestate", .mimeComment = "ZSNES save state",
               .globs = "*.zst;*.zss",
               // Many bytes outrank a name: .zst is Zstandard's too, whose own first bytes then win.
               .magic = {"ZSNES Save State File V"}, .magicPriority = 80},
    FileFormat{.family = StateFamily::Snes9x, .name = "snes9x save states", .emulator = "snes9x",
               .patterns = "*.0??;*.1??;*.2??;*.3??;*.4??;*.5??;*.6??;*.7??;*.8??;*.9??;*.frz;*.oops",
               .mimeType = "application/x-snes9x-savestate", .mimeComment = "snes9x save state",
               // A numbered extension is any program's (a log, a split archive).
               .globs = "*.frz;*.oops", .magic = {"#!s9xsnp:", "#!snes9x:"}, .magicPriority = 80},
    FileFormat{.family = StateFamily::RetroArch, .name = "RetroArch save states", .emulator = "RetroArch",
               .versions = "(snes9x and bsnes-mercury cores)", .patterns = "*.state*",
               .mimeType = "application/x-retroarch-savestate", .mimeComment = "RetroArch save state",
               .magic = {"#RZIPv\x01#", "RASTATE\x01"}, .magicPriority = 80},
    FileFormat{.family = StateFamily::Mesen2, .name = "Mesen 2 save states", .emulator = "Mesen 2",
               .versions = "(SNES)", .patterns = "*.mss", .mimeType = "application/x-mesen-savestate",
               .mimeComment = "Mesen 2 save state", .globs = "*.mss",
               // Three letters are too few to outrank a name.
               .magic = {"MSS"}, .magicPriority = 60},
    FileFormat{.family = StateFamily::Ares, .name = "ares save states", .emulator = "ares", .versions = "v126",
               .patterns = "*.bs1;*.bs2;*.bs3;*.bs4;*.bs5;*.bs6;*.bs7;*.bs8;*.bs9",
               .mimeType = "application/x-ares-savestate", .mimeComment = "ares save state",
               .magic = {"BST1\x01"}, .magicPriority = 80},
    FileFormat{.family = StateFamily::Mednafen, .name = "Mednafen save states", .emulator = "Mednafen",
               .versions = "1.29 (snes and snes_faust)",
               .patterns = "*.mc0;*.mc1;*.mc2;*.mc3;*.mc4;*.mc5;*.mc6;*.mc7;*.mc8;*.mc9;*.mca",
               // .mca is also Minecraft's.
               .mimeType = "application/x-mednafen-savestate", .mimeComment = "Mednafen save state",
               .magic = {"MDFNSVST"}, .magicPriority = 80},
    // ares names the battery file .ram. Every game's battery file has these names and none has a
    // signature: no type of ours.
    FileFormat{.family = StateFamily::GameSave, .name = "Secret of Mana saves",
               .emulator = "every emulator and flash cartridge", .patterns = "*.srm;*.ram"},
};

QString Text(std::string_view text)
{
    return QString::fromUtf8(text);
}

}  // namespace

std::span<const FileFormat> FileFormats()
{
    return Formats;
}

bool IsSaveState(const FileFormat &format)
{
    return format.family != StateFamily::GameSave;
}

QString EmulatorAndVersions(const FileFormat &format)
{
    // Mesen 2's row gives "Mesen 2 (SNES)", while ZSNES's row, with no versions, gives "ZSNES"
    // with no space after it.
    return format.versions.empty() ? Text(format.emulator) : Text(format.emulator) + u' ' + Text(format.versions);
}

QStringList Patterns(const FileFormat &format)
{
    // The GameSave row's "*.srm;*.ram" gives "*.srm" and "*.ram".
    return Text(format.patterns).split(u';');
}

QString SaveStateEmulators()
{
    QStringList emulators;
    for (const FileFormat &format : Formats) {
        if (IsSaveState(format))
            emulators << EmulatorAndVersions(format);
    }
    return ListInWords(emulators);
}

QString GameSavesInWords()
{
    QStringList saves;
    for (const FileFormat &format : Formats) {
        // With this table only the GameSave row passes, giving "Secret of Mana saves (*.srm,
        // *.ram) of every emulator and flash cartridge".
        if (!IsSaveState(format))
            saves << QStringLiteral("%1 (%2) of %3")
                         .arg(Text(format.name), Patterns(format).join(QStringLiteral(", ")),
                              EmulatorAndVersions(format));
    }
    return ListInWords(saves);
}

QString OpenedFilesInWords()
{
    // A comma before this "and": the save states are a list of their own.
    return QStringLiteral("the save states of %1, and %2").arg(SaveStateEmulators(), GameSavesInWords());
}

QString ListInWords(const QStringList &items)
{
    // No items give an empty string and one item gives that item, since joining adds no separator
    // to fewer than two.
    if (items.size() < 2)
        return items.join(QString());
    // Every item but the last is joined by commas and the last is added with " and ", so a, b, c
    // gives "a, b and c".
    return items.mid(0, items.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + items.last();
}
