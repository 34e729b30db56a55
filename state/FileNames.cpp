#include "state/FileNames.h"

#include <system_error>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

constexpr char16_t EscapedBytes = 0xDC00;

// The byte a lone low surrogate stands for; -1 for any other character.
int EscapedByte(QStringView path, qsizetype at)
{
    const char16_t c = path.at(at).unicode();
    const bool paired = at > 0 && path.at(at - 1).isHighSurrogate();
    return c >= EscapedBytes + 0x80 && c <= EscapedBytes + 0xFF && !paired ? c - EscapedBytes : -1;
}

// Hands each run of characters and each escaped byte of path to text or byte, in order.
template <typename Text, typename Byte>
void WalkPath(QStringView path, Text text, Byte byte)
{
    qsizetype start = 0;
    for (qsizetype at = 0; at < path.size(); ++at) {
        const int escaped = EscapedByte(path, at);
        if (escaped < 0)
            continue;
        text(path.sliced(start, at - start));
        byte(char(escaped));
        start = at + 1;
    }
    text(path.sliced(start));
}

}  // namespace

QString PathFromBytes(QByteArrayView bytes)
{
    QString path = QString::fromUtf8(bytes);
    if (path.toUtf8() == bytes)
        return path;
    // Some bytes are no UTF-8: each sequence that is stays a character, every other byte is kept
    // escaped. A sequence is the shortest run of bytes that Qt decodes and encodes back the same.
    path.clear();
    for (qsizetype at = 0; at < bytes.size();) {
        qsizetype length = 1;
        QString character;
        for (; length <= 4 && at + length <= bytes.size(); ++length) {
            const QByteArrayView sequence = bytes.sliced(at, length);
            character = QString::fromUtf8(sequence);
            if (character.toUtf8() == sequence)
                break;
        }
        if (length <= 4 && at + length <= bytes.size()) {
            path += character;
            at += length;
        } else {
            path += QChar(char16_t(EscapedBytes + quint8(bytes.at(at))));
            ++at;
        }
    }
    return path;
}

QByteArray PathBytes(const QString &path)
{
    QByteArray bytes;
    WalkPath(path, [&bytes](QStringView text) { bytes += text.toUtf8(); }, [&bytes](char byte) { bytes += byte; });
    return bytes;
}

std::filesystem::path FileSystemPath(const QString &path)
{
#ifdef Q_OS_WIN
    // Windows names are UTF-16, as a QString is: nothing is lost.
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(PathBytes(path).toStdString());
#endif
}

QString ReadablePath(const QString &path)
{
    QString readable;
    WalkPath(
        path, [&readable](QStringView text) { readable += text; },
        [&readable](char byte) { readable += QStringLiteral("\\x") + QString::number(quint8(byte), 16).toUpper(); });
    return readable;
}

bool IsNameTaken(const QString &path)
{
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(FileSystemPath(path), error));
}

bool OpenExistingFile(QFile &file, const QString &path, QIODevice::OpenMode mode, QString *reason)
{
#ifdef Q_OS_UNIX
    const int flags = (mode & QIODevice::WriteOnly) ? O_RDWR : O_RDONLY;
    const int handle = ::open(FileSystemPath(path).c_str(), flags | O_CLOEXEC);
    if (handle < 0) {
        if (reason)
            *reason = qt_error_string(errno);
        return false;
    }
    if (file.open(handle, mode, QFileDevice::AutoCloseHandle))
        return true;
    ::close(handle);
#else
    file.setFileName(path);
    if (file.open(mode | QIODevice::ExistingOnly))
        return true;
#endif
    if (reason)
        *reason = file.errorString();
    return false;
}
