/*
 * Turns a StateFormat into text for people and decides whether one state may replace another.
 * FamilyName gives each family's display name. describe builds "name version", adding the variant
 * where a family has several layouts, then appends gzip, rzip and RASTATE. SameKindOfState first
 * requires an equal family and variant, then compares versions in the way each family's emulator
 * accepts them.
 */
#include "state/StateFormat.h"

#include <QStringList>
#include <QVersionNumber>

QString FamilyName(StateFamily family)
{
    switch (family) {
    case StateFamily::Zsnes: return QStringLiteral("ZSNES");
    case StateFamily::Snes9x: return QStringLiteral("snes9x");
    case StateFamily::RetroArch: return QStringLiteral("RetroArch");
    case StateFamily::Mesen2: return QStringLiteral("Mesen 2");
    case StateFamily::Ares: return QStringLiteral("ares");
    case StateFamily::Mednafen: return QStringLiteral("Mednafen");
    case StateFamily::GameSave: return QStringLiteral("Secret of Mana save");
    }
    // Reached only for a value outside the enum.
    return {};
}

QString StateFormat::describe() const
{
    // The default label: snes9x "0012" with gzip gives "snes9x 0012, gzip".
    QString named = FamilyName(family) + u' ' + version;
    switch (family) {
    case StateFamily::Zsnes:
        if (version.isEmpty())
            return QStringLiteral("no header, read as a ZSNES state");
        break;
    case StateFamily::Snes9x: break;
    // The core comes before the version, as in "RetroArch snes9x 0011".
    case StateFamily::RetroArch: named = FamilyName(family) + u' ' + variant + u' ' + version; break;
    case StateFamily::Mesen2:
        // Mesen 2 compresses its states; a plain one is the exception worth naming.
        return QStringLiteral("Mesen ") + version + QStringLiteral(" SNES, ") + variant
               + (compression == Compression::None ? QStringLiteral(", uncompressed") : QString());
    case StateFamily::Ares: named += QStringLiteral(", ") + variant; break;
    case StateFamily::Mednafen: named += u' ' + variant; break;
    case StateFamily::GameSave:
        // The version is left out; only the slot, when there is one, follows the name.
        named = variant.isEmpty() ? FamilyName(family) : FamilyName(family) + QStringLiteral(", ") + variant;
        break;
    }
    QStringList parts{named};
    // Compression::None and Compression::Mesen2 add nothing to the list.
    if (compression == Compression::Gzip)
        parts << QStringLiteral("gzip");
    if (compression == Compression::Rzip)
        parts << QStringLiteral("rzip");
    if (rastate)
        parts << QStringLiteral("RASTATE");
    return parts.join(QStringLiteral(", "));
}

bool SameKindOfState(const StateFormat &open, const StateFormat &target)
{
    // A different variant is refused before any version is looked at.
    if (open.family != target.family || open.variant != target.variant)
        return false;
    switch (open.family) {
    case StateFamily::Snes9x:
        // snes9x refuses a snapshot newer than its own and converts every older one; the
        // signature before "#!s9xsnp" knows only its one version.
        if (open.variant == QLatin1String("#!s9xsnp"))
            return open.version.toInt() <= target.version.toInt();
        return open.version == target.version;
    case StateFamily::Mesen2:
        // Mesen 2 refuses a state from a newer version of itself.
        return QVersionNumber::fromString(open.version) <= QVersionNumber::fromString(target.version);
    case StateFamily::RetroArch:  // each core reads the version it writes
    case StateFamily::Zsnes:
    case StateFamily::Ares:
    case StateFamily::Mednafen:
    case StateFamily::GameSave: return open.version == target.version;
    }
    return false;
}
