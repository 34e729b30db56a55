// Options > Open Backup Folder: the copies of save states kept from before they were
// overwritten, shown in the desktop's file manager.

#include "app/MainWindow.h"

#include "support/Controls.h"

#include <QDesktopServices>
#include <QDir>
#include <QUrl>

void TfmMain::mOptionsBackupsClick()
{
    const QString folder = Document.backups().folder();
    // Before the first save there is no folder yet; an empty one says more than an error.
    if (!QDir().mkpath(folder) || !QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
        ShowInfo("Quernwick couldn't open the backup folder.  The backups are in:\n" + QDir::toNativeSeparators(folder));
}
