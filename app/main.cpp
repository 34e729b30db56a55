// Quernwick: an editor for the save states emulators write while they run Secret of Mana.

#include "app/MainWindow.h"
#include "app/StartUp.h"
#include "state/FileFormats.h"
#include "support/CommandLine.h"
#include "support/Support.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // Help, the version and a wrong command line are answered before the application exists:
    // they need no display and never show a window.
    QCommandLineParser parser;
    parser.setApplicationDescription(
        WordWrapped(QStringLiteral("Edits the party of Secret of Mana in the game running in RetroArch and in %1.")
                        .arg(OpenedFilesInWords()),
                    79)
            .trimmed());
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The save state to open."),
                                 QStringLiteral("[FILE]"));
    TakeQtApplicationOptions(parser);
    // The file is named by its bytes, as the tools name theirs: the window reads, watches, backs up
    // and saves it only through the file functions that keep them.
    if (const std::optional<int> status = AnswerCommandLine(parser, argc, argv, {}, ArgumentBytes::AllKept))
        return *status;
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1)
        return ReportBadUsage(argv[0], QStringLiteral("Unexpected argument '%1'.").arg(files.at(1)));

    QApplication application(argc, argv);
    QApplication::setApplicationName("Quernwick");
    TfmMain fmMain;
    // A save state named on the command line opens at once, as a recent file would.
    StartMainWindow(fmMain, files.value(0));
    return QApplication::exec();
}
