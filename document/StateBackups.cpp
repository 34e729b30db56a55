#include "document/StateBackups.h"

#include "state/AllOrNothingWrite.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <tuple>
#include <vector>

namespace {

// The same file however it was named.
QString Key(const QString &path)
{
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
    return time && found != covered_.cend() && *found == *time;
}

bool StateBackups::backUp(const QString &path, QString *reason)
{
    const std::optional<FileTime> time = FileAge(path);
    const QString fileName = QFileInfo(path).fileName();
    QDir folder(folder_);
    if (!folder.mkpath(QStringLiteral("."))) {
        if (reason)
            *reason = QStringLiteral("The backup folder %1 can't be made.").arg(QDir::toNativeSeparators(folder_));
        return false;
    }
    const QDateTime now = QDateTime::currentDateTime();
    QString backup = folder.filePath(BackupName(fileName, now));
    // Two saves within a millisecond: the later copy takes the next free number.
    for (int copy = 1; QFileInfo::exists(backup); ++copy)
        backup = folder.filePath(BackupName(fileName, now, copy));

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
    if (time)
        covered_.insert(Key(path), *time);
    prune(fileName);
    return true;
}

QString StateBackups::BackupName(const QString &fileName, const QDateTime &when, int copy)
{
    // Put together, not formatted: a file name may hold "%1" itself.
    const QString stamp = when.toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    return fileName + u'.' + stamp + (copy > 0 ? u'-' + QString::number(copy) : QString()) + QStringLiteral(".bak");
}

void StateBackups::noteWritten(const QString &path)
{
    if (const std::optional<FileTime> time = FileAge(path))
        covered_.insert(Key(path), *time);
}

void StateBackups::prune(const QString &fileName) const
{
    const QRegularExpression ofThisName(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(fileName) + QStringLiteral("\\.(\\d{8}-\\d{6}-\\d{3})(?:-(\\d+))?\\.bak")));
    // Oldest first: by time stamp, then by the number a copy of the same millisecond took
    // (none before 1, 2 before 10).
    struct Copy {
        QString name;
        QString stamp;
        qlonglong number;
    };
    std::vector<Copy> copies;
    for (const QString &name : QDir(folder_).entryList(QDir::Files)) {
        const QRegularExpressionMatch match = ofThisName.match(name);
        if (match.hasMatch())
            copies.push_back({name, match.captured(1), match.captured(2).toLongLong()});
    }
    if (copies.size() <= std::size_t(KeptPerName))
        return;
    std::sort(copies.begin(), copies.end(), [](const Copy &a, const Copy &b) {
        return std::tie(a.stamp, a.number) < std::tie(b.stamp, b.number);
    });
    for (std::size_t k = 0; k + KeptPerName < copies.size(); ++k)
        QFile::remove(QDir(folder_).filePath(copies[k].name));
}
