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
    return QApplication::exec();
}
