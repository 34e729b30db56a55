// quernwick-bench: times the editor's own work, each figure the median of repeated runs in
// this one process, beside its floor, the least the same work costs done plainly, measured in
// the same run:
//   open KIND      read a state and fill the six pages      floor: read the file into memory
//   save KIND      write the pages back, save all-or-nothing floor: write, flush to disk, rename
//   codec KIND     undo and redo a state's compression      floor: zlib inflating and deflating
//   window         build the main window, show, first paint floor: a bare Qt main window
//   start          a process's start to its first paint     floor: the bare window's process
//   start, file    the same, opening a state at start
//   memory         the peak memory of those processes
// Run it on a display, e.g. under Xvfb:
//   xvfb-run -a -s "-screen 0 1024x768x24" quernwick-bench [--runs N] [--only NAME] [--json FILE]

#include "BenchWindows.h"
#include "BenchWork.h"

#include "support/Dialogs.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <optional>

namespace {

struct Options {
    int runs = 30;
    QString json;
    QString only;  // the figures whose names start so; all when empty
};

std::optional<Options> ParseOptions(const QStringList &arguments)
{
    Options options;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (argument == QLatin1String("--runs") && i + 1 < arguments.size())
            options.runs = arguments[++i].toInt();
        else if (argument == QLatin1String("--json") && i + 1 < arguments.size())
            options.json = arguments[++i];
        else if (argument == QLatin1String("--only") && i + 1 < arguments.size())
            options.only = arguments[++i];
        else
            return std::nullopt;
    }
    if (options.runs < 1)
        return std::nullopt;
    return options;
}

void Print(const Figure &figure)
{
    QTextStream out(stdout);
    if (figure.unit == QLatin1String("MiB")) {
        out << QStringLiteral("%1 %2 MiB  floor %3 MiB  %4%5 MiB\n")
                   .arg(figure.name, -20)
                   .arg(figure.value, 8, 'f', 1)
                   .arg(figure.floor, 8, 'f', 1)
                   .arg(figure.value >= figure.floor ? "+" : "")
                   .arg(figure.value - figure.floor, 0, 'f', 1);
    } else {
        out << QStringLiteral("%1 %2 ms  floor %3 ms  %4x\n")
                   .arg(figure.name, -20)
                   .arg(figure.value, 8, 'f', 2)
                   .arg(figure.floor, 8, 'f', 2)
                   .arg(figure.ratio(), 0, 'f', 2);
    }
    out.flush();
}

bool WriteJson(const QString &path, const QList<Figure> &figures, int runs)
{
    QJsonArray list;
    for (const Figure &figure : figures) {
        list.append(QJsonObject{{"name", figure.name},
                                {"unit", figure.unit},
                                {"value", figure.value},
                                {"floor", figure.floor},
                                {"ratio", figure.ratio()}});
    }
    QFile file(path);
    return file.open(QIODevice::WriteOnly)
           && file.write(QJsonDocument(QJsonObject{{"runs", runs}, {"figures", list}}).toJson()) > 0;
}

}  // namespace

int main(int argc, char *argv[])
{
    // A child of the start-up figures: it shows one window and ends.
    if (argc >= 3 && QLatin1String(argv[1]) == QLatin1String("--shown-window"))
        return RunShownWindowProcess(argc, argv, QString::fromLocal8Bit(argv[2]),
                                     argc >= 4 ? QString::fromLocal8Bit(argv[3]) : QString());

    // The editor reads and writes its settings and backups: keep the user's own out of reach,
    // for this process and the ones it starts.
    const QTemporaryDir home;
    if (!home.isValid())
        qFatal("cannot make a temporary folder");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath("config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath("data")));

    QApplication application(argc, argv);
    const std::optional<Options> options = ParseOptions(QApplication::arguments());
    if (!options) {
        QTextStream(stderr) << "usage: quernwick-bench [--runs N] [--only open|save|codec|window|start] [--json FILE]\n";
        return 2;
    }
    // A question nobody answers must not stop the run.
    MessageBox::setTestMode(true);

    BenchWork work(home.filePath("states"), options->runs);
    QList<Figure> figures;
    // --only takes the start of a group's name ("sa") or of a figure's ("save retroarch rzip").
    const auto measure = [&figures, &options](const QStringList &names, const std::function<QList<Figure>()> &run) {
        const QString &only = options->only;
        if (!only.isEmpty() && std::none_of(names.begin(), names.end(), [&](const QString &name) {
                return name.startsWith(only) || only.startsWith(name);
            }))
            return;
        for (const Figure &figure : run()) {
            if (!figure.name.startsWith(only))
                continue;
            Print(figure);
            figures << figure;
        }
    };
    measure({"open", "save"}, [&] { return work.openAndSave(); });
    measure({"codec"}, [&] { return work.codecs(); });
    measure({"window"}, [&] { return work.window(); });
    measure({"start", "memory"}, [&] { return work.startUp(QApplication::applicationFilePath()); });

    if (!options->json.isEmpty() && !WriteJson(options->json, figures, options->runs)) {
        QTextStream(stderr) << "cannot write " << options->json << "\n";
        return 1;
    }
    return 0;
}
