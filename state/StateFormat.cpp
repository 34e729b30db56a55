#include "state/StateFormat.h"

#include <QStringList>

QString FamilyName(StateFamily family)
{
    switch (family) {
    case StateFamily::Zsnes: return QStringLiteral("ZSNES");
    case StateFamily::Snes9x: return QStringLiteral("snes9x");
    case StateFamily::RetroArch: return QStringLiteral("RetroArch");
    case StateFamily::Mesen2: return QStringLiteral("Mesen 2");
    }
    return {};
}

QString StateFormat::describe() const
{
    if (family == StateFamily::Zsnes && version.isEmpty())
        return QStringLiteral("unrecognised, read as a ZSNES state");
    // Mesen 2 compresses its states; a plain one is the exception worth naming.
    if (family == StateFamily::Mesen2)
        return QStringLiteral("Mesen ") + version
               + (compression == Compression::None ? QStringLiteral(", uncompressed") : QString());
    QStringList parts{family == StateFamily::RetroArch ? QStringLiteral("RetroArch ") + core + u' ' + version
                                                       : FamilyName(family) + u' ' + version};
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
    return open.family == target.family;
}
