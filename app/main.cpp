// Quernwick: an editor for the save states emulators write while they run Secret of Mana.

#include "app/MainWindow.h"
#include "app/StartUp.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName("Quernwick");
    TfmMain fmMain;
    // A save state named on the command line opens at once, as a recent file would.
    const QStringList arguments = QApplication::arguments();
    StartMainWindow(fmMain, arguments.size() > 1 ? arguments.at(1) : QString());
    return QApplication::exec();
}
