#include "RetroArchOption.h"

#include "live/RetroArchLink.h"
#include "support/Support.h"

#include <QByteArray>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstring>
#include <list>

QCommandLineOption RetroArchOption(const QString &does)
{
    const RetroArchAddress fallback;
    return QCommandLineOption(QStringLiteral("retroarch"),
                              does + QStringLiteral(" through its network commands, in place of a file; at HOST:PORT, "
                                                    "%1 when none is given. The address follows after = or after a "
                                                    "space, where it must be a whole HOST:PORT that names no file.")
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

namespace {

// Whether the word after a bare --retroarch is its address: HOST:PORT with both parts, HOST of
// letters, digits, dots, hyphens and underscores or an IPv6 address in brackets, PORT of digits,
// and no file of that name here. A state file is never named so, and an edit (NAME=VALUE) has
// an equals sign no address has.
bool IsSpacedRetroArchAddress(const QString &word)
{
    // A port out of range is the address's own mistake, told as such.
    static const QRegularExpression form(QStringLiteral("^([A-Za-z0-9._-]+|\\[[^]\\s=]+\\]):[0-9]+$"));
    return form.match(word).hasMatch() && !QFileInfo::exists(word);
}

}  // namespace

void JoinRetroArchAddress(int &argc, char **argv)
{
    // The joined words outlive the application, which reads argv too.
    static std::list<QByteArray> joined;
    for (int i = 1; i + 1 < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (std::strcmp(argv[i], "--retroarch") != 0 || !IsSpacedRetroArchAddress(QString::fromLocal8Bit(argv[i + 1])))
            continue;
        joined.push_back(QByteArrayLiteral("--retroarch=") + argv[i + 1]);
        argv[i] = joined.back().data();
        for (int j = i + 1; j + 1 < argc; ++j)
            argv[j] = argv[j + 1];
        --argc;
        argv[argc] = nullptr;
    }
}
