/*
 * Backs up save-state files before they are overwritten and tracks which files on disk already
 * have a copy. covered_ maps each file's Key to the modification time it had when backUp copied it
 * or noteWritten saw it written. isCovered compares that recorded time with the file's current
 * age, so any later change to the file makes it uncovered again. Each backUp ends by pruning that
 * file name's older copies down to KeptPerName.
 */
#include "state/StateBackups.h"

#include "state/AllOrNothingWrite.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

// The same file however it was named.
QString Key(const QString &path)
{
    // canonicalFilePath is empty for a file that does not exist, so such a path falls back to its
    // absolute form.
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

}  // namespace

QString StateBackups::DefaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Quernwick/backups");
}

bool StateBackups::isCovered(const QString &path) const
{
    const std::optional<FileTime> time = FileAge(path);
    const auto found = covered_.constFind(Key(path));
    // Covered only when the age can be read and equals the recorded one.
    return time && found != covered_.cend() && *found == *time;
}

bool StateBackups::backUp(const QString &path, QString *reason)
{
    // The age is taken before the copy, so the time recorded is that of the bytes that were
    // copied.
    const std::optional<FileTime> time = FileAge(path);
    const QString fileName = QFileInfo(path).fileName();
    QDir folder(folder_);
    if (!folder.mkpath(QStringLiteral("."))) {
        if (reason)
            *reason = QStringLiteral("The backup folder %1 can't be made.").arg(QDir::toNativeSeparators(folder_));
        return false;
    }
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    QString backup = folder.filePath(fileName + u'.' + stamp + QStringLiteral(".bak"));
    // Two saves within a millisecond: the later copy waits for the next free name.
    for (int n = 1; QFileInfo::exists(backup); ++n)
        backup = folder.filePath(QStringLiteral("%1.%2-%3.bak").arg(fileName, stamp).arg(n));

    // The copy is written in full beside its final name before it takes that name.
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly)) {
        if (reason)
            *reason = source.errorString();
        return false;
    }
    const QByteArray bytes = source.readAll();
    if (source.error() != QFileDevice::NoError) {
        if (reason)
            *reason = source.errorString();
        return false;
    }
    if (!WriteAllOrNothing(backup, bytes, WriteAllBytes, false, reason))
        return false;
    // With no readable age the copy is still made, but the file is not marked as covered.
    if (time)
        covered_.insert(Key(path), *time);
    prune(fileName);
    return true;
}

void StateBackups::noteWritten(const QString &path)
{
    // Records the file's new age, so isCovered treats a file written here as already covered.
    if (const std::optional<FileTime> time = FileAge(path))
        covered_.insert(Key(path), *time);
}

void StateBackups::prune(const QString &fileName) const
{
    // The escaped name keeps characters such as '.' in the file name literal, so only this file's
    // backups are matched.
    const QRegularExpression ofThisName(QStringLiteral("^%1\\.\\d{8}-\\d{6}-\\d{3}(-\\d+)?\\.bak$")
                                            .arg(QRegularExpression::escape(fileName)));
    QStringList backups = QDir(folder_).entryList(QDir::Files, QDir::Name).filter(ofThisName);
    // Their names sort by their time stamps, oldest first.
    while (backups.size() > KeptPerName)
        QFile::remove(QDir(folder_).filePath(backups.takeFirst()));
}
