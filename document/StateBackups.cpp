#include "document/StateBackups.h"

#include "state/AllOrNothingWrite.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <system_error>
#include <tuple>
#include <vector>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Held while the index is read and written and copies are pruned.
constexpr auto LockName = "index.lock";
// Long enough for a save that reads a huge index; the copy is kept whether or not it is had.
constexpr std::chrono::seconds LockWait{10};
// No index line of a path is this long; a longer one is not read into memory, only skipped.
constexpr qint64 LongestLine = 64 * 1024;
// Copy names taken within one millisecond before a copy gives up.
constexpr int NamesTried = 100;

// The same file however it was named.
QString Key(const QString &path)
{
#ifdef Q_OS_UNIX
    // By the name's bytes, which QFileInfo would not keep.
    namespace fs = std::filesystem;
    const fs::path file = FileSystemPath(path);
    std::error_code error;
    const fs::path canonical = fs::canonical(file, error);
    if (!error)
        return PathFromBytes(canonical.native());
    return PathFromBytes(fs::absolute(file, error).lexically_normal().native());
#else
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
#endif
}

QString TagOfKey(const QString &key)
{
    const QByteArray hash = QCryptographicHash::hash(PathBytes(key), QCryptographicHash::Sha256);
    return QString::fromLatin1(hash.left(4).toHex());
}

QByteArray ReadAll(const QString &path, QString *reason)
{
    QFile file;
    if (!OpenExistingFile(file, path, QIODevice::ReadOnly, reason))
        return {};
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError && reason)
        *reason = file.errorString();
    return bytes;
}

// Written out and on the disk, as QSaveFile leaves a file it commits.
bool Flushed(QFileDevice &file)
{
    if (!file.flush())
        return false;
#ifdef Q_OS_UNIX
    return ::fsync(file.handle()) == 0;
#else
    return true;
#endif
}

// Moves from over to, which may be a link: the link goes, whatever it points at stays.
bool Replace(const QString &from, const QString &to, QString *reason)
{
    std::error_code error;
    std::filesystem::rename(FileSystemPath(from), FileSystemPath(to), error);
    if (error && reason)
        *reason = QString::fromLocal8Bit(error.message());
    return !error;
}

// The longest start of name that takes at most bytes in UTF-8, not parting a surrogate pair.
QString Shortened(const QString &name, qsizetype bytes)
{
    qsizetype end = 0;
    while (end < name.size()) {
        const qsizetype width = name.at(end).isHighSurrogate() && end + 1 < name.size() ? 2 : 1;
        const qsizetype size = QStringView(name).mid(end, width).toUtf8().size();
        if (size > bytes)
            break;
        bytes -= size;
        end += width;
    }
    return name.left(end);
}

// Writes the copy under a name of its own: in full under a temporary name first, then in place
// of an empty file made under a name nothing held, so that no link planted under a copy's name
// is written through and no half-written copy ever carries a copy's name. The copy's path, or
// nothing and why.
std::optional<QString> WriteCopy(const QDir &folder, const QString &path, const QByteArray &bytes, QString *reason)
{
    QTemporaryFile unfinished(folder.filePath(QStringLiteral(".copy-XXXXXX")));
    // A write cut short by a full disk leaves the device with no words for it: the system's
    // own are taken from the failing call.
    errno = 0;
    if (!unfinished.open() || !WriteAllBytes(unfinished, bytes) || !Flushed(unfinished)) {
        if (reason)
            *reason = errno != 0 ? qt_error_string(errno) : unfinished.errorString();
        return std::nullopt;
    }
    unfinished.close();
    const QDateTime now = QDateTime::currentDateTime();
    // Two saves within a millisecond: the later copy takes the next free number.
    for (int number = 0; number < NamesTried; ++number) {
        const QString name = folder.filePath(StateBackups::BackupName(path, now, number));
        QFile claim(name);
        if (!claim.open(QIODevice::NewOnly)) {
            if (IsNameTaken(name))
                continue;
            if (reason)
                *reason = claim.errorString();
            return std::nullopt;
        }
        claim.close();
        if (!Replace(unfinished.fileName(), name, reason)) {
            claim.remove();
            return std::nullopt;
        }
        unfinished.setAutoRemove(false);
        return name;
    }
    if (reason)
        *reason = QStringLiteral("Every name for a copy of this millisecond is taken.");
    return std::nullopt;
}

// A copy in the folder, known by its name's ending ".TAG.YYYYMMDD-HHMMSS-mmm[-N].bak".
struct Copied {
    QString name;
    QString tag;
    QString stamp;
    qlonglong number;
};

