#include "state/AllOrNothingWrite.h"

#include "state/FileNames.h"

#include <cerrno>

#ifdef Q_OS_WIN
#include <QSaveFile>
#else
#include <QRandomGenerator>

#include <filesystem>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

bool WriteAllBytes(QIODevice &device, QByteArrayView bytes)
{
    return device.write(bytes.data(), bytes.size()) == bytes.size();
}

#ifdef Q_OS_WIN

bool WriteAllOrNothing(const QString &path, QByteArrayView bytes, const FileBytesWriter &writeBytes,
                       bool overwriteInPlace, QString *reason)
{
    // QSaveFile writes a new file beside the old one and renames it over the old one on
    // commit; it follows a symbolic link to its target and keeps the file's permissions.
    // Without a commit the new file is discarded and the old one stays as it was.
    QSaveFile file(path);
    file.setDirectWriteFallback(overwriteInPlace);
    if (!file.open(QIODevice::WriteOnly)) {
        if (reason)
            *reason = file.errorString();
        return false;
    }
    // A write cut short by a full disk leaves the device with no words for it, so the
    // system's own are taken from the failing call.
    errno = 0;
    if (writeBytes(file, bytes) && file.commit())
        return true;
    if (reason)
        *reason = errno != 0 ? qt_error_string(errno) : file.errorString();
    return false;
}

#else

// QSaveFile's way, by the name's bytes, which QSaveFile can't take: the new content goes into a
// new file beside the old one, which then takes its place by a rename. A link is followed to
// the file it names, which is replaced; the file's permissions are kept.
namespace {

namespace fs = std::filesystem;

fs::path Followed(const fs::path &file)
{
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(file, error)))
        return file;
    const fs::path target = fs::canonical(file, error);
    return error ? file : target;
}

// A new file beside the given one under a name nothing holds; its handle, or -1 with errno set.
int CreateBeside(const fs::path &file, std::string &name)
{
    for (int tried = 0; tried < 100; ++tried) {
        const QByteArray unique = QByteArray::number(QRandomGenerator::global()->generate64(), 36);
        name = (file.parent_path() / (".quernwick-" + unique.toStdString())).native();
        const int handle = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (handle >= 0 || errno != EEXIST)
            return handle;
    }
    return -1;
}

// Writes bytes through the handle and onto the disk, and closes it; false with errno set, or
// with the device's words in reason.
bool WriteAndClose(int handle, QByteArrayView bytes, const FileBytesWriter &writeBytes, QString *reason)
{
    QFile device;
    bool written = device.open(handle, QIODevice::WriteOnly, QFileDevice::DontCloseHandle);
    // A write cut short by a full disk leaves the device with no words for it, so the
    // system's own are taken from the failing call.
    errno = 0;
    written = written && writeBytes(device, bytes) && device.flush() && ::fsync(handle) == 0;
    if (!written && reason)
        *reason = errno != 0 ? qt_error_string(errno) : device.errorString();
    const int closeError = ::close(handle) == 0 ? 0 : errno;
    if (written && closeError != 0) {
        if (reason)
            *reason = qt_error_string(closeError);
        return false;
    }
    return written;
}

}  // namespace

bool WriteAllOrNothing(const QString &path, QByteArrayView bytes, const FileBytesWriter &writeBytes,
                       bool overwriteInPlace, QString *reason)
{
    const fs::path file = Followed(FileSystemPath(path));
    struct stat existing {};
    const bool exists = ::stat(file.c_str(), &existing) == 0;
    if (exists && ::access(file.c_str(), W_OK) != 0) {
        if (reason)
            *reason = QStringLiteral("Existing file %1 is not writable").arg(ReadablePath(path));
        return false;
    }
    std::string unfinished;
    const int handle = CreateBeside(file, unfinished);
    if (handle < 0) {
        // A folder that takes no new file: the file itself is written over, if that was asked.
        if (!overwriteInPlace || errno != EACCES || !exists) {
            if (reason)
                *reason = qt_error_string(errno);
            return false;
        }
        const int direct = ::open(file.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (direct < 0) {
            if (reason)
                *reason = qt_error_string(errno);
            return false;
        }
        return WriteAndClose(direct, bytes, writeBytes, reason);
    }
    const bool kept = !exists || ::fchmod(handle, existing.st_mode & 07777) == 0;
    if (!kept && reason)
        *reason = qt_error_string(errno);
    if (kept && WriteAndClose(handle, bytes, writeBytes, reason)) {
        if (::rename(unfinished.c_str(), file.c_str()) == 0)
            return true;
        if (reason)
            *reason = qt_error_string(errno);
    } else if (!kept) {
        ::close(handle);
    }
    ::unlink(unfinished.c_str());
    return false;
}

#endif
