#include "document/SaveLock.h"

#include "document/StateBackups.h"
#include "state/FileNames.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QThread>

namespace {

// The folder for the lock: the backup folder, made if missing, or the file's own folder.
QString LockFolder(const QString &backupFolder, const QString &path, bool &madeFolder)
{
    madeFolder = !QDir(backupFolder).exists();
    if (QDir(backupFolder).mkpath(QStringLiteral(".")))
        return backupFolder;
    madeFolder = false;
    const QString beside = QFileInfo(path).absolutePath();
    // Qt names a lock file by UTF-8 alone: a folder name of other bytes would name another folder.
    if (QString::fromUtf8(PathBytes(beside)) == beside)
        return beside;
    return {};
}

}  // namespace

bool SaveLock::lock(const QString &backupFolder, const QString &path, QString *reason)
{
    const QString folder = LockFolder(backupFolder, path, madeFolder_);
    if (folder.isEmpty()) {
        if (reason)
            *reason = QStringLiteral("The backup folder %1 can't be made to hold the lock on saving the file.")
                          .arg(QDir::toNativeSeparators(backupFolder));
        return false;
    }
    folder_ = folder;
    lock_ = std::make_unique<QLockFile>(
        QDir(folder).filePath(QStringLiteral(".save-%1.lock").arg(StateBackups::Tag(path))));
    // Asked for again every few milliseconds: QLockFile's own waits double up to seconds.
    const QDeadlineTimer deadline(WaitMilliseconds);
    bool madeAgain = false;
    while (!lock_->tryLock(0)) {
        // Another save that made the folder may have taken it away again, empty, as it ended.
        if (lock_->error() != QLockFile::LockFailedError && !madeAgain && QDir(folder).mkpath(QStringLiteral("."))) {
            madeAgain = true;
            continue;
        }
        if (lock_->error() != QLockFile::LockFailedError) {
            if (reason)
                *reason = QStringLiteral("The lock on saving the file can't be made in %1.")
                              .arg(QDir::toNativeSeparators(folder));
            return false;
        }
        if (deadline.hasExpired()) {
            if (reason)
                *reason = QStringLiteral("Another save of the file is still going on.");
            return false;
        }
        QThread::msleep(5);
    }
    return true;
}

SaveLock::~SaveLock()
{
    if (!lock_)
        return;
    lock_->unlock();
    // A save leaves the backup folder as it found it unless it keeps a copy there.
    if (madeFolder_)
        QDir().rmdir(folder_);
}