// The copies in the folder, links left out: pruning and the index count only what Quernwick made.
std::vector<Copied> CopiesIn(const QString &folder)
{
    static const QRegularExpression ending(
        QStringLiteral(R"(\.([0-9a-f]{8})\.([0-9]{8}-[0-9]{6}-[0-9]{3})(?:-([0-9]+))?\.bak\z)"));
    std::vector<Copied> copies;
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::NoSymLinks)) {
        const QRegularExpressionMatch match = ending.match(name);
        if (match.hasMatch())
            copies.push_back({name, match.captured(1), match.captured(2), match.captured(3).toLongLong()});
    }
    return copies;
}

// Oldest first: by time stamp, then by the number a copy of the same millisecond took (none
// before 1, 2 before 10). All of a file's copies count, whatever name it was reached by.
void Prune(const QString &folder, const QString &tag, std::vector<Copied> copies)
{
    std::erase_if(copies, [&tag](const Copied &copy) { return copy.tag != tag; });
    if (copies.size() <= std::size_t(StateBackups::KeptPerFile))
        return;
    std::sort(copies.begin(), copies.end(), [](const Copied &a, const Copied &b) {
        return std::tie(a.stamp, a.number) < std::tie(b.stamp, b.number);
    });
    for (std::size_t k = 0; k + StateBackups::KeptPerFile < copies.size(); ++k)
        QFile::remove(QDir(folder).filePath(copies[k].name));
}

// Index lines are "TAG<tab>PATH": the path's bytes with native separators, and every byte
// below a space, DEL and % written as %XX, so that any path stays on one line.
QByteArray Escaped(const QByteArray &bytes)
{
    static const QByteArray plain = [] {
        QByteArray kept;
        for (int byte = 0x20; byte <= 0xff; ++byte) {
            if (byte != '%' && byte != 0x7f)
                kept += char(byte);
        }
        return kept;
    }();
    return bytes.toPercentEncoding(plain);
}

QByteArray IndexLine(const QString &key)
{
    return TagOfKey(key).toLatin1() + '\t' + Escaped(PathBytes(QDir::toNativeSeparators(key)));
}

// Whether the line may name a file that still has copies: its tag is one of theirs. Asked of
// every line, so it takes no memory.
bool HasTagOf(QByteArrayView line, const QSet<uint> &tagsWithCopies)
{
    bool hex = false;
    const uint tag = line.size() > 8 && line.at(8) == '\t' ? line.first(8).toUInt(&hex, 16) : 0;
    return hex && tagsWithCopies.contains(tag);
}

// Whether the line's tag is the tag of its path (a piece of a line split by an unescaped newline
// is not) and the line is as Quernwick writes it.
bool IsWhole(const QByteArray &line)
{
    const QByteArray path = QByteArray::fromPercentEncoding(line.mid(9));
    return IndexLine(QDir::fromNativeSeparators(PathFromBytes(path))) == line;
}

enum class IndexOpening { Opened, NotAFile, Failed };

