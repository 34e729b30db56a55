// quernwick-make-demo OUT: writes the demo save state to OUT, as ZSNES 1.42 writes its states.

#include "state/ZSTproc.h"
#include "tools/StateBuilder.h"

#include <QString>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QTextStream err(stderr);
    // It takes no options: "--help" is no file name to write.
    if (argc != 2 || argv[1][0] == '-') {
        err << "usage: quernwick-make-demo OUT" << Qt::endl;
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const StateBuffer demo = StateBuilder::demoFile();
    if (!SaveStateFile(path, demo, demo.length())) {
        err << "quernwick-make-demo: cannot write " << path << Qt::endl;
        return 1;
    }
    return 0;
}
