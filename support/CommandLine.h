#pragma once
// The command line every shipped program shares: -h/--help and -v/--version answer on standard
// output with status 0, and a usage error is one line on standard error with status 2. None of it
// needs a display, so the window's program answers these before it makes its application.

#include <QCommandLineParser>
#include <QString>

#include <optional>

constexpr int RefusedStatus = 1;
constexpr int BadUsageStatus = 2;

// For a program with a window: takes the options every Qt application takes (-style Fusion,
// -platform offscreen, -reverse, ...) as known, and leaves them to the application, which reads
// them from the same command line.
void TakeQtApplicationOptions(QCommandLineParser &parser);

// Adds --help and --version to the parser's options and parses argv. Returns the status to end
// with when the command line was answered here; nothing when the program goes on to its work.
// An option named in bareOptions may also be given without its value ("--retroarch" as well
// as "--retroarch=HOST:PORT"); its value is then empty.
// How names on the command line are held: as Qt holds them, or every byte kept (FileNames.h) for
// a program that takes every file it names only through the file functions that keep them.
enum class ArgumentBytes : std::uint8_t { AsQtDecodes, AllKept };
std::optional<int> AnswerCommandLine(QCommandLineParser &parser, int &argc, char **argv,
                                     const QStringList &bareOptions = {},
                                     ArgumentBytes bytes = ArgumentBytes::AsQtDecodes);

// Tells a usage error the parser cannot see (a wrong count of files) the way it tells its own.
int ReportBadUsage(const char *argv0, const QString &problem);

// Tells why the program refuses to go on with a file: "PROGRAM: FILE: why" on standard error,
// a byte of a name that is no UTF-8 as \xFF. Returns RefusedStatus.
int ReportRefusal(const char *argv0, const QString &file, const QString &why);

// Writes the text to standard output as UTF-8; FinishStandardOutput then tells whether all of it
// went out.
void PrintToStandardOutput(const QString &text);
// Flushes standard output; false, with the reason on standard error, when what was printed
// could not all be written (a full disk, a closed pipe).
bool FinishStandardOutput(const char *argv0);

// Whether anything is at the path, looked for by its bytes.
bool FileExists(const QString &path);
// Why a file named on the command line is not there.
QString MissingFileReason();
