#include "document/StateBackups.h"

#include "state/AllOrNothingWrite.h"

#include <QCryptographicHash>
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

QByteArray ReadAll(const QString &path, QString *reason)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (reason)
            *reason = file.errorString();
        return {};
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError && reason)
        *reason = file.errorString();
    return bytes;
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

QString StateBackups::Tag(const QString &path)
{
    const QByteArray hash = QCryptographicHash::hash(Key(path).toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(hash.left(4).toHex());
}

QString StateBackups::BackupName(const QString &path, const QDateTime &when, int copy)
{
    // Put together, not formatted: a file name may hold "%1" itself.
    const QString stamp = when.toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    return QFileInfo(path).fileName() + u'.' + Tag(path) + u'.' + stamp
           + (copy > 0 ? u'-' + QString::number(copy) : QString()) + QStringLiteral(".bak");
}

std::optional<StateBackups::Copy> StateBackups::backUp(const QString &path, QString *reason)
{
    QString why;
    const QByteArray bytes = ReadAll(path, &why);
    if (!why.isEmpty()) {
        if (reason)
            *reason = why;
        return std::nullopt;
    }
    QDir folder(folder_);
    const bool madeFolder = !folder.exists();
    if (!folder.mkpath(QStringLiteral("."))) {
        if (reason)
            *reason = QStringLiteral("The backup folder %1 can't be made.").arg(QDir::toNativeSeparators(folder_));
        return std::nullopt;
    }
    const QDateTime now = QDateTime::currentDateTime();
    QString backup = folder.filePath(BackupName(path, now));
    // Two saves within a millisecond: the later copy takes the next free number.
    for (int copy = 1; QFileInfo::exists(backup); ++copy)
        backup = folder.filePath(BackupName(path, now, copy));
    // The copy is written in full beside its final name before it takes that name.
    const Copy made{Key(path), backup, madeFolder};
    if (!WriteAllOrNothing(backup, bytes, WriteAllBytes, false, reason)) {
        discard(made);
        return std::nullopt;
    }
    return made;
}

void StateBackups::keep(const Copy &copy)
{
    if (const std::optional<FileTime> time = FileAge(copy.source))
        covered_.insert(copy.source, *time);
    note(copy);
    prune(copy);
}

void StateBackups::discard(const Copy &copy) const
{
    QFile::remove(copy.copy);
    if (copy.madeFolder)
        QDir().rmdir(folder_);
}

void StateBackups::noteWritten(const QString &path)
{
    if (const std::optional<FileTime> time = FileAge(path))
        covered_.insert(Key(path), *time);
}

void StateBackups::note(const Copy &copy) const
{
    // One line a file: its tag, a tab, its full path.
    const QString index = QDir(folder_).filePath(QLatin1String(IndexName));
    QByteArray lines;
    QFile file(index);
    if (file.open(QIODevice::ReadOnly))
        lines = file.readAll();
    file.close();
    const QByteArray line = (Tag(copy.source) + u'\t' + QDir::toNativeSeparators(copy.source)).toUtf8();
    if (lines.split('\n').contains(line))
        return;
    if (!lines.isEmpty() && !lines.endsWith('\n'))
        lines += '\n';
    // The copy itself is kept whatever becomes of the index.
    WriteAllOrNothing(index, lines + line + '\n');
}

void StateBackups::prune(const Copy &copy) const
{
    const QRegularExpression ofThisFile(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(QFileInfo(copy.source).fileName() + u'.' + Tag(copy.source))
        + QStringLiteral("\\.(\\d{8}-\\d{6}-\\d{3})(?:-(\\d+))?\\.bak")));
    // Oldest first: by time stamp, then by the number a copy of the same millisecond took
    // (none before 1, 2 before 10).
    struct Copied {
        QString name;
        QString stamp;
        qlonglong number;
    };
    std::vector<Copied> copies;
    for (const QString &name : QDir(folder_).entryList(QDir::Files)) {
        const QRegularExpressionMatch match = ofThisFile.match(name);
        if (match.hasMatch())
            copies.push_back({name, match.captured(1), match.captured(2).toLongLong()});
    }
    if (copies.size() <= std::size_t(KeptPerFile))
        return;
    std::sort(copies.begin(), copies.end(), [](const Copied &a, const Copied &b) {
        return std::tie(a.stamp, a.number) < std::tie(b.stamp, b.number);
    });
    for (std::size_t k = 0; k + KeptPerFile < copies.size(); ++k)
        QFile::remove(QDir(folder_).filePath(copies[k].name));
}
