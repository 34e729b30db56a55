#include "state/AllOrNothingWrite.h"

#include <QSaveFile>

#include <cerrno>

bool WriteAllBytes(QIODevice &device, QByteArrayView bytes)
{
    return device.write(bytes.data(), bytes.size()) == bytes.size();
}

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
