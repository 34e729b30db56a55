#pragma once
// Replacing a file's content all or nothing: the new content is written in full beside the
// file and then takes its place, so a failure at any point leaves the old file as it was.

#include <QByteArrayView>
#include <QIODevice>
#include <QString>

#include <functional>

// Writes all of bytes to device; false when it could not. Passed in so that a test can make
// a write fail part of the way through.
using FileBytesWriter = std::function<bool(QIODevice &device, QByteArrayView bytes)>;
// The writer the program uses.
bool WriteAllBytes(QIODevice &device, QByteArrayView bytes);

// Replaces the file with bytes, all or nothing. With overwriteInPlace, a file in a folder that
// can take no new file is written over instead, which is not all or nothing. On failure,
// reason says why in the system's words.
bool WriteAllOrNothing(const QString &path, QByteArrayView bytes, const FileBytesWriter &writeBytes = WriteAllBytes,
                       bool overwriteInPlace = false, QString *reason = nullptr);
