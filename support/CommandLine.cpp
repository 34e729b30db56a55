/*
 * Parses a program's arguments with Qt's parser, answers help and version itself, and writes usage
 * errors, refusals and standard output the way the header describes. Arguments become QStrings
 * either as Qt decodes them or, on Unix, byte for byte through PathFromBytes; bare options get a
 * trailing '=' so the parser sees an empty value. Every message on standard error starts with the
 * program's file name taken from argv[0].
 */
#include "support/CommandLine.h"

#include "state/FileNames.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

QString CommandName(const char *argv0)
{
    // Only the last path component is kept, so "/usr/bin/tool" is named "tool".
    return QFileInfo(QString::fromLocal8Bit(argv0)).fileName();
}

QString Argument(const char *given, ArgumentBytes bytes)
{
#ifdef Q_OS_UNIX
    // Keeping every byte applies only on Unix; elsewhere the argument is always decoded from the
    // local 8-bit encoding.
    if (bytes == ArgumentBytes::AllKept)
        return PathFromBytes(given);
#else
    Q_UNUSED(bytes);
#endif
    return QString::fromLocal8Bit(given);
}

}  // namespace

void TakeQtApplicationOptions(QCommandLineParser &parser)
{
    // Written with one dash as Qt writes them; two work too.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QString withValue = QStringLiteral("VALUE");
    for (const char *name : {"style", "stylesheet", "platform", "platformpluginpath", "platformtheme", "plugin",
                             "qwindowgeometry", "geometry", "qwindowicon", "icon", "qwindowtitle", "title", "session",
                             "display", "name", "qmljsdebugger"}) {
        // Each takes a value, so in "-style Fusion" the word Fusion is consumed by the option
        // instead of being left as a positional argument.
        QCommandLineOption option(QLatin1String(name), QStringLiteral("Qt's own option."), withValue);
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char *name : {"reverse", "widgetcount", "nograb", "dograb", "sync"}) {
        QCommandLineOption option(QLatin1String(name), QStringLiteral("Qt's own option."));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

std::optional<int> AnswerCommandLine(QCommandLineParser &parser, int &argc, char **argv,
                                     const QStringList &bareOptions, ArgumentBytes bytes)
{
    // Our own help option: Qt's adds --help-all for Qt's options, which are not taken here.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Displays this help."));
    parser.addOption(help);
    const QCommandLineOption version = parser.addVersionOption();

    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        const QString argument = Argument(argv[i], bytes);
        // A bare "--retroarch" becomes "--retroarch=", which the parser takes as an empty value;
        // "--retroarch=HOST:PORT" is left alone because its mid(2) includes the value and matches
        // no name.
        const bool bare = argument.startsWith(QLatin1String("--")) && bareOptions.contains(argument.mid(2));
        arguments << (bare ? argument + u'=' : argument);
    }
    if (!parser.parse(arguments))
        return ReportBadUsage(argv[0], parser.errorText());
    if (parser.isSet(help)) {
        // The usage line names the program as it was called, which only an application knows.
        const QCoreApplication application(argc, argv);
        QTextStream(stdout) << parser.helpText();
        return 0;
    }
    if (parser.isSet(version)) {
        QTextStream(stdout) << CommandName(argv[0]) << ' ' << QStringLiteral(QUERNWICK_VERSION) << '\n';
        return 0;
    }
    return std::nullopt;
}

int ReportBadUsage(const char *argv0, const QString &problem)
{
    const QString name = CommandName(argv0);
    // Qt's own problems end in a full stop; ours may not.
    const QString sentence = problem.endsWith(u'.') ? problem : problem + u'.';
    QTextStream(stderr) << name << ": " << ReadablePath(sentence) << " Try '" << name << " --help' for more information.\n";
    return BadUsageStatus;
}

int ReportRefusal(const char *argv0, const QString &file, const QString &why)
{
    QTextStream(stderr) << CommandName(argv0) << ": " << ReadablePath(file) << ": " << ReadablePath(why) << '\n';
    return RefusedStatus;
}

void PrintToStandardOutput(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout);
}

bool FinishStandardOutput(const char *argv0)
{
    // errno is cleared first so a value left by earlier calls is not reported as this failure; a
    // stream failing without setting it gets a plain "write error".
    errno = 0;
    // ferror also catches an earlier fwrite that failed even when this flush succeeds.
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return true;
    const QString reason = errno != 0 ? qt_error_string(errno) : QStringLiteral("write error");
    QTextStream(stderr) << CommandName(argv0) << ": standard output: " << reason << '\n';
    return false;
}

bool FileExists(const QString &path)
{
    std::error_code error;
    // The error_code form does not throw; a path that cannot be examined, for example for lack of
    // permission, counts as absent.
    return std::filesystem::exists(FileSystemPath(path), error);
}

QString MissingFileReason()
{
    return QStringLiteral("no such file");
}
