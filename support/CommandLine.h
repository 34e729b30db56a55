#pragma once
// The command line every shipped program shares: -h/--help and -v/--version answer on standard
// output with status 0, and a usage error is one line on standard error with status 2. None of it
// needs a display, so the window's program answers these before it makes its application.

#include <QCommandLineParser>
#include <QString>

#include <optional>

constexpr int BadUsageStatus = 2;

// Adds --help and --version to the parser's options and parses argv. Returns the status to end
// with when the command line was answered here; nothing when the program goes on to its work.
std::optional<int> AnswerCommandLine(QCommandLineParser &parser, int &argc, char **argv);

// Tells a usage error the parser cannot see (a wrong count of files) the way it tells its own.
int ReportBadUsage(const char *argv0, const QString &problem);
