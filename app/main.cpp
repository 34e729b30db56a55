// Quernwick: an editor for the save states ZSNES writes while it runs Secret of Mana.

#include "app/MainWindow.h"
#include "app/pictures/Pictures.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName("Quernwick");
    QApplication::setWindowIcon(ProgramIcon());
    TfmMain fmMain;
    fmMain.show();
    // A save state named on the command line opens at once, as a recent file would.
    if (const QStringList arguments = QApplication::arguments(); arguments.size() > 1)
        fmMain.OpenNamedFile(arguments.at(1));
    return QApplication::exec();
}
