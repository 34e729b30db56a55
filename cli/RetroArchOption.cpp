#include "RetroArchOption.h"

#include "live/RetroArchLink.h"
#include "support/Support.h"

QCommandLineOption RetroArchOption(const QString &does)
{
    const RetroArchAddress fallback;
    return QCommandLineOption(QStringLiteral("retroarch"),
                              does + QStringLiteral(" through its network commands, in place of a file; at HOST:PORT, "
                                                    "%1 when none is given.")
                                         .arg(fallback.toString()),
                              QStringLiteral("HOST:PORT"));
}

QString RetroArchOptionHelp()
{
    return WordWrapped(QStringLiteral("With --retroarch: %1 RetroArch listens on every network interface with no "
                                      "password; keep its port closed to other computers.")
                           .arg(RetroArchNetworkCommandsHelp()),
                       79)
        .trimmed();
}
