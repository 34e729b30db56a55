// quernwick-fuzz-seeds OUTDIR: writes a file of every kind of save state into OUTDIR, whole
// and cut after its first 2 KiB, as the fuzz target's first corpus. The whole ones are
// zero-filled around the party, so that the compressed ones stay small.

#include "tools/StateFiles.h"
#include "tools/StateBuilder.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QTextStream err(stderr);
    if (argc != 2) {
        err << "usage: quernwick-fuzz-seeds OUTDIR" << Qt::endl;
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("."))) {
        err << "quernwick-fuzz-seeds: cannot make " << folder.path() << Qt::endl;
        return 1;
    }
    const StateBuffer game = StateBuilder::demo();
    constexpr qsizetype HeadLength = 2048;
    int number = 0;
    for (const StateFiles::Kind &kind : StateFiles::Kinds()) {
        const QByteArray whole = kind.make(game, true);
        for (const QByteArray &bytes : {whole, whole.left(HeadLength)}) {
            QFile file(folder.filePath(QStringLiteral("seed-%1").arg(++number, 2, 10, QLatin1Char('0'))));
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
                err << "quernwick-fuzz-seeds: cannot write " << file.fileName() << Qt::endl;
                return 1;
            }
        }
    }
    return 0;
}