// Opens the index to read and to append to, made if missing; a link or anything but a plain
// file under its name is not opened.
IndexOpening OpenIndex(QFile &index, const QString &path)
{
#ifdef Q_OS_UNIX
    const int handle = ::open(QFile::encodeName(path).constData(),
                              O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (handle < 0)
        return errno == ELOOP ? IndexOpening::NotAFile : IndexOpening::Failed;
    struct stat status {};
    if (::fstat(handle, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(handle);
        return IndexOpening::NotAFile;
    }
    return index.open(handle, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle) ? IndexOpening::Opened
                                                                                   : IndexOpening::Failed;
#else
    const QFileInfo info(path);
    if (info.isSymLink() || info.isJunction() || (info.exists() && !info.isFile()))
        return IndexOpening::NotAFile;
    // Read to its end before anything is written, so a line goes at the end.
    index.setFileName(path);
    return index.open(QIODevice::ReadWrite) ? IndexOpening::Opened : IndexOpening::Failed;
#endif
}

// Replaces the index, all or nothing, with these lines; a link under its name goes, not what
// it points at.
bool RewriteIndex(const QString &folder, const QList<QByteArray> &lines)
{
    QTemporaryFile rewritten(QDir(folder).filePath(QStringLiteral(".index-XXXXXX")));
    if (!rewritten.open())
        return false;
    for (const QByteArray &line : lines) {
        if (rewritten.write(line + '\n') != line.size() + 1)
            return false;
    }
    if (!Flushed(rewritten))
        return false;
    rewritten.close();
    if (!Replace(rewritten.fileName(), QDir(folder).filePath(QLatin1String(StateBackups::IndexName)), nullptr))
        return false;
    rewritten.setAutoRemove(false);
    return true;
}

// What reading the index found besides its lines.
struct IndexReading {
    qint64 lines = 0;
    bool lastEnded = true;  // the last line has its newline, or there is none
    bool whole = true;      // every byte could be read
};

// Hands each line of the file, without its newline, to take; a line longer than LongestLine
// is counted but passed over, never held whole. Read a block at a time: QIODevice::readLine
// reads a file opened from a handle one byte at a time.
template <typename Take>
IndexReading ReadLines(QFile &file, Take take)
{
    IndexReading reading;
    QByteArray block(1 << 20, Qt::Uninitialized);
    QByteArray started;  // a line that began in an earlier block
    bool tooLong = false;
    for (qint64 got; (got = file.read(block.data(), block.size())) != 0;) {
        if (got < 0) {
            reading.whole = false;
            return reading;
        }
        QByteArrayView rest(block.constData(), got);
        while (!rest.isEmpty()) {
            const qsizetype newline = rest.indexOf('\n');
            const QByteArrayView piece = rest.first(newline < 0 ? rest.size() : newline);
            tooLong = tooLong || started.size() + piece.size() > LongestLine;
            if (tooLong)
                started.clear();
            if (newline < 0) {
                if (!tooLong)
                    started += piece;
                break;
            }
            if (!tooLong)
                take(started.isEmpty() ? piece : QByteArrayView(started += piece));
            ++reading.lines;
            started.resize(0);
            tooLong = false;
            rest = rest.sliced(newline + 1);
        }
    }
    if (!started.isEmpty() || tooLong) {
        if (!tooLong)
            take(QByteArrayView(started));
        ++reading.lines;
        reading.lastEnded = false;
    }
    return reading;
}

// Makes sure the index names the copy's file. Read line by line, appended to when the line is
// missing, and rewritten only when it holds more lines than the copies in the folder need:
// lines of files with no copies left, lines twice over, or anything else.
void Note(const QString &folder, const QString &key, const std::vector<Copied> &copies)
{
    QSet<uint> tagsWithCopies;
    for (const Copied &copy : copies)
        tagsWithCopies.insert(copy.tag.toUInt(nullptr, 16));
    const QByteArray line = IndexLine(key);

    QFile index;
    const IndexOpening opening = OpenIndex(index, QDir(folder).filePath(QLatin1String(StateBackups::IndexName)));
    if (opening == IndexOpening::Failed)
        return;
    QList<QByteArray> needed;
    QSet<QByteArray> seen;
    bool found = false;
    IndexReading reading;
    if (opening == IndexOpening::Opened) {
        reading = ReadLines(index, [&](QByteArrayView read) {
            found = found || read == line;
            if (!HasTagOf(read, tagsWithCopies))
                return;
            // Looked up without a copy: a line may come millions of times.
            const QByteArray candidate = QByteArray::fromRawData(read.data(), read.size());
            if (!seen.contains(candidate) && IsWhole(candidate)) {
                seen.insert(read.toByteArray());
                needed << read.toByteArray();
            }
        });
        if (!reading.whole)
            return;  // left as it is: what can't be read can't be rewritten either
    }
    if (!seen.contains(line))
        needed << line;
    if (opening == IndexOpening::NotAFile || reading.lines + (found ? 0 : 1) > needed.size()) {
        if (RewriteIndex(folder, needed) || opening == IndexOpening::NotAFile)
            return;
    }
    if (!found) {
        index.write((reading.lastEnded ? QByteArray() : QByteArray("\n")) + line + '\n');
        Flushed(index);
    }
}

// The lock is held for a moment: asked for again every few milliseconds, not at QLockFile's
// own waits, which double up to seconds.
bool Lock(QLockFile &lock)
{
    const QDeadlineTimer deadline(LockWait);
    while (!lock.tryLock(0)) {
        if (lock.error() != QLockFile::LockFailedError || deadline.hasExpired())
            return false;
        QThread::msleep(5);
    }
    return true;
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
    return TagOfKey(Key(path));
}

QString StateBackups::BackupName(const QString &path, const QDateTime &when, int copy)
{
    // Put together, not formatted: a file name may hold "%1" itself.
    const QString stamp = when.toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    const QString ending = u'.' + Tag(path) + u'.' + stamp + (copy > 0 ? u'-' + QString::number(copy) : QString())
                           + QStringLiteral(".bak");
    return Shortened(ReadablePath(QFileInfo(path).fileName()), LongestName - ending.toUtf8().size()) + ending;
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
    const std::optional<QString> copy = WriteCopy(folder, path, bytes, reason);
    if (!copy) {
        if (madeFolder)
            QDir().rmdir(folder_);
        return std::nullopt;
    }
    return Copy{Key(path), *copy, madeFolder};
}

void StateBackups::keep(const Copy &copy)
{
    if (const std::optional<FileTime> time = FileAge(copy.source))
        covered_.insert(copy.source, *time);
    // The copy itself is kept whatever becomes of the index: without the lock, the index and
    // the pruning wait for the next save.
    QLockFile lock(QDir(folder_).filePath(QLatin1String(LockName)));
    if (!Lock(lock))
        return;
    const std::vector<Copied> copies = CopiesIn(folder_);
    Note(folder_, copy.source, copies);
    Prune(folder_, TagOfKey(copy.source), copies);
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
