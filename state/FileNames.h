#pragma once
// File names that keep every byte. Qt holds a name as Unicode and, on Linux, turns bytes that are
// no UTF-8 into U+FFFD, which names another file. A name given on a tool's command line is held
// instead with each such byte as a lone surrogate U+DC80..U+DCFF, which no Unicode name read by
// Qt ever holds, and every file operation takes the name through FileSystemPath, which gives
// those bytes back. Names of valid UTF-8 are held as Qt holds them.

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>

#include <filesystem>

// The name of bytes in the platform's file-system encoding (UTF-8 on Windows), every byte kept.
QString PathFromBytes(QByteArrayView bytes);
// The name's bytes again, as the file system takes them: the inverse of PathFromBytes.
QByteArray PathBytes(const QString &path);
// The path as the standard library's file functions take it, every byte kept.
std::filesystem::path FileSystemPath(const QString &path);
// The name for messages and for names made from it: each byte that is no UTF-8 as \xFF.
QString ReadablePath(const QString &path);
// Whether anything, a dangling link too, has that name.
bool IsNameTaken(const QString &path);

// Opens the existing file at path by its bytes (ReadOnly or ReadWrite, never made); on failure,
// reason says why in the system's words.
bool OpenExistingFile(QFile &file, const QString &path, QIODevice::OpenMode mode, QString *reason = nullptr);
